/*
 * Checks an Ed25519 signature with OpenSSL, answering false alike for a wrong length, a failed
 * setup and a mismatch.
 */
#include "platform/ed25519.h"

#include <openssl/evp.h>

#include <memory>

namespace quintaro {

bool VerifyEd25519(const std::uint8_t* data, std::size_t size, const std::uint8_t* signature,
                   std::size_t signatureSize, const Ed25519PublicKey& key) {
  if (signatureSize != kEd25519SignatureSize) return false;
  const std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)> publicKey(
      EVP_PKEY_new_raw_public_key(EVP_PKEY_ED25519, nullptr, key.data(), key.size()),
      &EVP_PKEY_free);
  if (!publicKey) return false;
  const std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> context(EVP_MD_CTX_new(),
                                                                       &EVP_MD_CTX_free);
  // Ed25519 does its own hashing, so the digest argument must stay null.
  if (!context ||
      EVP_DigestVerifyInit(context.get(), nullptr, nullptr, nullptr, publicKey.get()) != 1)
    return false;
  // Only 1 means a match; an error may be negative, which a plain truth test would accept.
  return EVP_DigestVerify(context.get(), signature, signatureSize, data, size) == 1;
}

}  // namespace quintaro
