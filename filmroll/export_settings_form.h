#pragma once
// The export dialog: where the pictures go (a folder or a photo service's album), how the
// files are named, their format, height and JPEG quality, and a text or picture watermark.
// Black and borderless over the main window; its rules live in TExportSettingsModel
// (services/export/export_settings_model.h), the widgets only show the model and forward changes.

#include <QDialog>

#include <array>
#include <memory>

#include "engine/export_settings.h"
#include "services/export/export_settings_model.h"

class QButtonGroup;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QCheckBox;
class QSlider;
class QSpinBox;
class QStackedWidget;
class QToolButton;

namespace quintaro {

class TQVSettings;

// What the dialog works with; each may be left out.
struct TExportDialogHost {
  // The window the dialog covers (the main window); without one, the screen's work area.
  QWidget* owner = nullptr;
  // The editor's settings; without them, a store of the dialog's own over the same values.
  TQVSettings* settings = nullptr;
  // Sign-in and albums of the photo services; without them no album is listed.
  std::shared_ptr<TPhotoServiceAccounts> accounts;
};

// The error colour of a box (light yellow).
inline constexpr unsigned kExportErrorColour = 0xFFFFC4;  // RGB

class TExportSettingsForm : public QDialog {
  Q_OBJECT

 public:
  TExportSettingsForm(TQVSettings& settings, std::shared_ptr<TPhotoServiceAccounts> accounts,
                      QWidget* parent = nullptr);
  ~TExportSettingsForm() override;

  // Shows the dialog modally for `ExportTarget` and returns what it holds; stores its
  // values whether or not it ended with OK (Cancelled tells). Never throws.
  static TExportSettings GetSettings(TExportTarget ExportTarget, const TExportDialogHost& host = {});

  // Covers `owner` (or the primary screen's work area).
  void PlaceOver(QWidget* owner);
  // The target the dialog opens with (Facebook and Picasa sign in first).
  void OpenWith(TExportTarget target);

  TExportSettingsModel& Model() { return model_; }

  // OK: checks the values; on a failure shows it at its control, else closes with OK.
  void btnOKClick();

  // The controls.
  QRadioButton *rbFolder = nullptr, *rbFacebook = nullptr, *rbPicasa = nullptr, *rbFlickr = nullptr,
               *rbOnedrive = nullptr;
  QStackedWidget* pnlTargets = nullptr;
  QWidget *pnlFolder = nullptr, *pnlFacebook = nullptr, *pnlPicasa = nullptr, *pnlFlickr = nullptr,
          *pnlOnedrive = nullptr;
  QLineEdit* edtOutputDirectory = nullptr;
  QCheckBox* chkCreateSubfolder = nullptr;
  QComboBox *cbbFacebookAlbum = nullptr, *cbbPicasaAlbum = nullptr, *cbbFlickrAlbum = nullptr,
            *cbbOnedriveFolder = nullptr;
  QRadioButton *rbDontChange = nullptr, *rbNumberInABatch = nullptr, *rbDateFromExif = nullptr;
  QLineEdit *edtPrefix = nullptr, *edtSufix = nullptr;
  QRadioButton *rbJPGFormat = nullptr, *rbTiffFormat = nullptr, *rbPNGFormat = nullptr;
  QSlider* gbrHeight = nullptr;
  QLineEdit* edtHeight = nullptr;
  QCheckBox* chkDontScaleUp = nullptr;
  QSlider* gbrJPEGQuality = nullptr;
  QLineEdit* edtJPEGQuality = nullptr;
  QRadioButton *rbNoWatermark = nullptr, *rbImageWatermark = nullptr, *rbTextWatermark = nullptr;
  QLineEdit *edtWatermarkText = nullptr, *edtWatermarkFileName = nullptr;
  QWidget* pnlWatermarkFileName = nullptr;  // the file box with its browse button
  QWidget* pnlWatermark = nullptr;
  QSpinBox *edtWatermarkHeight = nullptr, *edtWatermarkTransparency = nullptr;
  QRadioButton *rbNW = nullptr, *rbN = nullptr, *rbNE = nullptr, *rbW = nullptr, *rbCenter = nullptr,
               *rbE = nullptr, *rbSW = nullptr, *rbS = nullptr, *rbSE = nullptr;
  QLabel* lblError = nullptr;
  QPushButton *btnOK = nullptr, *btnCancel = nullptr;

 protected:
  // The digit-only boxes and the error cleared when its box loses the focus.
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  struct ServicePanel {
    QWidget* panel = nullptr;
    QLabel* userName = nullptr;
    QComboBox* albums = nullptr;
  };

  QWidget* BuildGroup();
  QWidget* BuildServicePanel(TExportTarget target, QWidget** panel, QComboBox** albums, bool editable);
  void Connect();
  // Every control from the model (their change handlers do not run).
  void ShowModel();
  void TargetClick(TExportTarget target);
  void SignInAgainClick(TExportTarget target);
  void ShowError();
  QWidget* ControlOf(TExportControl control) const;
  TExportControl ControlFor(const QObject* widget) const;
  void BrowseOutputDirectory();
  void BrowseWatermarkFile();

  TExportSettingsModel model_;
  QButtonGroup *targets_ = nullptr, *names_ = nullptr, *formats_ = nullptr, *watermarks_ = nullptr,
               *positions_ = nullptr;
  std::array<ServicePanel, 5> services_{};  // by target
};

}  // namespace quintaro
