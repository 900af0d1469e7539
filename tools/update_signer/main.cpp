// The release step's signing program: makes the maker's Ed25519 key pair, signs files for
// the update host (a detached 64-byte signature beside each, FILE.sig) and writes the
// version files that announce a build with its SHA-256 digest. The private key stays
// with the maker; the program is built with the public key (QUINTARO_UPDATE_PUBLIC_KEY).

#include <fcntl.h>
#include <unistd.h>

#include <openssl/evp.h>
#include <openssl/pem.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "platform/atomic_file.h"

namespace {

namespace fs = std::filesystem;

using Key = std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)>;

constexpr const char* kUsage =
    "usage:\n"
    "  update_signer keygen KEY_FILE\n"
    "      makes a new private key in KEY_FILE (mode 0600, never over an existing file)\n"
    "      and prints the public key to build the program with\n"
    "  update_signer public-key KEY_FILE\n"
    "      prints the public key (64 hexadecimal digits)\n"
    "  update_signer sign KEY_FILE FILE\n"
    "      writes the signature of FILE to FILE.sig\n"
    "  update_signer announce KEY_FILE BUILD FILE VERSION_FILE\n"
    "      writes VERSION_FILE announcing FILE as build BUILD (0..65535) with its SHA-256\n"
    "      digest, and its signature VERSION_FILE.sig\n";

// Carries a finished message up to main. It does not derive from std::exception, so main needs a
// handler of its own for it.
struct Failure {
  std::string message;
};

// Two lower-case digits per byte, high half first: the byte 0xa7 becomes "a7", and 32 bytes give
// 64 digits. The unsigned type keeps the shifted value within 0..15 as an index.
std::string Hex(const unsigned char* data, std::size_t size) {
  static const char digits[] = "0123456789abcdef";
  std::string text;
  for (std::size_t i = 0; i < size; ++i) {
    text += digits[data[i] >> 4];
    text += digits[data[i] & 15];
  }
  return text;
}

// Returns an owned key that is known to be Ed25519, so the callers can rely on 32-byte public keys
// and 64-byte signatures.
Key ReadKey(const fs::path& file) {
  FILE* input = std::fopen(file.c_str(), "rb");
  if (!input) throw Failure{"cannot read \"" + file.string() + "\": " + std::strerror(errno)};
  Key key(PEM_read_PrivateKey(input, nullptr, nullptr, nullptr), &EVP_PKEY_free);
  // Closed before the key is checked, so the throw below does not leak the stream.
  std::fclose(input);
  if (!key || EVP_PKEY_get_id(key.get()) != EVP_PKEY_ED25519)
    throw Failure{"\"" + file.string() + "\" holds no Ed25519 private key"};
  return key;
}

std::string PublicKeyHex(EVP_PKEY* key) {
  unsigned char raw[32];
  std::size_t size = sizeof raw;
  // The size goes in as the room in the buffer and comes back as the length written; anything but
  // 32 bytes is refused.
  if (EVP_PKEY_get_raw_public_key(key, raw, &size) != 1 || size != sizeof raw)
    throw Failure{"cannot read the public key"};
  return Hex(raw, size);
}

// Signs the whole data in one call and returns the 64 raw signature bytes, not hexadecimal text.
std::string Sign(EVP_PKEY* key, const std::string& data) {
  std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> context(EVP_MD_CTX_new(), &EVP_MD_CTX_free);
  std::string signature(64, '\0');
  std::size_t size = signature.size();
  // Ed25519 does its own hashing, so the digest argument must stay null, and OpenSSL offers it
  // only through the one-shot call, not through piecewise updates. The conditions run in order, so
  // a null context is never used.
  if (!context || EVP_DigestSignInit(context.get(), nullptr, nullptr, nullptr, key) != 1 ||
      EVP_DigestSign(context.get(), reinterpret_cast<unsigned char*>(signature.data()), &size,
                     reinterpret_cast<const unsigned char*>(data.data()), data.size()) != 1 ||
      size != signature.size())
    throw Failure{"signing failed"};
  return signature;
}

