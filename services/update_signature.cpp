/*
 * Checks detached Ed25519 signatures through OpenSSL's EVP interface, turns a key written in
 * hexadecimal into raw bytes and takes SHA-256 digests of files. The key bytes that come out of
 * parsing are the form the signature check takes. Failures come back as false, no value or an
 * empty array, so callers have to test the result.
 */
#include "services/update_signature.h"

#include <QCryptographicHash>
#include <QFile>

#include <openssl/evp.h>

#include <memory>

#ifndef QUINTARO_UPDATE_PUBLIC_KEY
#define QUINTARO_UPDATE_PUBLIC_KEY ""
#endif

namespace quintaro {

bool VerifySignature(const QByteArray& data, const QByteArray& signature,
                     const TVerificationKey& key) {
  // OpenSSL is told below to read kSignatureSize bytes, so a shorter array would be read past its
  // end.
  if (signature.size() != static_cast<qsizetype>(kSignatureSize)) return false;
  const std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)> publicKey(
      EVP_PKEY_new_raw_public_key(EVP_PKEY_ED25519, nullptr, key.data(), key.size()),
      &EVP_PKEY_free);
  if (!publicKey) return false;
  const std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> context(EVP_MD_CTX_new(),
                                                                       &EVP_MD_CTX_free);
  // No digest is named because Ed25519 does its own hashing; OpenSSL expects a null type here.
  if (!context ||
      EVP_DigestVerifyInit(context.get(), nullptr, nullptr, nullptr, publicKey.get()) != 1)
    return false;
  // The result can be 1, 0 or negative; comparing with 1 keeps an error from counting as a match.
  return EVP_DigestVerify(context.get(),
                          reinterpret_cast<const unsigned char*>(signature.constData()),
                          kSignatureSize,
                          reinterpret_cast<const unsigned char*>(data.constData()),
                          static_cast<std::size_t>(data.size())) == 1;
}

std::optional<TVerificationKey> ParseVerificationKey(std::string_view hex) {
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
    if (high < 0 || low < 0) return std::nullopt;
    // Two digits make one byte, the high one first: "a7" gives 10 * 16 + 7 = 167.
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
  // A read error part way would otherwise yield the digest of a truncated file.
  if (!hash.addData(&input) || input.error() != QFileDevice::NoError) return {};
  return hash.result();
}

}  // namespace quintaro
