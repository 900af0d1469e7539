#pragma once
// Downloads are trusted only when signed by the maker: a detached Ed25519 signature
// (64 bytes) checked against a public key built into the program. The release step signs
// with tools/update_signer; the private key never lies in the project.

#include <QByteArray>

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string_view>

#include "platform/ed25519.h"

namespace quintaro {

using TVerificationKey = Ed25519PublicKey;

inline constexpr std::size_t kSignatureSize = kEd25519SignatureSize;

// True when `signature` is the key's Ed25519 signature of exactly `data`.
bool VerifySignature(const QByteArray& data, const QByteArray& signature,
                     const TVerificationKey& key);

// A key written as 64 hexadecimal digits; nothing for anything else.
std::optional<TVerificationKey> ParseVerificationKey(std::string_view hex);

// The key this build was made with (build option QUINTARO_UPDATE_PUBLIC_KEY); nothing when
// the build has none, and then no update is ever accepted.
std::optional<TVerificationKey> BuiltInVerificationKey();

// The SHA-256 digest (32 bytes) of a file's bytes; empty when it cannot be read.
QByteArray Sha256OfFile(const std::filesystem::path& file);

}  // namespace quintaro
