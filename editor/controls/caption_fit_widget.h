#pragma once
// The settings column is laid out with the English captions and translated afterwards, so a
// caption may need more room than it was given. Each one gets it: a caption first widens
// into the free room to its right (up to the next control of its row, or the panel's edge),
// a slider's caption into its slider as long as the slider keeps kMinimumSliderWidth; a
// caption that still does not fit gets a smaller font, down to kMinimumCaptionPixels.

#include <QLabel>
#include <QWidget>

#include <vector>

namespace quintaro {

inline constexpr int kMinimumSliderWidth = 72;
inline constexpr int kMinimumCaptionPixels = 9;

struct TSliderCaption {
  QLabel* caption;
  QWidget* slider;  // to the caption's right on its row
};

// The room a caption (a label or a skinned check box) has for its text, and what its text
// needs in its font.
int CaptionRoom(const QWidget* caption);
int CaptionNeed(const QWidget* caption);

// Fits the slider captions first, then every other label and check box directly in `panel`.
void FitCaptions(QWidget* panel, const std::vector<TSliderCaption>& sliderCaptions);

}  // namespace quintaro
