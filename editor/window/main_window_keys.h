#pragma once
// The main window's keys and mouse control: the key router with its adjust modes, the wheel
// and the rest on a slider that lets the wheel step it, and the two pickers, with the Qt
// pieces they run on (timers, the pointer). Owned by the window; made once its panels, view
// and preview loop exist.

#include <QPoint>
#include <QWidget>

#include <optional>

#include "editor/controls/adjust_modes.h"
#include "editor/controls/key_router.h"
#include "editor/controls/mouse_wheel.h"
#include "editor/controls/pickers.h"
#include "editor/preview/qt_ui_timer.h"

class QKeyEvent;

namespace quintaro {

// The pointer of the mouse adjust over Qt: moved where the platform lets a program move it
// (X11), hidden with a blank override cursor.
class TWindowAdjustPointer : public TAdjustPointer {
 public:
  explicit TWindowAdjustPointer(QWidget& window) : window_(window) {}
  ~TWindowAdjustPointer() override;

  TAdjustPoint Position() const override;
  bool MoveTo(TAdjustPoint point) override;
  void Hide() override;
  void Restore() override;
  int WindowWidth() const override { return window_.width(); }
  int WindowHeight() const override { return window_.height(); }

 private:
  QWidget& window_;
  QPoint saved_;
  bool hidden_ = false;
};

// The physical stroke of a Qt key event.
TKeyStroke KeyStrokeOf(const QKeyEvent& event);

struct TWindowKeys {
  TWindowKeys(QWidget& window, TEditorState& state, TParameterPanels& panels, TAdjustHooks adjustHooks,
              TKeyRouterHooks routerHooks, TPickerHooks pickerHooks,
              std::function<std::optional<int>()> sliderUnderMouse)
      : pointer(window),
        modes(panels, pointer, tmrChangeSettingsByMouse, tmrOneParamReset, std::move(adjustHooks)),
        router(state, modes, tmrKeyRelease, std::move(routerHooks)),
        pickers(std::move(pickerHooks)),
        rest(tmrSliderMouseChangeStarting, std::move(sliderUnderMouse)) {}

  TQtUiTimer tmrChangeSettingsByMouse;
  TQtUiTimer tmrOneParamReset;
  TQtUiTimer tmrSliderMouseChangeStarting;
  TQtUiTimer tmrKeyRelease;
  TWindowAdjustPointer pointer;
  TAdjustModes modes;
  TKeyRouter router;
  TPickers pickers;
  TSliderRest rest;
  TWheelNotches notches;
};

}  // namespace quintaro
