#pragma once
// Ed25519 signature checks (OpenSSL), for what the program must trust only when the maker
// signed it.

#include <array>
#include <cstddef>
#include <cstdint>

namespace quintaro {

using Ed25519PublicKey = std::array<std::uint8_t, 32>;
inline constexpr std::size_t kEd25519SignatureSize = 64;

// True when `signature` (kEd25519SignatureSize bytes) is the key's signature of exactly the
// `size` bytes at `data`.
bool VerifyEd25519(const std::uint8_t* data, std::size_t size, const std::uint8_t* signature,
                   std::size_t signatureSize, const Ed25519PublicKey& key);

}  // namespace quintaro
