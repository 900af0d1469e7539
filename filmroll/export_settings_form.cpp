/*
 * Builds and runs the modal dialog in which the user chooses where and how pictures are exported.
 * GetSettings is the way in: it makes the form, lays it over the owner, opens a target, runs the
 * event loop and lets the model turn the outcome into the result. The values that count live in
 * model_: handlers from Connect write changes into its controls, and ShowModel copies the controls
 * back to the widgets. The model also does the checks, on OK and when a text box loses the focus,
 * and ShowError then marks the widget of the failed value.
 */
#include "filmroll/export_settings_form.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QSignalBlocker>
#include <QSlider>
#include <QSpinBox>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <exception>
#include <string>

#include "dialogs/form_translate.h"
#include "platform/log.h"
#include "services/settings/qv_settings.h"

namespace quintaro {

namespace {

// Qt takes an opacity from 0 to 1; 240 of 255 is about 0.94, so the window below still shows
// through a little.
constexpr double kOpacity = 240.0 / 255.0;
constexpr int kGroupWidth = 620;

// White captions on black; boxes and the radio and check marks stay dark on white.
QPalette WhiteOnBlack(QPalette palette) {
  palette.setColor(QPalette::Window, Qt::black);
  palette.setColor(QPalette::WindowText, Qt::white);
  palette.setColor(QPalette::Base, Qt::white);
  palette.setColor(QPalette::Text, Qt::black);
  return palette;
}

// The colour is written as six hex digits filled up with zeros, since a style sheet would not read
// a shorter number as the same colour: 0xFFFFC4 gives #ffffc4, and 0x0000C4 would give #0000c4
// rather than #c4.
QString ErrorStyle() {
  return QStringLiteral("background-color: #%1; color: black;").arg(kExportErrorColour, 6, 16, QLatin1Char('0'));
}

// Keeps the hourglass for the life of the object, also when a sign-in throws.
class WaitCursor {
 public:
  WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
  ~WaitCursor() { QApplication::restoreOverrideCursor(); }
  // Qt keeps override cursors on a stack, so each push needs exactly one pop; a copy would pop a
  // second time in its destructor.
  WaitCursor(const WaitCursor&) = delete;
  WaitCursor& operator=(const WaitCursor&) = delete;
};

// The id is the enum value of the choice: Connect casts it back when a click arrives, and
// ShowModel finds the button by it. It must not be -1, which QButtonGroup takes as a request for
// an id of its own. The button has no parent yet; it gets one when the row's layout is installed
// on a widget, which then owns it.
QRadioButton* Radio(QButtonGroup* group, QBoxLayout* row, const char* name, const char* caption, int id) {
  auto* radio = new QRadioButton(QString::fromUtf8(caption));
  radio->setObjectName(QString::fromLatin1(name));
  group->addButton(radio, id);
  row->addWidget(radio);
  return radio;
}

QLabel* Caption(const char* text) { return new QLabel(QString::fromUtf8(text)); }

// A box with a browse button beside it.
QWidget* WithBrowseButton(QLineEdit* edit, QToolButton** button) {
  // The box is returned without a parent, so the caller has to put it into a layout that gives it
  // an owner. The button goes back through the out parameter so that the caller can connect its
  // click.
  auto* box = new QWidget;
  auto* row = new QHBoxLayout(box);
  row->setContentsMargins(0, 0, 0, 0);
  row->addWidget(edit, 1);
  *button = new QToolButton;
  (*button)->setText(QStringLiteral("..."));
  row->addWidget(*button);
  return box;
}

// Looks at the typed text and not at the key code, so a 5 from the number pad passes, while
// Shift+5, which types another sign on many keyboards, does not. A key without text fails the size
// test before text[0] is read.
bool IsDigitKey(const QKeyEvent& key) {
  const QString text = key.text();
  return text.size() == 1 && text[0] >= QLatin1Char('0') && text[0] <= QLatin1Char('9');
}

}  // namespace

TExportSettingsForm::TExportSettingsForm(TQVSettings& settings, std::shared_ptr<TPhotoServiceAccounts> accounts,
                                         QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint), model_(settings, std::move(accounts)) {
  setObjectName(QStringLiteral("frmExportSettings"));
  setPalette(WhiteOnBlack(palette()));
  setAutoFillBackground(true);
  setWindowOpacity(kOpacity);
  setModal(true);

  // The stretches on all four sides take up the spare room, so the group of fixed width stays in
  // the middle whatever size PlaceOver gives the form.
  auto* centre = new QHBoxLayout;
  centre->addStretch(1);
  centre->addWidget(BuildGroup());
  centre->addStretch(1);
  auto* outer = new QVBoxLayout(this);
  outer->addStretch(1);
  outer->addLayout(centre);
  outer->addStretch(1);

  // Connect uses the widgets made in BuildGroup, so it cannot come earlier. ShowModel then fills
  // them, and the translation comes last, when the captions are in place.
  Connect();
  // A sign-in in the browser ends after the dialog showed: fill its panel then.
  model_.ListWhenSignedIn([this] { ShowModel(); });
  ShowModel();
  FormTranslate(this);
}

TExportSettingsForm::~TExportSettingsForm() = default;

QWidget* TExportSettingsForm::BuildServicePanel(TExportTarget target, QWidget** panel, QComboBox** albums,
                                                bool editable) {
  // The enum value is the index into services_, so a new target needs a value below the array's
  // size of 5. Panel and list are stored twice: in the named members the caller passes, and here,
  // where Connect and ShowModel can loop over targets.
  ServicePanel& service = services_[static_cast<std::size_t>(target)];
  *panel = new QWidget;
  auto* grid = new QGridLayout(*panel);
  grid->setContentsMargins(0, 0, 0, 0);
  service.userName = new QLabel;
  service.userName->setTextFormat(Qt::PlainText);  // a name from the service
  *albums = new QComboBox;
  (*albums)->setEditable(editable);
  (*albums)->setMinimumWidth(260);
  auto* again = new QToolButton;
  again->setText(QStringLiteral("Change user"));
  again->setToolTip(QStringLiteral("Change user"));
  connect(again, &QToolButton::clicked, this, [this, target] { SignInAgainClick(target); });
  grid->addWidget(Caption("User name:"), 0, 0);
  grid->addWidget(service.userName, 0, 1, 1, 2);
  grid->addWidget(Caption("Album:"), 1, 0);
  grid->addWidget(*albums, 1, 1);
  grid->addWidget(again, 1, 2);
  grid->setColumnStretch(1, 1);
  service.panel = *panel;
  service.albums = *albums;
  return *panel;
}

QWidget* TExportSettingsForm::BuildGroup() {
  auto* group = new QWidget;
  group->setFixedWidth(kGroupWidth);
  auto* grid = new QGridLayout(group);
  grid->setVerticalSpacing(10);
  // Counts the grid rows from the top. Where a caption stands beside a field, the caption uses the
  // current row and the field, added second, moves on with row++; swapping the two would put the
  // caption one line too low. The targets take row 0, their panels row 1, the file names row 2,
  // the prefix row 3, and so on down to the buttons in row 13.
  int row = 0;

  using enum TExportTarget;
  targets_ = new QButtonGroup(this);
  auto* targetRow = new QHBoxLayout;
  rbFolder = Radio(targets_, targetRow, "rbFolder", "folder", static_cast<int>(etFolder));
  rbFacebook = Radio(targets_, targetRow, "rbFacebook", "Facebook", static_cast<int>(etFacebook));
  rbPicasa = Radio(targets_, targetRow, "rbPicasa", "Picasa", static_cast<int>(etPicasa));
  rbFlickr = Radio(targets_, targetRow, "rbFlickr", "Flickr", static_cast<int>(etFlickr));
  rbOnedrive = Radio(targets_, targetRow, "rbOnedrive", "Onedrive", static_cast<int>(etOneDrive));
  // Both buttons are hidden but stay in the group, and their panels are still built, so ShowModel
  // finds a button and a page if the model holds one of these targets.
  rbFlickr->hide();
  rbOnedrive->hide();
  targetRow->addStretch(1);
  grid->addLayout(targetRow, row++, 0, 1, 2);

  // One panel per target, in the same place.
  pnlTargets = new QStackedWidget;
  pnlFolder = new QWidget;
  {
    auto* folder = new QGridLayout(pnlFolder);
    folder->setContentsMargins(0, 0, 0, 0);
    edtOutputDirectory = new QLineEdit;
    QToolButton* browse = nullptr;
    folder->addWidget(Caption("Output directory:"), 0, 0);
    folder->addWidget(WithBrowseButton(edtOutputDirectory, &browse), 0, 1);
    connect(browse, &QToolButton::clicked, this, &TExportSettingsForm::BrowseOutputDirectory);
    chkCreateSubfolder = new QCheckBox(QStringLiteral("Create subfolder with date and time"));
    folder->addWidget(chkCreateSubfolder, 1, 1);
    folder->setColumnStretch(1, 1);
  }
  // The order of the pages does not matter, as ShowModel picks one by its pointer in services_ and
  // not by its index.
  pnlTargets->addWidget(pnlFolder);
  pnlTargets->addWidget(BuildServicePanel(etFacebook, &pnlFacebook, &cbbFacebookAlbum, false));
  pnlTargets->addWidget(BuildServicePanel(etPicasa, &pnlPicasa, &cbbPicasaAlbum, true));
  pnlTargets->addWidget(BuildServicePanel(etFlickr, &pnlFlickr, &cbbFlickrAlbum, true));
  pnlTargets->addWidget(BuildServicePanel(etOneDrive, &pnlOnedrive, &cbbOnedriveFolder, false));
  // The folder has no user name and no album list, so those two pointers stay null in its entry. A
  // loop that uses them has to leave etFolder out, as the ones in Connect and ShowModel do.
  services_[static_cast<std::size_t>(etFolder)].panel = pnlFolder;
  grid->addWidget(pnlTargets, row++, 0, 1, 2);

  names_ = new QButtonGroup(this);
  auto* nameRow = new QHBoxLayout;
  using enum TFileNameChanges;
  rbDontChange = Radio(names_, nameRow, "rbDontChange", "don't change", static_cast<int>(fncDontChange));
  rbNumberInABatch = Radio(names_, nameRow, "rbNumberInABatch", "number in a batch", static_cast<int>(fncNumberInABatch));
  rbDateFromExif =
      Radio(names_, nameRow, "rbDateFromExif", "date and time from exif", static_cast<int>(fncDateAndTimeFromExifData));
  nameRow->addStretch(1);
  grid->addWidget(Caption("Files names:"), row, 0);
  grid->addLayout(nameRow, row++, 1);
  edtPrefix = new QLineEdit;
  grid->addWidget(Caption("Prefix:"), row, 0);
  grid->addWidget(edtPrefix, row++, 1);
  edtSufix = new QLineEdit;
  grid->addWidget(Caption("Suffix:"), row, 0);
  grid->addWidget(edtSufix, row++, 1);

  formats_ = new QButtonGroup(this);
  auto* formatRow = new QHBoxLayout;
  using enum TExportFormat;
  rbJPGFormat = Radio(formats_, formatRow, "rbJPGFormat", "jpeg", static_cast<int>(exfJPEG));
  rbTiffFormat = Radio(formats_, formatRow, "rbTiffFormat", "tiff", static_cast<int>(exfTIFF));
  rbPNGFormat = Radio(formats_, formatRow, "rbPNGFormat", "png", static_cast<int>(exfPNG));
  formatRow->addStretch(1);
  grid->addWidget(Caption("Format:"), row, 0);
  grid->addLayout(formatRow, row++, 1);

  auto* heightRow = new QHBoxLayout;
  gbrHeight = new QSlider(Qt::Horizontal);
  gbrHeight->setRange(kHeightSliderMin, kHeightSliderMax);
  edtHeight = new QLineEdit;
  edtHeight->setFixedWidth(70);
  chkDontScaleUp = new QCheckBox(QStringLiteral("don't scale up"));
  heightRow->addWidget(gbrHeight, 1);
  heightRow->addWidget(edtHeight);
  heightRow->addWidget(chkDontScaleUp);
  grid->addWidget(Caption("Height:"), row, 0);
  grid->addLayout(heightRow, row++, 1);

  auto* qualityRow = new QHBoxLayout;
  gbrJPEGQuality = new QSlider(Qt::Horizontal);
  gbrJPEGQuality->setRange(kMinJPEGQuality, kMaxJPEGQuality);
  edtJPEGQuality = new QLineEdit;
  edtJPEGQuality->setFixedWidth(70);
  qualityRow->addWidget(gbrJPEGQuality, 1);
  qualityRow->addWidget(edtJPEGQuality);
  grid->addWidget(Caption("JPEG quality:"), row, 0);
  grid->addLayout(qualityRow, row++, 1);
  // The context menu offers Paste, which would reach the box without a key press and so pass by
  // the digit check in eventFilter.
  for (QLineEdit* digits : {edtHeight, edtJPEGQuality}) digits->setContextMenuPolicy(Qt::NoContextMenu);

  watermarks_ = new QButtonGroup(this);
  auto* watermarkRow = new QHBoxLayout;
  using enum TWatermarkType;
  rbNoWatermark = Radio(watermarks_, watermarkRow, "rbNoWatermark", "   No watermark", static_cast<int>(wmtNone));
  rbImageWatermark = Radio(watermarks_, watermarkRow, "rbImageWatermark", "   Image watermark", static_cast<int>(wmtImage));
  rbTextWatermark = Radio(watermarks_, watermarkRow, "rbTextWatermark", "Text watermark", static_cast<int>(wmtText));
  watermarkRow->addStretch(1);
  grid->addWidget(Caption("Watermark:"), row, 0);
  grid->addLayout(watermarkRow, row++, 1);
  edtWatermarkText = new QLineEdit;
  grid->addWidget(edtWatermarkText, row++, 1);
  edtWatermarkFileName = new QLineEdit;
  QToolButton* browseMark = nullptr;
  pnlWatermarkFileName = WithBrowseButton(edtWatermarkFileName, &browseMark);
  connect(browseMark, &QToolButton::clicked, this, &TExportSettingsForm::BrowseWatermarkFile);
  grid->addWidget(pnlWatermarkFileName, row++, 1);

  pnlWatermark = new QWidget;
  {
    auto* mark = new QGridLayout(pnlWatermark);
    mark->setContentsMargins(0, 0, 0, 0);
    edtWatermarkHeight = new QSpinBox;
    // The ranges have to be set before ShowModel gives the spin boxes their values; a value set
    // earlier would be cut to Qt's default range of 0 to 99.
    edtWatermarkHeight->setRange(kMinWatermarkHeight, kMaxWatermarkHeight);
    edtWatermarkTransparency = new QSpinBox;
    edtWatermarkTransparency->setRange(kMinWatermarkTransparency, kMaxWatermarkTransparency);
    edtWatermarkTransparency->setSingleStep(kWatermarkTransparencyStep);
    for (QSpinBox* spin : {edtWatermarkHeight, edtWatermarkTransparency}) {
      QPalette dark = spin->palette();  // arrows dark on the light buttons
      dark.setColor(QPalette::WindowText, Qt::black);
      dark.setColor(QPalette::ButtonText, Qt::black);
      spin->setPalette(dark);
    }
    mark->addWidget(Caption("Watermark height [%]:"), 0, 0);
    mark->addWidget(edtWatermarkHeight, 0, 1);
    mark->addWidget(Caption("Transparency:"), 1, 0);
    mark->addWidget(edtWatermarkTransparency, 1, 1);
    mark->addWidget(Caption("Position:"), 0, 2, 2, 1, Qt::AlignRight | Qt::AlignTop);
    positions_ = new QButtonGroup(this);
    auto* compass = new QGridLayout;
    using enum TWatermarkPosition;
    struct Place {
      QRadioButton** radio;
      const char* name;
      TWatermarkPosition position;
    };
    // Each entry joins the member to fill, its object name and its enum value. y runs from the top
    // and x from the left, so places[0][2] is rbNE in the upper right corner. The id comes from
    // the enum value, so the order of the enumerators need not match the grid.
    const Place places[3][3] = {
        {{&rbNW, "rbNW", wmpNW}, {&rbN, "rbN", wmpN}, {&rbNE, "rbNE", wmpNE}},
        {{&rbW, "rbW", wmpW}, {&rbCenter, "rbCenter", wmpCenter}, {&rbE, "rbE", wmpE}},
        {{&rbSW, "rbSW", wmpSW}, {&rbS, "rbS", wmpS}, {&rbSE, "rbSE", wmpSE}},
    };
    for (int y = 0; y < 3; ++y)
      for (int x = 0; x < 3; ++x) {
        const Place& p = places[y][x];
        *p.radio = new QRadioButton;
        (*p.radio)->setObjectName(QString::fromLatin1(p.name));
        positions_->addButton(*p.radio, static_cast<int>(p.position));
        compass->addWidget(*p.radio, y, x);
      }
    mark->addLayout(compass, 0, 3, 3, 1);
    mark->setColumnStretch(4, 1);
  }
  grid->addWidget(pnlWatermark, row++, 1);

  lblError = new QLabel;
  lblError->setObjectName(QStringLiteral("lblError"));
  QPalette red = lblError->palette();
  red.setColor(QPalette::WindowText, Qt::red);
  lblError->setPalette(red);
  lblError->setTextFormat(Qt::PlainText);
  // While hidden, the label takes up no room in the grid; ShowError brings it out when there is a
  // message.
  lblError->hide();
  grid->addWidget(lblError, row++, 0, 1, 2);

  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  btnOK = new QPushButton(QStringLiteral("OK"));
  btnOK->setDefault(true);
  btnCancel = new QPushButton(QStringLiteral("Cancel"));
  buttons->addWidget(btnOK);
  buttons->addWidget(btnCancel);
  grid->addLayout(buttons, row++, 0, 1, 2);
  grid->setColumnStretch(1, 1);
  return group;
}

void TExportSettingsForm::Connect() {
  // The lambdas keep this reference for as long as the form lives, so Controls() must go on
  // returning the same object. If the model swapped it for a new one, the handlers would write to
  // the old.
  TExportDialogControls& c = model_.Controls();
  // idClicked comes from a click and not from setChecked, so ShowModel can mark a target without
  // running TargetClick and the model's SelectTarget again.
  connect(targets_, &QButtonGroup::idClicked, this,
          [this](int id) { TargetClick(static_cast<TExportTarget>(id)); });
  connect(names_, &QButtonGroup::idClicked, this,
          [&c](int id) { c.FileNameChanges = static_cast<TFileNameChanges>(id); });
  connect(formats_, &QButtonGroup::idClicked, this, [&c](int id) { c.ExportFormat = static_cast<TExportFormat>(id); });
  // The type decides whether the text box, the file box and the panel below them are visible, so
  // the form has to be shown anew. The choices of name, format and position change nothing else on
  // the form and are just stored.
  connect(watermarks_, &QButtonGroup::idClicked, this, [this, &c](int id) {
    c.WatermarkType = static_cast<TWatermarkType>(id);
    ShowModel();
  });
  connect(positions_, &QButtonGroup::idClicked, this,
          [&c](int id) { c.WatermarkPosition = static_cast<TWatermarkPosition>(id); });

  connect(edtOutputDirectory, &QLineEdit::textChanged, this, [&c](const QString& t) { c.OutputDirectory = t; });
  connect(chkCreateSubfolder, &QCheckBox::toggled, this, [&c](bool on) { c.CreateSubfolder = on; });
  connect(edtPrefix, &QLineEdit::textChanged, this, [&c](const QString& t) { c.Prefix = t; });
  connect(edtSufix, &QLineEdit::textChanged, this, [&c](const QString& t) { c.Sufix = t; });
  connect(chkDontScaleUp, &QCheckBox::toggled, this, [&c](bool on) { c.DontScaleUp = on; });
  connect(edtWatermarkText, &QLineEdit::textChanged, this, [&c](const QString& t) { c.WatermarkText = t; });
  connect(edtWatermarkFileName, &QLineEdit::textChanged, this, [&c](const QString& t) { c.WatermarkFileName = t; });
  connect(edtWatermarkHeight, &QSpinBox::valueChanged, this, [&c](int v) { c.WatermarkHeight = v; });
  connect(edtWatermarkTransparency, &QSpinBox::valueChanged, this, [&c](int v) { c.WatermarkTransparency = v; });

  // A box moves its slider without the slider's handler; the slider rewrites the box.
  connect(edtHeight, &QLineEdit::textEdited, this, [this](const QString& t) {
    // textEdited reports the user's typing and not setText, so what the slider's handler writes
    // into the box does not come back here. Were the slider not silenced, its handler would
    // replace the text while the number is still half typed.
    model_.HeightTyped(t);
    const QSignalBlocker quiet(gbrHeight);
    gbrHeight->setValue(model_.Controls().HeightPosition);
  });
  connect(gbrHeight, &QSlider::valueChanged, this, [this](int v) {
    model_.HeightSliderMoved(v);
    edtHeight->setText(model_.Controls().HeightText);
  });
  connect(edtJPEGQuality, &QLineEdit::textEdited, this, [this](const QString& t) {
    model_.JPEGQualityTyped(t);
    const QSignalBlocker quiet(gbrJPEGQuality);
    gbrJPEGQuality->setValue(model_.Controls().JPEGQualityPosition);
  });
  connect(gbrJPEGQuality, &QSlider::valueChanged, this, [this](int v) {
    model_.JPEGQualitySliderMoved(v);
    edtJPEGQuality->setText(model_.Controls().JPEGQualityText);
  });

  for (TExportTarget target : {TExportTarget::etFacebook, TExportTarget::etPicasa, TExportTarget::etFlickr}) {
    QComboBox* albums = services_[static_cast<std::size_t>(target)].albums;
    // currentTextChanged covers both a pick from the list and a name typed into an editable one.
    // The target is captured by value, as the loop variable is gone by the time the signal comes.
    connect(albums, &QComboBox::currentTextChanged, this,
            [this, target](const QString& t) { model_.SetAlbum(target, t); });
  }

  // These are the boxes whose events reach eventFilter. A new text box has to be added here to
  // have its error cleared on leaving, and it needs a TExportControl value that ControlOf maps to
  // it.
  for (QWidget* box : {static_cast<QWidget*>(edtOutputDirectory), static_cast<QWidget*>(edtPrefix),
                       static_cast<QWidget*>(edtSufix), static_cast<QWidget*>(edtHeight),
                       static_cast<QWidget*>(edtJPEGQuality), static_cast<QWidget*>(edtWatermarkText),
                       static_cast<QWidget*>(edtWatermarkFileName)})
    box->installEventFilter(this);

  connect(btnOK, &QPushButton::clicked, this, &TExportSettingsForm::btnOKClick);
  connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
}

void TExportSettingsForm::ShowModel() {
  const TExportDialogControls& c = model_.Controls();
  // Setting a text moves the cursor to the end and drops the undo history, so an equal text is
  // left alone.
  const auto text = [](QLineEdit* edit, const QString& value) {
    if (edit->text() != value) edit->setText(value);
  };
  // An id without a button leaves the group's choice as it was.
  const auto check = [](QButtonGroup* group, int id) {
    if (QAbstractButton* button = group->button(id)) button->setChecked(true);
  };
  // Sliders and spin boxes cut a value to their range, so their handlers could store a changed
  // value in the model, and those of the sliders would also rewrite the text boxes. The check
  // boxes and text boxes are not silenced: their handlers store the value just read back into the
  // same field.
  const QSignalBlocker b1(targets_), b2(names_), b3(formats_), b4(watermarks_), b5(positions_);
  const QSignalBlocker b6(gbrHeight), b7(gbrJPEGQuality), b8(edtWatermarkHeight), b9(edtWatermarkTransparency);
  check(targets_, static_cast<int>(c.Target));
  pnlTargets->setCurrentWidget(services_[static_cast<std::size_t>(c.Target)].panel);
  text(edtOutputDirectory, c.OutputDirectory);
  chkCreateSubfolder->setChecked(c.CreateSubfolder);
  check(names_, static_cast<int>(c.FileNameChanges));
  text(edtPrefix, c.Prefix);
  text(edtSufix, c.Sufix);
  check(formats_, static_cast<int>(c.ExportFormat));
  gbrHeight->setValue(c.HeightPosition);
  text(edtHeight, c.HeightText);
  chkDontScaleUp->setChecked(c.DontScaleUp);
  gbrJPEGQuality->setValue(c.JPEGQualityPosition);
  text(edtJPEGQuality, c.JPEGQualityText);
  check(watermarks_, static_cast<int>(c.WatermarkType));
  text(edtWatermarkText, c.WatermarkText);
  text(edtWatermarkFileName, c.WatermarkFileName);
  edtWatermarkHeight->setValue(c.WatermarkHeight);
  edtWatermarkTransparency->setValue(c.WatermarkTransparency);
  check(positions_, static_cast<int>(c.WatermarkPosition));
  edtWatermarkText->setVisible(model_.WatermarkTextVisible());
  pnlWatermarkFileName->setVisible(model_.WatermarkFileNameVisible());
  pnlWatermark->setVisible(model_.WatermarkPanelVisible());

  for (TExportTarget target : {TExportTarget::etFacebook, TExportTarget::etPicasa, TExportTarget::etFlickr}) {
    const ServicePanel& service = services_[static_cast<std::size_t>(target)];
    const TPhotoServicePanel& panel = c.Panel(target);
    // clear() alone would report an empty text, and SetAlbum would pass it to the model before
    // panel.Album is read below, so the chosen album could be lost with each refresh.
    const QSignalBlocker quiet(service.albums);
    service.userName->setText(panel.UserName);
    service.albums->clear();
    service.albums->addItems(panel.Albums);
    // An album that is not in the list gives -1, which leaves nothing selected. An editable list
    // still shows its name through setEditText: with the albums A and B and the stored name C, the
    // box reads C.
    const int index = service.albums->findText(panel.Album);
    service.albums->setCurrentIndex(index);
    if (service.albums->isEditable()) service.albums->setEditText(panel.Album);
  }
}

// The inner braces end the hourglass before the widgets are filled. SelectTarget works on the
// model alone, so ShowModel has to follow for the page, the user name and the albums to change on
// the screen.
void TExportSettingsForm::TargetClick(TExportTarget target) {
  {
    const WaitCursor wait;
    model_.SelectTarget(target);
  }
  ShowModel();
}

void TExportSettingsForm::SignInAgainClick(TExportTarget target) {
  {
    const WaitCursor wait;
    model_.SignInAgain(target);
  }
  ShowModel();
}

// Facebook and Picasa are handed to the model, with the hourglass up meanwhile. For another target
// the form shows the one the model already holds.
void TExportSettingsForm::OpenWith(TExportTarget target) {
  if (target == TExportTarget::etFacebook || target == TExportTarget::etPicasa) {
    const WaitCursor wait;
    model_.Open(target);
  }
  ShowModel();
}

// The single place that ties a TExportControl to its widget; ControlFor searches through it for
// the way back. Null stands for no control, and callers have to expect it.
QWidget* TExportSettingsForm::ControlOf(TExportControl control) const {
  switch (control) {
    case TExportControl::ecOutputDirectory: return edtOutputDirectory;
    case TExportControl::ecFacebookAlbum: return cbbFacebookAlbum;
    case TExportControl::ecPicasaAlbum: return cbbPicasaAlbum;
    case TExportControl::ecFlickrAlbum: return cbbFlickrAlbum;
    case TExportControl::ecPrefix: return edtPrefix;
    case TExportControl::ecSufix: return edtSufix;
    case TExportControl::ecHeight: return edtHeight;
    case TExportControl::ecJPEGQuality: return edtJPEGQuality;
    case TExportControl::ecWatermarkText: return edtWatermarkText;
    case TExportControl::ecWatermarkFileName: return edtWatermarkFileName;
    case TExportControl::ecNone: break;
  }
  return nullptr;
}

// Tries the values from the first to the last control, so this relies on ecOutputDirectory and
// ecWatermarkFileName being the ends of the range. A new control has to lie between them and have
// its case in ControlOf, or its widget comes out as ecNone.
TExportControl TExportSettingsForm::ControlFor(const QObject* widget) const {
  for (int i = static_cast<int>(TExportControl::ecOutputDirectory);
       i <= static_cast<int>(TExportControl::ecWatermarkFileName); ++i)
    if (ControlOf(static_cast<TExportControl>(i)) == widget) return static_cast<TExportControl>(i);
  return TExportControl::ecNone;
}

// Works both ways: with an error it marks the control, without one it wipes the old mark and hides
// the label, which is how eventFilter uses it. The colour is first taken off all the boxes, so no
// more than one is marked at a time.
void TExportSettingsForm::ShowError() {
  const TValidationResult& error = model_.LastError();
  for (QLineEdit* box : {edtOutputDirectory, edtPrefix, edtSufix, edtHeight, edtJPEGQuality, edtWatermarkText,
                         edtWatermarkFileName})
    box->setStyleSheet(QString());
  lblError->setVisible(error.ErrorExists);
  lblError->setText(error.ErrorMessage);
  if (!error.ErrorExists) return;
  QWidget* control = ControlOf(error.ControlWithWrongvalue);
  if (!control) return;
  // An album list is no QLineEdit, so it gets the focus but not the colour.
  if (auto* box = qobject_cast<QLineEdit*>(control)) box->setStyleSheet(ErrorStyle());
  control->setFocus(Qt::OtherFocusReason);
}

void TExportSettingsForm::btnOKClick() {
  // ShowError reads the model's LastError and not the result returned here, so Validate has to run
  // first.
  if (model_.Validate().ErrorExists) {
    ShowError();
    return;
  }
  accept();
}

bool TExportSettingsForm::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::KeyPress && (watched == edtHeight || watched == edtJPEGQuality)) {
    const auto* key = static_cast<QKeyEvent*>(event);
    // Paste and Cut are tested by themselves because a shortcut such as Shift+Insert carries no
    // text and would pass the next test. Arrow keys, Home and End have no text either and still
    // move the cursor. Returning true keeps the key from the box.
    if (key->matches(QKeySequence::Paste) || key->matches(QKeySequence::Cut)) return true;
    // Keys that type something: only digits and Backspace.
    if (!key->text().isEmpty() && !IsDigitKey(*key) && key->key() != Qt::Key_Backspace) return true;
  } else if (event->type() == QEvent::FocusOut) {
    // A true answer means that the shown error has to be drawn again from the model. The event
    // then goes on, so the box still does its own work on losing the focus.
    if (model_.ControlLostFocus(ControlFor(watched))) ShowError();
  }
  return QDialog::eventFilter(watched, event);
}

