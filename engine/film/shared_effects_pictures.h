#pragma once
// The decoded pictures of the effects folder, shared by every engine of the process: a batch
// export makes an engine per picture, and each would otherwise decode the same grain, flash
// and border pictures again. A picture is decoded once per file and version (its size and
// time written); engines asking for it at once wait for that one decode. The least recently
// used pictures leave when the store outgrows its budget (a picture in use stays alive with
// its users).

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>

#include "platform/bitmap.h"

namespace quintaro {

// What a file looked like when it was read: a changed file is read again.
struct EffectsFileStamp {
  std::uintmax_t size = 0;
  std::filesystem::file_time_type written{};
  friend bool operator==(const EffectsFileStamp&, const EffectsFileStamp&) = default;
};

// The picture in `file` (24-bit colour, grey pictures converted), decoded now or before with
// the same stamp. Throws ImageError as LoadImageFile does when it cannot be read; nothing is
// kept then, so the next call tries again.
std::shared_ptr<const Bitmap> SharedEffectsPicture(const std::filesystem::path& file,
                                                   const EffectsFileStamp& stamp);

// The store's budget in bytes (the newest picture stays even when it alone is over it).
void SetSharedEffectsPicturesBudget(std::size_t bytes);
// Decodes done since the process started, and the pictures held (for tests).
std::size_t SharedEffectsPictureDecodes();
std::size_t SharedEffectsPictureCount();
// Drops every picture held (for tests; users keep theirs).
void ForgetSharedEffectsPictures();

}  // namespace quintaro
