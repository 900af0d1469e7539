// The editing oracle: seeded random sequences of what a user does in the editor (typed
// values, slider steps and the wheel, undo and redo, presets stored and recalled, templates,
// random effects, strokes of every brush and switches between brush modes, quarter turns,
// crops, straightening, the lens, the 1:1 view, closing and opening the picture again) go
// through the window's own models and preview loop with the real engines. After every step
// the picture shown must be the one a fresh engine renders from what the history and
// geometry files now hold, byte for byte; a reopened picture shows the controls and the
// picture it showed before. A failure prints the seed and the steps, shortened to the
// fewest that still fail.

#include <gtest/gtest.h>

#include <QAction>
#include <QCoreApplication>
#include <QApplication>
#include <QCursor>
#include <QEnterEvent>
#include <QListWidget>
#include <QMouseEvent>
#include <QWheelEvent>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "editor/brushes/brush_painting.h"
#include "editor/controls/control_table.h"
#include "editor/controls/parameter_panels_widget.h"
#include "editor/controls/skin_slider_widget.h"
#include "editor/window/main_window_keys.h"
#include "editor/crop/crop_frame.h"
#include "editor/history/undo_history.h"
#include "editor/window/picture_widget.h"
#include "engine/brush_masks.h"
#include "engine/lomo_processor.h"
#include "engine/record_file.h"
#include "platform/bitmap_ops.h"
#include "platform/image_file.h"
#include "platform/numeric.h"
#include "platform/qt/bitmap_qimage.h"
#include "platform/quarter_turn.h"
#include "platform/resample.h"
#include "preview_window_fixture.h"
#include "services/sidecars/edit_geometry.h"
#include "services/export/quintaro_io.h"
#include "services/sidecars/prepared_copy.h"
#include "services/sidecars/sidecar_names.h"
#include "services/files/file_operations.h"
#include "services/templates/template_store.h"
#include "editor/controls/panel_record.h"

