/*
 * Finds a flash colour's record fields and builds its picture's file name.
 */
#include "engine/film/flash_colours.h"

namespace quintaro {

const FlashField* FlashFieldOf(TFlashColors colour) {
  for (const FlashField& field : kFlashDrawOrder)
    if (field.colour == colour) return &field;
  return nullptr;
}

std::string FlashPictureName(TFlashColors colour, int position) {
  // Values past the table fall back to fcNone, keeping the index in range.
  const std::size_t index = colour < arrFlashColorNames.size() ? colour : fcNone;
  return std::string(arrFlashColorNames[index]) + std::to_string(position) + ".JPG";
}

}  // namespace quintaro