void TExportSettingsForm::BrowseOutputDirectory() {
  // Cancelling gives an empty string, which leaves the old directory in place. A chosen one
  // reaches the model through the textChanged handler, so nothing more is stored here.
  const QString folder = QFileDialog::getExistingDirectory(this, QString(), edtOutputDirectory->text());
  if (!folder.isEmpty()) edtOutputDirectory->setText(folder);
}

void TExportSettingsForm::BrowseWatermarkFile() {
  const QString file = QFileDialog::getOpenFileName(this, QString(), edtWatermarkFileName->text(),
                                                    QStringLiteral("PNG (*.png)"));
  if (!file.isEmpty()) edtWatermarkFileName->setText(file);
}

void TExportSettingsForm::PlaceOver(QWidget* owner) {
  QRect area;
  // The owner may be a child widget, so its window is asked; that geometry is in screen
  // coordinates, as this top-level form needs. With neither owner nor screen the area stays
  // invalid and the form keeps its size.
  if (owner) area = owner->window()->geometry();
  else if (const QScreen* screen = QGuiApplication::primaryScreen()) area = screen->availableGeometry();
  if (area.isValid()) setGeometry(area);
}

TExportSettings TExportSettingsForm::GetSettings(TExportTarget ExportTarget, const TExportDialogHost& host) {
  try {
    // Declared before the form, so that it is destroyed after it: the form's model is built on a
    // reference to these settings.
    std::unique_ptr<TQVSettings> own;
    if (!host.settings) own = std::make_unique<TQVSettings>();
    TQVSettings& settings = host.settings ? *host.settings : *own;
    TExportSettingsForm form(settings, host.accounts, host.owner);
    form.PlaceOver(host.owner);
    form.OpenWith(ExportTarget);
    // Blocks until the dialog closes. Finish is called for OK and for Cancel alike and learns from
    // the flag which it was.
    const bool ok = form.exec() == QDialog::Accepted;
    return form.Model().Finish(ok);
  } catch (const std::exception& e) {
    // A std::exception from building the form, signing in or finishing ends here, so the caller
    // gets a result like that of a cancelled dialog.
    LogLine(std::string("The export dialog failed: ") + e.what());
  }
  return TExportSettings{};  // cancelled
}

}  // namespace quintaro