namespace quintaro {
namespace {

namespace fs = std::filesystem;

enum class Kind {
  Typed, SliderStep, Undo, Redo, StorePreset, RecallPreset, Stroke, QuarterTurn, Crop, Reopen, RandomDirt,
  ZoomAndBack, RandomEffects, SwitchStroke, Template, Straighten, Lens, Wheel
};

// One step, replayable from its numbers.
struct Step {
  Kind kind;
  int a = 0, b = 0, c = 0;
};

constexpr const char* kSliders[] = {"gbrSaturation", "gbrContrast", "gbrBrightness", "gbrTemperature", "gbrVibrance"};
// A channel of the export may differ from the preview's by this much: both resample the same
// source to the same height, and only their rounding may part (measured: not at all). A lost
// stroke or a missed effect differs by far more.
constexpr int kExportTolerance = 2;

constexpr int kSliderCount = static_cast<int>(std::size(kSliders));
// The brushes a stroke paints with (the red-eye removal clicks, it does not paint).
constexpr int kPaintingBrushes = 5;
// Two templates in the templates folder, and the ways of applying one.
constexpr const char* kTemplates[] = {"Contrasty", "Vignetted"};
enum TemplateWay { UseSelected, AddSettings, HoverAndLeave, HoverUseAndLeave };
constexpr const char* kTemplateWays[] = {"use the selected", "add settings from", "hover over and leave",
                                         "hover over, use and leave"};
// The sliders of the Basics panel the wheel steps, with their ranges.
struct WheelSlider {
  const char* name;
  int min, max;
};
constexpr WheelSlider kWheelSliders[] = {
    {"gbrSaturation", -100, 100}, {"gbrContrast", -200, 200}, {"gbrBrightness", -256, 256}};

std::string BrushName(int brush) { return std::string(DescriptionOf(static_cast<Brush>(brush)).name); }

std::string Describe(const Step& s) {
  std::ostringstream out;
  switch (s.kind) {
    case Kind::Typed: out << "type " << kSliders[s.a] << " " << s.b; break;
    case Kind::SliderStep: out << "step " << kSliders[s.a] << (s.b > 0 ? " right" : " left"); break;
    case Kind::Undo: out << "undo"; break;
    case Kind::Redo: out << "redo"; break;
    case Kind::StorePreset: out << "store preset " << s.a; break;
    case Kind::RecallPreset: out << "recall preset " << s.a; break;
    case Kind::Stroke: out << BrushName(s.a) << " stroke at " << s.b << "% " << s.c << "%"; break;
    case Kind::QuarterTurn: out << "quarter turn " << (s.a ? "right" : "left"); break;
    case Kind::Crop: out << "crop dragging the top-left node by " << s.a << ", " << s.b; break;
    case Kind::Reopen: out << "close and reopen"; break;
    case Kind::RandomDirt: out << "Ctrl+F5"; break;
    case Kind::ZoomAndBack: out << "1:1 zoom and back"; break;
    case Kind::RandomEffects: out << "F5 at " << s.a << " s"; break;
    case Kind::SwitchStroke:
      out << BrushName(s.a) << " stroke, switch to " << BrushName(s.b) << " and stroke, at " << s.c << "%";
      break;
    case Kind::Template: out << kTemplateWays[s.b] << " template " << kTemplates[s.a]; break;
    case Kind::Straighten: out << "straighten along a line falling " << s.a << " in 200"; break;
    case Kind::Lens: out << "lens " << s.a; break;
    case Kind::Wheel: out << "wheel " << s.b << " notches on " << kWheelSliders[s.a].name; break;
  }
  return out.str();
}

std::vector<Step> RandomSteps(std::uint32_t seed, int count) {
  std::mt19937 rng(seed);
  auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
  std::vector<Step> steps;
  for (int i = 0; i < count; ++i) {
    const int roll = pick(0, 99);
    Step s{Kind::Typed};
    if (roll < 24) s = {Kind::Typed, pick(0, kSliderCount - 1), pick(-100, 100)};
    else if (roll < 36) s = {Kind::SliderStep, pick(0, kSliderCount - 1), pick(0, 1) ? 1 : -1};
    else if (roll < 45) s = {Kind::Undo};
    else if (roll < 51) s = {Kind::Redo};
    else if (roll < 55) s = {Kind::StorePreset, pick(1, 2)};
    else if (roll < 59) s = {Kind::RecallPreset, pick(1, 2)};
    else if (roll < 68) s = {Kind::Stroke, pick(0, kPaintingBrushes - 1), pick(15, 85), pick(15, 85)};
    else if (roll < 71) {
      const int first = pick(0, kPaintingBrushes - 1);
      s = {Kind::SwitchStroke, first, (first + pick(1, kPaintingBrushes - 1)) % kPaintingBrushes, pick(15, 45)};
    } else if (roll < 75) s = {Kind::QuarterTurn, pick(0, 1)};
    else if (roll < 78) s = {Kind::Crop, pick(0, 40), pick(0, 40)};
    else if (roll < 80) s = {Kind::Straighten, pick(-30, 30)};
    else if (roll < 82) s = {Kind::Lens, pick(0, 1) ? pick(10, 100) : -pick(10, 100)};
    else if (roll < 86) s = {Kind::Template, pick(0, 1), pick(0, 3)};
    else if (roll < 89) s = {Kind::Wheel, pick(0, 2), pick(0, 1) ? pick(1, 3) : -pick(1, 3)};
    else if (roll < 92) s = {Kind::Reopen};
    else if (roll < 94) s = {Kind::RandomDirt};
    else if (roll < 97) s = {Kind::RandomEffects, pick(0, 3)};
    else s = {Kind::ZoomAndBack};
    steps.push_back(s);
  }
  return steps;
}

class EditingOracle : public testing_support::PreviewWindow {
 protected:
  void SetUp() override {
    PreviewWindow::SetUp();
    const fs::path folder = TFileOperations::GetTemplatesDirectory();
    fs::create_directories(folder);
    TLomoProcessorParamsV2 record = ZeroParams();
    record.ApplyContrast = 1;
    record.Contrast = 55;
    record.ApplySaturation = 1;
    record.Saturation = -30;
    WriteTemplateFile(folder / kTemplates[0], record);
    record = ZeroParams();
    record.ApplyVignette = 1;
    record.VignetteStregth = 70;
    record.ApplyBrightness = 1;
    record.Brightness = 25;
    WriteTemplateFile(folder / kTemplates[1], record);
  }

