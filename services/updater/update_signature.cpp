/*
 * Provides the updater's signature check, the parsing of its public key and file digests. The
 * Ed25519 work is handed to the platform layer, while the key text and files are handled here.
 * Results signal failure by false, no value or an empty array.
 */
#include "services/updater/update_signature.h"

#include <QCryptographicHash>
#include <QFile>

#include "platform/ed25519.h"

#ifndef QUINTARO_UPDATE_PUBLIC_KEY
#define QUINTARO_UPDATE_PUBLIC_KEY ""
#endif

namespace quintaro {

bool VerifySignature(const QByteArray& data, const QByteArray& signature,
                     const TVerificationKey& key) {
  // Both sizes are passed along, as neither array's length is checked here.
  return VerifyEd25519(reinterpret_cast<const std::uint8_t*>(data.constData()),
                       static_cast<std::size_t>(data.size()),
                       reinterpret_cast<const std::uint8_t*>(signature.constData()),
                       static_cast<std::size_t>(signature.size()), key);
}

std::optional<TVerificationKey> ParseVerificationKey(std::string_view hex) {
  // An Ed25519 public key has 32 bytes; this length keeps the index 2 * i + 1 at 63 or below.
  if (hex.size() != 64) return std::nullopt;
  const auto digit = [](char c) -> int {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
  };
  TVerificationKey key{};
  for (std::size_t i = 0; i < key.size(); ++i) {
    const int high = digit(hex[2 * i]), low = digit(hex[2 * i + 1]);
    // A character that is no hexadecimal digit, such as a space, rejects the whole key.
    if (high < 0 || low < 0) return std::nullopt;
    key[i] = static_cast<std::uint8_t>(high * 16 + low);
  }
  return key;
}

std::optional<TVerificationKey> BuiltInVerificationKey() {
  return ParseVerificationKey(QUINTARO_UPDATE_PUBLIC_KEY);
}

QByteArray Sha256OfFile(const std::filesystem::path& file) {
  QFile input(QString::fromStdString(file.string()));
  if (!input.open(QIODevice::ReadOnly)) return {};
  QCryptographicHash hash(QCryptographicHash::Sha256);
  // Also tests the file's error state, so a failed read gives no digest.
  if (!hash.addData(&input) || input.error() != QFileDevice::NoError) return {};
  return hash.result();
}

}  // namespace quintaro
