#pragma once
// The engine's source read from a file: the whole picture in the engine's colour (24-bit,
// no alpha plane), or, for a quick first preview, a JPEG decoded reduced by its DCT scaling
// with its whole decode started beside it on a thread of its own.

#include <filesystem>
#include <future>
#include <optional>

#include "platform/bitmap.h"

namespace quintaro {

// `picture` in the engine's colour: grey made colour, an alpha plane dropped.
Bitmap EngineColour(const Bitmap& picture);

// Throws ImageError (naming the file) when the picture cannot be read or has no pixels.
Bitmap LoadEngineSource(const std::filesystem::path& fileName);

struct TTwoStepSource {
  Bitmap reduced;            // at least `resultHeight` rows high
  std::future<Bitmap> full;  // what LoadEngineSource gives, from the same bytes
};

// For a JPEG that its DCT scaling can reduce (the smallest scale n/8 whose picture is still
// at least `resultHeight` rows high, and as wide as that height asks): the reduced picture,
// decoded on the calling thread while the whole one is decoded on another. Nothing for
// another format or when the whole picture is needed. The file is read once. Throws like
// LoadEngineSource; the whole decode's failure comes out of its future.
std::optional<TTwoStepSource> StartTwoStepSource(const std::filesystem::path& fileName, int resultHeight);

}  // namespace quintaro
