/*
 * Gathers the interface pictures into one list, built on the first call and returned by reference
 * from then on.
 */
#include "tools/ui_pictures/catalogue.h"

namespace quintaro::ui_pictures {

const std::vector<UiPicture>& UiCatalogue() {
  static const std::vector<UiPicture> catalogue = [] {
    std::vector<UiPicture> all;
    AddSkinPictures(all);
    AddToolbarPictures(all);
    AddAboutPicture(all);
    AddCursorPictures(all);
    return all;
  }();
  return catalogue;
}

}  // namespace quintaro::ui_pictures
