#pragma once
// The editor's cursors by number, each read from the program folder's "cursors" folder;
// the features that switch cursors use the numbers. A missing file leaves the stand-in
// shape in its place.

#include <QtCore/qnamespace.h>

#include <array>
#include <string_view>

namespace quintaro {

struct TCursorFile {
  int number;
  std::string_view fileName;
  Qt::CursorShape standIn;
};

inline constexpr std::array<TCursorFile, 8> kCursorFiles{{
    {1, "red_eye.cur", Qt::CrossCursor},
    {2, "straighten.cur", Qt::SizeHorCursor},  // on the straightening picture
    {3, "color_picker.cur", Qt::CrossCursor},
    {4, "zoom_out.cur", Qt::ArrowCursor},
    {5, "zoom_in.cur", Qt::PointingHandCursor},  // on the preview
    {6, "grab_up.cur", Qt::OpenHandCursor},      // on the 1:1 detail view
    {7, "grab_down.cur", Qt::ClosedHandCursor},
    {8, "tone_picker.cur", Qt::CrossCursor},
}};

inline constexpr int kCursorCount = 8;
inline constexpr int kStraightenCursor = 2;
inline constexpr int kZoomOutCursor = 4;
inline constexpr int kZoomInCursor = 5;
inline constexpr int kGrabUpCursor = 6;
inline constexpr int kGrabDownCursor = 7;

}  // namespace quintaro