std::string Sha256Hex(const std::string& data) {
  unsigned char digest[32];
  unsigned int size = 0;
  if (EVP_Digest(data.data(), data.size(), digest, &size, EVP_sha256(), nullptr) != 1)
    throw Failure{"cannot take the SHA-256 digest"};
  return Hex(digest, size);
}

std::string Read(const fs::path& file) {
  try {
    return quintaro::ReadWholeFile(file);
  } catch (const std::exception& error) {
    throw Failure{error.what()};
  }
}

void WriteSignature(EVP_PKEY* key, const fs::path& file, const std::string& content) {
  fs::path signature = file;
  // Appends to the full name without a separator and keeps the extension: setup.exe gives
  // setup.exe.sig.
  signature += ".sig";
  quintaro::WriteFileAtomically(signature, Sign(key, content));
}

// The public key is printed only once the private key has been written, so a failed run gives no
// key to build with.
void MakeKey(const fs::path& file) {
  Key key(EVP_PKEY_Q_keygen(nullptr, nullptr, "ED25519"), &EVP_PKEY_free);
  if (!key) throw Failure{"cannot make a key"};
  // O_EXCL makes the call fail when the file exists, which protects an earlier key from being
  // overwritten. Passing 0600 here means the file never exists with wider permissions, as it could
  // if they were narrowed afterwards.
  const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (fd < 0) throw Failure{"cannot create \"" + file.string() + "\": " + std::strerror(errno)};
  FILE* output = ::fdopen(fd, "wb");
  const bool written = output && PEM_write_PrivateKey(output, key.get(), nullptr, nullptr, 0,
                                                      nullptr, nullptr) == 1;
  // A successful fdopen hands the descriptor to the stream, so fclose closes both; the descriptor
  // is closed directly only when no stream was made.
  if (output) std::fclose(output);
  else ::close(fd);
  if (!written) {
    // Without this, the partial file would make the next keygen with the same name fail on O_EXCL.
    fs::remove(file);
    throw Failure{"cannot write \"" + file.string() + "\""};
  }
  std::cout << PublicKeyHex(key.get()) << "\n";
}

// Each command must match in both name and argument count; everything else prints the usage and
// returns 2, while failures are thrown.
int Run(const std::vector<std::string>& args) {
  const std::string command = args.empty() ? "" : args[0];
  if (command == "keygen" && args.size() == 2) {
    MakeKey(args[1]);
  } else if (command == "public-key" && args.size() == 2) {
    // The temporary key lives until the end of the full statement, so the raw pointer stays valid
    // during the call.
    std::cout << PublicKeyHex(ReadKey(args[1]).get()) << "\n";
  } else if (command == "sign" && args.size() == 3) {
    const Key key = ReadKey(args[1]);
    WriteSignature(key.get(), args[2], Read(args[2]));
  } else if (command == "announce" && args.size() == 5) {
    const Key key = ReadKey(args[1]);
    const std::string& build = args[2];
    // The order matters: at most five digits and nothing else reach stoul, so it can neither
    // overflow nor accept a sign or a space. 70000 passes the first tests and is refused by the
    // last.
    if (build.empty() || build.size() > 5 || build.find_first_not_of("0123456789") != std::string::npos ||
        std::stoul(build) > 65535)
      throw Failure{"the build must be a number from 0 to 65535"};
    // Converting to a number and back drops leading zeros: 00042 is written as 42. The text is two
    // lines, the build and the 64-digit digest, each ended by CR LF.
    const std::string version = std::to_string(std::stoul(build)) + "\r\n" + Sha256Hex(Read(args[3])) + "\r\n";
    quintaro::WriteFileAtomically(args[4], version);
    // Signs the same string that was just written. The signature covers FILE only through the
    // digest in that text.
    WriteSignature(key.get(), args[4], version);
  } else {
    std::cerr << kUsage;
    return 2;
  }
  return 0;
}

}  // namespace

// Status 0 means done, 2 wrong usage (both from Run), and 1 any failure reported by the handlers.
int main(int argc, char** argv) {
  try {
    return Run(std::vector<std::string>(argv + 1, argv + argc));
  } catch (const Failure& failure) {
    std::cerr << "update_signer: " << failure.message << "\n";
  } catch (const std::exception& error) {
    std::cerr << "update_signer: " << error.what() << "\n";
  }
  return 1;
}