  // Runs the steps in a new window on a new picture; the first failure, or nothing.
  std::optional<std::string> Run(const std::vector<Step>& steps) {
    window_.reset();
    fs::remove_all(pictures_ / "Quintaro");
    TfrmMorvanePhotosMain& window = CreateWithPicture(720, 480);
    window.Settings().SetNoEffectsWhileChanging(false);
    // Shown, so the wheel finds the slider under the mouse; which steps it once the mouse
    // rested on it, here at once.
    window.show();
    // The start-up continuation (it opens the last picture a moment after the first show)
    // runs now, not in the middle of some later step.
    window.tmrShowSplashTimer();
    QApplication::setActiveWindow(&window);
    window.Keys().tmrSliderMouseChangeStarting.SetInterval(std::chrono::milliseconds(1));
    picture_ = window.State().sFileName;
    window.FileLoad(picture_);
    if (!Idle(window)) return "the first preview run never ended";
    // Both preset slots start from the opened picture's record.
    for (int slot : {1, 2}) window.Action("actSavePreset" + std::to_string(slot))->trigger();
    for (std::size_t i = 0; i < steps.size(); ++i) {
      std::optional<std::string> failure = Take(window, steps[i]);
      if (!failure) failure = ShownIsStored(window);
      if (failure) return "step " + std::to_string(i) + " (" + Describe(steps[i]) + "): " + *failure;
    }
    return std::nullopt;
  }

  // A geometry command's picture is open (read in the background, the user's keys held till
  // then: the next key acts on it at once, before the refresh timer).
  bool Opened(TfrmMorvanePhotosMain& window) { return OpeningEnded(window); }

  // The preview loop has finished every run it was asked for, its refresh timer included,
  // and no opening waits for its background work.
  bool Idle(TfrmMorvanePhotosMain& window) {
    return dispatcher_->PumpUntil([&] {
      QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
      return !window.Loader().Loading() && !window.State().ThreadRunning &&
             !window.Preview().RefreshTimer().Enabled();
    });
  }

