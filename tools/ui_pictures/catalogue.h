#pragma once
// Every picture of the program folder's interface: the skin pictures of the sliders,
// check boxes, switches and reset buttons, the tool-bar pictures (each also lit, in
// orange), the About picture (folder "UserInterface", Windows bitmaps) and the cursors
// (folder "cursors", .cur files with their hot spots).

#include <functional>
#include <string>
#include <vector>

#include "platform/bitmap.h"
#include "tools/ui_pictures/canvas.h"

namespace quintaro::ui_pictures {

// The colour the program treats as transparent in a skin picture: the bottom-left pixel
// of each one holds it.
inline const Colour kKeyColour = Rgb255(255, 0, 255);

struct UiPicture {
  std::string folder;    // "UserInterface" or "cursors"
  std::string fileName;  // with its extension
  bool cursor = false;
  int hotX = 0, hotY = 0;  // cursors only
  // The picture; cursors come with an alpha plane.
  std::function<Bitmap()> make;
};

const std::vector<UiPicture>& UiCatalogue();

// The parts of the catalogue (each file draws its own).
void AddSkinPictures(std::vector<UiPicture>& catalogue);
void AddToolbarPictures(std::vector<UiPicture>& catalogue);
void AddCursorPictures(std::vector<UiPicture>& catalogue);
void AddAboutPicture(std::vector<UiPicture>& catalogue);

}  // namespace quintaro::ui_pictures
