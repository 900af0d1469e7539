/*
 * Works out the film roll's rectangle and its pop-up decision from plain numbers and flags alone.
 */
#include "services/film_roll/film_roll_layout.h"

#include <algorithm>

namespace quintaro {

// A 1000 x 700 window gives left 281, top 516, width 719.
TFilmRollRect FilmRollGeometry(int windowWidth, int windowHeight) {
  return {kFilmRollLeft, windowHeight - kFilmRollHeight, std::max(0, windowWidth - kFilmRollLeft), kFilmRollHeight};
}

bool FilmRollPopsUp(const TFilmRollPopUpConditions& c) {
  return c.mouseY > c.windowHeight - kFilmRollPopUpEdge && !c.stripVisible && !c.cropFrameShown &&
         !c.masksPanelShown && c.mainWindowActive && !c.mouseAdjustRunning;
}

}  // namespace quintaro