  // A short stroke of the brush whose mode is on, at a place given in percent of the picture.
  static void Paint(TfrmMorvanePhotosMain& window, int xPercent, int yPercent) {
    TBrushPainting& painting = *window.BrushPainting();
    const Bitmap& shown = window.Engines().LomoProcessor->IEBitmapWithEffects();
    const TViewRect picture = DisplayedPictureRect(window.imgLomoPhoto()->width(), window.imgLomoPhoto()->height(),
                                                   shown.Width(), shown.Height());
    const TViewPoint at{picture.Left + (picture.Right - picture.Left) * xPercent / 100,
                        picture.Top + (picture.Bottom - picture.Top) * yPercent / 100};
    painting.Controls().BrushSize = 6;
    painting.MouseDown(TBrushButton::Left, {at});
    painting.MouseMove({TViewPoint{at.X + 5, at.Y + 3}});
    painting.MouseUp();
  }
  static std::optional<std::string> BrushModeDone(TfrmMorvanePhotosMain& window) {
    window.Action("actMasksAreDone")->trigger();
    if (window.BrushPainting()->IsBrushModeOn()) return std::string("Done left the brush mode on");
    return std::nullopt;
  }
  static void Drag(QWidget* target, QPointF from, QPointF to) {
    QMouseEvent press(QEvent::MouseButtonPress, from, target->mapToGlobal(from), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QMouseEvent move(QEvent::MouseMove, to, target->mapToGlobal(to), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QMouseEvent release(QEvent::MouseButtonRelease, to, target->mapToGlobal(to), Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    for (QMouseEvent* event : {&press, &move, &release}) QCoreApplication::sendEvent(target, event);
  }

  // A template applied from the list: picked and used, its settings added, or previewed by
  // the mouse over its row (live preview on) and left, used or not.
  std::optional<std::string> ApplyTemplate(TfrmMorvanePhotosMain& window, const char* name, TemplateWay way) {
    auto* list = window.findChild<QListWidget*>(QStringLiteral("flbTemplates"));
    if (!list) return std::string("no templates list");
    const QList<QListWidgetItem*> found = list->findItems(QString::fromLatin1(name), Qt::MatchExactly);
    if (found.isEmpty()) return std::string("the template is not listed");
    if (way == UseSelected || way == AddSettings) {
      list->setCurrentItem(found.front());
      window.Action(way == UseSelected ? "actUseTemplate" : "actAddSettingsFromTemplate")->trigger();
      return std::nullopt;
    }
    window.Settings().SetTemplateLivePreview(true);
    const QPoint at = list->visualItemRect(found.front()).center();
    QEnterEvent enter(QPointF(1, 1), QPointF(1, 1), QPointF(1, 1));
    QCoreApplication::sendEvent(list, &enter);
    QMouseEvent move(QEvent::MouseMove, QPointF(at), QPointF(list->viewport()->mapToGlobal(at)), Qt::NoButton,
                     Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(list->viewport(), &move);
    if (!Idle(window)) return "the preview run of the hovered template never ended";
    if (way == HoverUseAndLeave) window.Action("actUseTemplate")->trigger();
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(list, &leave);
    return std::nullopt;
  }

  std::optional<std::string> Take(TfrmMorvanePhotosMain& window, const Step& s) {
    TParameterPanels& panels = window.Panels();
    switch (s.kind) {
      case Kind::Typed:
        panels.SetSliderValueFinished(*SliderIndex(kSliders[s.a]), s.b);
        break;
      case Kind::SliderStep: {
        const int slider = *SliderIndex(kSliders[s.a]);
        panels.SliderMoved(slider, panels.SliderValue(slider) + s.b);
        panels.SliderChangeFinished();
        break;
      }
      case Kind::Undo: window.Action("actUndo")->trigger(); break;
      case Kind::Redo: window.Action("actRedo")->trigger(); break;
      case Kind::StorePreset: window.Action("actSavePreset" + std::to_string(s.a))->trigger(); break;
      case Kind::RecallPreset: window.Action("actUsePreset" + std::to_string(s.a))->trigger(); break;
      case Kind::Stroke:
        if (!Idle(window)) return "a preview run never ended";
        window.ToggleBrushMode(static_cast<Brush>(s.a));
        Paint(window, s.b, s.c);
        return BrushModeDone(window);
      case Kind::SwitchStroke:
        // From one brush mode straight into another, as Shift+1 then Shift+2 do.
        if (!Idle(window)) return "a preview run never ended";
        window.ToggleBrushMode(static_cast<Brush>(s.a));
        Paint(window, s.c, s.c);
        window.ToggleBrushMode(static_cast<Brush>(s.b));
        if (!window.BrushPainting()->BrushModesOn()[s.b]) return std::string("the second brush mode did not start");
        Paint(window, 100 - s.c, s.c);
        return BrushModeDone(window);
      case Kind::QuarterTurn: {
        if (!Idle(window)) return "a preview run never ended";
        const int angle = window.State().Geometry.OrientationCorectionAngle;
        const Masks before = StoredMasks(window);
        window.Action(s.a ? "actRotateRight" : "actRotateLeft")->trigger();
        if (window.State().Geometry.OrientationCorectionAngle == angle) return std::string("the picture did not turn");
        // The turned picture opens in the background, the user's keys held till then.
        if (!Opened(window)) return "the turned picture never opened";
        window.Action("actCrop")->trigger();  // the turn leaves crop mode on
        // The painting turned with the picture. (A crop stays where it was in the frame, so
        // over a cropped picture a turn shows another part of it.)
        if (window.State().Geometry.CropRectangle != kFullPictureCrop) break;
        const int turn = (window.State().Geometry.OrientationCorectionAngle - angle + 360) % 360;
        if (auto lost = MasksFollow(before, StoredMasks(window), [&](const Bitmap& m) { return QuarterTurn(m, turn); }))
          return lost;
        break;
      }
      case Kind::Crop: {
        if (!Idle(window)) return "a preview run never ended";
        const PercentRect cropBefore = window.State().Geometry.CropRectangle;
        const Masks before = StoredMasks(window);
        window.Action("actCrop")->trigger();
        QWidget* frame = window.findChild<QWidget*>(QStringLiteral("shpCrop"));
        if (!frame || frame->isHidden()) return std::string("crop mode did not start");
        const TPictureWidget& photo = *window.imgLomoPhoto();
        const QRect shown = photo.PictureRect().translated(photo.pos());
        const TViewRect R{shown.left(), shown.top(), shown.left() + shown.width(), shown.top() + shown.height()};
        const TViewRect bounds{photo.x(), photo.y(), photo.x() + photo.width(), photo.y() + photo.height()};
        const TCropFrameLayout layout = CropFrameLayout(CropFrameOverPicture(window.State().Geometry.CropRectangle, R),
                                                        bounds, frame->height());
        const QPointF node(layout.nodes[0].X + kCropNodeSize / 2, layout.nodes[0].Y + kCropNodeSize / 2);
        const QPointF to = node + QPointF(s.a, s.b);
        QMouseEvent press(QEvent::MouseButtonPress, node, frame->mapToGlobal(node), Qt::LeftButton, Qt::LeftButton,
                          Qt::NoModifier);
        QMouseEvent move(QEvent::MouseMove, to, frame->mapToGlobal(to), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QMouseEvent release(QEvent::MouseButtonRelease, to, frame->mapToGlobal(to), Qt::LeftButton, Qt::NoButton,
                            Qt::NoModifier);
        for (QMouseEvent* event : {&press, &move, &release}) QCoreApplication::sendEvent(frame, event);
        window.Action("actCropNow")->trigger();
        if (frame->isVisible()) return std::string("crop mode did not end");
        if (cropBefore == kFullPictureCrop && s.a >= 10 && window.State().Geometry.CropRectangle.left == 0)
          return std::string("the drag did not crop");
        // Over the uncropped picture the painting is cropped with it.
        if (cropBefore == kFullPictureCrop) {
          const PercentRect crop = window.State().Geometry.CropRectangle;
          auto edge = [](int size, double percent) {
            return static_cast<int>(RoundHalfEven((size - 1) * percent / 100.0));
          };
          if (auto lost = MasksFollow(before, StoredMasks(window), [&](const Bitmap& m) {
                return Crop(m, Rect{edge(m.Width(), crop.left), edge(m.Height(), crop.top), edge(m.Width(), crop.right),
                                    edge(m.Height(), crop.bottom)});
              }))
            return lost;
        }
        break;
      }
      case Kind::RandomDirt: window.Action("actRandomLightsDirtAndScratches")->trigger(); break;
      case Kind::RandomEffects:
        // The draw is seeded from the clock: the same time, the same draw.
        clock_.Set(Clock::time_point(std::chrono::seconds(s.a)));
        window.Action("actApplyRandomEffects")->trigger();
        break;
      case Kind::Template: return ApplyTemplate(window, kTemplates[s.a], static_cast<TemplateWay>(s.b));
      case Kind::Straighten: {
        if (!Idle(window)) return "a preview run never ended";
        const Masks before = StoredMasks(window);
        const double angle = window.State().Geometry.RotationAngle;
        window.Action("actImageStraightenModeSwitch")->trigger();
        QWidget* overlay = window.findChild<QWidget*>(QStringLiteral("imgStraigten"));
        if (!overlay || overlay->isHidden()) return std::string("the straighten tool did not start");
        const QPointF from(overlay->width() / 2 - 100, overlay->height() / 2);
        const QPointF to = from + QPointF(200, s.a);
        Drag(overlay, from, to);
        if (!Opened(window)) return "the straightened picture never opened";
        window.Action("actCrop")->trigger();  // straightening leaves crop mode on
        if (s.a != 0 && window.State().Geometry.RotationAngle == angle)
          return std::string("the picture was not turned");
        return MasksKept(before, StoredMasks(window));
      }
      case Kind::Lens: {
        if (!Idle(window)) return "a preview run never ended";
        const Masks before = StoredMasks(window);
        window.Action("actCrop")->trigger();
        auto* lens = window.findChild<TSkinSlider*>(QStringLiteral("gbrLensDistortion"));
        if (!lens || lens->isHidden()) return std::string("crop mode did not show the lens slider");
        lens->SetValue(s.a);
        window.Action("actCropNow")->trigger();
        if (window.State().Geometry.LensDistortion != s.a) return std::string("the lens was not stored");
        return MasksKept(before, StoredMasks(window));
      }
      case Kind::Wheel: {
        if (!Idle(window)) return "a preview run never ended";
        TParameterPanelsWidget& column = *window.SettingsPanels();
        if (column.Content(pgBasics)->isHidden()) window.Action("actShowBasics")->trigger();  // it folds and unfolds
        QCoreApplication::processEvents();
        const WheelSlider& wheeled = kWheelSliders[s.a];
        const int index = *SliderIndex(wheeled.name);
        QWidget* slider = column.Slider(index);
        const QPoint centre = slider->rect().center(), at = slider->mapToGlobal(centre);
        QCursor::setPos(at);
        if (const QWidget* under = QApplication::widgetAt(at); under != slider)
          return "the slider is not under the mouse but " +
                 (under ? under->objectName().toStdString() : std::string("nothing"));
        // The wheel steps a slider the mouse has rested on.
        QMouseEvent move(QEvent::MouseMove, centre, at, Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(slider, &move);
        if (!dispatcher_->PumpUntil([&] {
              QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
              return window.Keys().rest.Allowed();
            }))
          return std::string("the mouse never rested on the slider");
        const int value = panels.SliderValue(index);
        QWheelEvent wheel(centre, at, QPoint(), QPoint(0, 120 * s.b), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase,
                          false);
        QApplication::sendEvent(slider, &wheel);
        if (panels.SliderValue(index) != std::clamp(value + s.b, wheeled.min, wheeled.max))
          return "the wheel left the slider at " + std::to_string(panels.SliderValue(index));
        break;
      }
      case Kind::ZoomAndBack:
        for (int toggle = 0; toggle < 2; ++toggle) {
          if (!Idle(window)) return "a preview run never ended";
          window.Action("actPhotosMagnifyChange")->trigger();
        }
        if (window.State().PhotoZoomedIn) return std::string("the view stayed at 1:1");
        break;
      case Kind::Reopen: {
        if (!Idle(window)) return "a preview run never ended";
        window.UndoHistory().FlushPendingPush();
        const auto sliders = panels.State().Sliders;
        const QImage before = window.imgLomoPhoto()->Picture();
        window.FileLoad(picture_);
        if (!Idle(window)) return "the preview run after reopening never ended";
        if (panels.State().Sliders != sliders) return std::string("the controls changed on reopening");
        if (window.imgLomoPhoto()->Picture() != before) return std::string("the picture changed on reopening");
        return ExportIsShown(window);
      }
    }
    return std::nullopt;
  }

  // The headless renderer's export of the stored history at the shown size is the shown
  // picture, up to resampling: the preview resamples the source before the effects, the
  // export its prepared copy, each with its own filter.
  std::optional<std::string> ExportIsShown(TfrmMorvanePhotosMain& window) {
    const QImage shown = window.imgLomoPhoto()->Picture();
    const fs::path exported = exports_ / "export.png";
    TQuintaroIO io;
    io.Load(window.State().sFileName, shown.height());
    io.Save(exported, shown.height(), 100);
    const Bitmap out = LoadImageFile(exported);
    const QImage want = ToQImage(out);
    if (want.size() != shown.size()) {
      std::ostringstream size;
      size << "the export is " << want.width() << "x" << want.height() << ", the preview " << shown.width() << "x"
           << shown.height();
      return size.str();
    }
    int largest = 0, far = 0;
    for (int y = 0; y < shown.height(); ++y)
      for (int x = 0; x < shown.width(); ++x) {
        const QRgb a = shown.pixel(x, y), b = want.pixel(x, y);
        const int d = std::max({std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)), std::abs(qBlue(a) - qBlue(b))});
        largest = std::max(largest, d);
        far += d > kExportTolerance;
      }
    if (far == 0) return std::nullopt;
    std::ostringstream out2;
    out2 << "the export differs from the preview: " << far << " pixels by more than " << kExportTolerance
         << ", by up to " << largest;
    return out2.str();
  }

  using Masks = std::array<Bitmap, kBrushCount>;

  // Each mask painted before is, after a geometry change, the old one moved as `move` moves
  // the picture (then brought to the new mask's size).
  static std::optional<std::string> MasksFollow(const Masks& before, const Masks& after,
                                                const std::function<Bitmap(const Bitmap&)>& move) {
    for (int b = 0; b < kBrushCount; ++b) {
      if (before[b].Empty()) continue;
      if (after[b].Empty()) return "the mask of brush " + std::to_string(b) + " was lost";
      const Bitmap moved = Resample(move(before[b]), after[b].Width(), after[b].Height(), ResampleFilter::Linear);
      int differing = 0, painted = 0;
      for (int y = 0; y < moved.Height(); ++y)
        for (int x = 0; x < moved.Width(); ++x) {
          const bool want = moved.Row(y)[x] > 127, got = after[b].Row(y)[x] > 127;
          differing += want != got;
          painted += want + got;
        }
      // Resampled twice on its way: its edges may move by a pixel.
      if (differing * 3 > painted)
        return "the mask of brush " + BrushName(b) + " did not follow the picture: " + std::to_string(differing) +
               " of " + std::to_string(painted) + " painted pixels differ";
    }
    return std::nullopt;
  }
  // Every mask painted before is still there after a geometry change.
  static std::optional<std::string> MasksKept(const Masks& before, const Masks& after) {
    for (int b = 0; b < kBrushCount; ++b)
      if (!before[b].Empty() && after[b].Empty()) return "the mask of brush " + BrushName(b) + " was lost";
    return std::nullopt;
  }
  // The mask files of the picture the engines prepare, grey; empty where there is none.
  static Masks StoredMasks(TfrmMorvanePhotosMain& window) {
    const fs::path working = window.State().sFileName;
    const fs::path source = CurrentSourceFileName(working, PreparedCopyNeeded(working, window.State().Geometry));
    Masks masks;
    for (int b = 0; b < kBrushCount; ++b) {
      const fs::path file = BrushMaskFileName(source, static_cast<Brush>(b));
      if (fs::exists(file)) masks[b] = ToGray(LoadImageFile(file));
    }
    return masks;
  }

  // What the window shows is a fresh engine's picture of the stored history and geometry.
  std::optional<std::string> ShownIsStored(TfrmMorvanePhotosMain& window) {
    if (!Idle(window)) return "a preview run never ended";
    // The undo timer's push, as when it fires.
    window.UndoHistory().FlushPendingPush();
    const fs::path working = window.State().sFileName;
    const RecordFileContent history = ReadRecordFile(HistoryFileName(working));
    if (history.records.empty()) return "no history stored";
    const TEditGeometry geometry = ReadGeometryFile(GeometryFileName(working)).geometry;
    if (!(geometry == window.State().Geometry)) return "the stored geometry is not the window's";
    const QImage shown = window.imgLomoPhoto()->Picture();
    TLomoProcessor fresh;
    fresh.SetResultImageHeight(shown.height());
    fresh.PrepairImage(CurrentSourceFileName(working, PreparedCopyNeeded(working, geometry)));
    fresh.ApplyEffects(history.records.back());
    const Bitmap& expected = fresh.BitmapWithEffects();
    if (shown == ToQImage(expected)) return std::nullopt;
    const QImage want = ToQImage(expected);
    int differing = 0;
    if (shown.size() == want.size())
      for (int y = 0; y < shown.height(); ++y)
        for (int x = 0; x < shown.width(); ++x) differing += shown.pixel(x, y) != want.pixel(x, y);
    std::ostringstream out;
    out << "shown " << shown.width() << "x" << shown.height() << " vs stored " << want.width() << "x"
        << want.height() << ", " << differing << " pixels differ";
    return out.str();
  }

  // The fewest steps, one left out at a time, that still fail; the shortest found when
  // `budget` runs out (each try replays the steps: on a slow machine a long list takes
  // minutes, and the failure must still be told before the test's time ends).
  std::vector<Step> Shorten(std::vector<Step> steps, std::chrono::seconds budget) {
    const auto deadline = std::chrono::steady_clock::now() + budget;
    for (bool shorter = true; shorter;) {
      shorter = false;
      for (std::size_t i = 0; i < steps.size() && std::chrono::steady_clock::now() < deadline; ++i) {
        std::vector<Step> fewer = steps;
        fewer.erase(fewer.begin() + static_cast<std::ptrdiff_t>(i));
        if (Run(fewer)) {
          steps = std::move(fewer);
          shorter = true;
          break;
        }
      }
    }
    return steps;
  }

  void Check(std::uint32_t seed, int count) {
    const std::vector<Step> steps = RandomSteps(seed, count);
    const std::optional<std::string> failure = Run(steps);
    if (!failure) return;
    ADD_FAILURE() << "seed " << seed << ": " << *failure;
    const std::vector<Step> fewest = Shorten(steps, std::chrono::seconds(40));
    std::string list;
    for (const Step& s : fewest) list += "\n  " + Describe(s);
    const std::optional<std::string> again = Run(fewest);
    FAIL() << "seed " << seed << ", fewest steps found that fail ("
           << (again ? *again : std::string("passed when run once more")) << "):" << list;
  }

  fs::path picture_;
  testing_support::TempFolder exports_;
};

// A few hundred steps in the plain suite; the sanitized builds run many times slower and
// take a short walk with the preview worker live.
#if defined(__has_feature)
#if __has_feature(thread_sanitizer) || __has_feature(address_sanitizer)
#define QUINTARO_ORACLE_SHORT 1
#endif
#endif
#ifdef QUINTARO_ORACLE_SHORT
constexpr int kSeeds = 2, kStepsPerSeed = 12;
#else
constexpr int kSeeds = 5, kStepsPerSeed = 50;
#endif

// QUINTARO_ORACLE_SEEDS=n walks n seeds instead, for a long run by hand.
TEST_F(EditingOracle, TheShownPictureIsWhatTheHistoryKeeps) {
  const char* asked = std::getenv("QUINTARO_ORACLE_SEEDS");
  const int seeds = asked ? std::max(1, std::atoi(asked)) : kSeeds;
  for (int seed = 1; seed <= seeds; ++seed) Check(static_cast<std::uint32_t>(seed), kStepsPerSeed);
}

// The sequences that showed one picture and kept another.
TEST_F(EditingOracle, StepsThatOnceLostTheUsersWork) {
  const std::vector<std::vector<Step>> cases = {
      // The same random draw again: the command's own preparation of the screen engine had
      // left the bare picture showing under the unchanged record.
      {{Kind::RandomEffects, 1}, {Kind::RandomEffects, 1}},
      // Contrast over a cached picture that already held the saturation.
      {{Kind::Stroke, 1, 44, 16}, {Kind::Reopen}, {Kind::Typed, 0, -74}},
      {{Kind::Typed, 0, 50}, {Kind::Typed, 1, -50}},
      {{Kind::Typed, 0, 50}, {Kind::SliderStep, 2, 1}},
      // A stroke's strength, set as its mode ends, kept; and after a turn right away.
      {{Kind::Stroke, 0, 50, 50}, {Kind::Reopen}},
      {{Kind::Stroke, 1, 30, 40}, {Kind::QuarterTurn, 1}, {Kind::Reopen}},
      {{Kind::RandomDirt}, {Kind::ZoomAndBack}, {Kind::Reopen}},
      // A crop that moves the left and top edges keeps the painting, after a turn as well.
      {{Kind::Stroke, 0, 60, 60}, {Kind::Crop, 30, 20}, {Kind::Reopen}, {Kind::Typed, 1, 30}},
      {{Kind::QuarterTurn, 1}, {Kind::Stroke, 0, 60, 60}, {Kind::Crop, 30, 20}},
      // Painting that follows the picture through turns.
      {{Kind::Stroke, 0, 30, 40}, {Kind::QuarterTurn, 1}, {Kind::QuarterTurn, 1}, {Kind::QuarterTurn, 0}},
      // Through the lens of a small picture: the turned painting kept its smooth edges.
      {{Kind::Lens, 95}, {Kind::QuarterTurn, 0}, {Kind::Stroke, 3, 73, 39}, {Kind::QuarterTurn, 0}},
  };
  for (const auto& steps : cases) {
    const std::optional<std::string> failure = Run(steps);
    std::string list;
    for (const Step& s : steps) list += "\n  " + Describe(s);
    EXPECT_FALSE(failure) << *failure << list;
  }
}

}  // namespace
}  // namespace quintaro

namespace quintaro {
namespace {

// A large JPEG shows first from a reduced decode; a slider typed while its whole picture is
// still pending is kept, and the settled screen is what a fresh engine renders from the whole
// picture with the stored record.
TEST_F(EditingOracle, AnEditTypedBeforeTheWholePictureArrivesIsKept) {
  TfrmMorvanePhotosMain& window = CreateWithPicture(1440, 960);
  window.Settings().SetNoEffectsWhileChanging(false);
  picture_ = window.State().sFileName;
  window.FileLoad(picture_);
  ASSERT_TRUE(dispatcher_->PumpUntil([&] {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    return window.State().ThreadRunning;
  }));
  window.Panels().SetSliderValueFinished(*SliderIndex("gbrContrast"), 40);
  EXPECT_EQ(ShownIsStored(window), std::nullopt);
  const RecordFileContent history = ReadRecordFile(HistoryFileName(picture_));
  ASSERT_FALSE(history.records.empty());
  EXPECT_NE(history.records.back().Contrast, NeutralParams().Contrast);
  TLomoProcessor& screen = *window.Engines().LomoProcessor;
  EXPECT_FALSE(screen.FullSizePending());
  EXPECT_EQ(screen.GetImageFullSize(), (TPoint{1440, 960}));
}

}  // namespace
}  // namespace quintaro
