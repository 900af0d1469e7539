#pragma once
// The brush controls of the masks panel: the mode's caption, brush size, strength, the two
// switches, mask value, and the tone and colour ranges. It shows a TBrushControls and
// forwards what the user does; the brushes controller decides what follows.

#include <QWidget>

#include <array>
#include <functional>

#include "editor/brushes/brush_painting.h"

class QLabel;
class QRadioButton;

namespace quintaro {

class TSkinCheckBox;
class TSkinSlider;

// The controls' width (the panel's settings part).
inline constexpr int kBrushControlsWidth = 241;
// The row below the caption left free for the mask buttons, and its top.
inline constexpr int kMaskButtonsRowTop = 48;
inline constexpr int kMaskButtonsRowHeight = 32;

class TBrushControlsWidget : public QWidget {
 public:
  // `translate` gives the user's words for an original text.
  TBrushControlsWidget(std::function<QString(const QString&)> translate, QWidget* parent = nullptr);

  // Shows `controls` (changes made here fire nothing).
  void ShowControls(const TBrushControls& controls);
  void SetCaption(const QString& caption);

  TSkinSlider* gbrBrushSize() const { return size_; }
  TSkinSlider* gbrBrushStrength() const { return strength_; }
  TSkinSlider* gbrMaskValue() const { return mask_value_; }
  TSkinCheckBox* chkEdgeSensitiveBrush() const { return edge_; }
  TSkinCheckBox* chkLowerBrushFlow() const { return flow_; }
  QLabel* lblMaskName() const { return caption_; }

  // The user's changes.
  std::function<void(int)> SizeReleased;    // gbrBrushSizeChanged
  std::function<void(int)> StrengthChanged;
  std::function<void(int)> MaskValueChanged;
  std::function<void(bool)> EdgeSensitiveClicked, LowerFlowClicked;
  std::function<void(TToneRange)> ToneChosen;
  std::function<void(TColourRange)> ColourChosen;

 private:
  TSkinSlider* AddSlider(const char* name, const QString& caption, int minValue, int maxValue, int& y);
  TSkinCheckBox* AddCheck(const char* name, const QString& caption, int& y);

  std::function<QString(const QString&)> translate_;
  QLabel* caption_;
  TSkinSlider* size_;
  TSkinSlider* strength_;
  TSkinSlider* mask_value_;
  TSkinCheckBox* edge_;
  TSkinCheckBox* flow_;
  std::array<QRadioButton*, 4> tones_{};
  std::array<QRadioButton*, 3> colours_{};
  bool showing_ = false;
};

}  // namespace quintaro
