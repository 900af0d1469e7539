#pragma once
// Where the film roll sits over the main window and when it pops up by itself.

namespace quintaro {

// The strip starts right of the settings column and ends at the window's right and bottom.
inline constexpr int kFilmRollLeft = 281;
// The thumbnails (150 + 2 x 4), the slider under them, a margin.
inline constexpr int kFilmRollHeight = 184;
// The pop-up looks at the mouse every second and reacts to the bottom 10 pixels.
inline constexpr int kFilmRollPopUpIntervalMs = 1000;
inline constexpr int kFilmRollPopUpEdge = 10;

struct TFilmRollRect {
  int Left = 0, Top = 0, Width = 0, Height = 0;
  friend bool operator==(const TFilmRollRect&, const TFilmRollRect&) = default;
};

// In the main window's coordinates, for a window of that size.
TFilmRollRect FilmRollGeometry(int windowWidth, int windowHeight);

// What the editor's pop-up timer looks at.
struct TFilmRollPopUpConditions {
  int mouseY = 0;  // in the main window's coordinates
  int windowHeight = 0;
  bool stripVisible = false;
  bool cropFrameShown = false;
  bool masksPanelShown = false;
  bool mainWindowActive = false;
  bool mouseAdjustRunning = false;  // a letter held to adjust a slider with the mouse
};

// The mouse in the window's bottom 10 pixels (or below), the strip hidden, no crop frame,
// no masks panel, the main window active and no mouse adjustment running.
bool FilmRollPopsUp(const TFilmRollPopUpConditions& c);

}  // namespace quintaro
