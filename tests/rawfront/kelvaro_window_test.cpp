/*
 * The main window is driven here through its public methods, with a fake dcraw and prompts that
 * answer at once. FormCreate checks the file names and schedules a development; the event loop
 * then has to run until the timer has fired and the runs have ended. Blend controls only recompose
 * the loaded pictures, while development controls start dcraw again. btnCloseClick, the "Done"
 * button, writes the JPEG at full size and closes the window unless the output name is refused.
 * The tests share one fixture, which owns the folders, the prompts and the window.
 */
#include "rawfront/kelvaro_window.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QAbstractButton>
#include <QElapsedTimer>
#include <QGroupBox>
#include <QLabel>
#include <QThread>

#include <cmath>

#include "filmroll/qt_application.h"
#include "kelvaro_fixtures.h"
#include "platform/histogram.h"
#include "platform/registry.h"
#include "raw_test_files.h"
#include "rawfront/histogram_view.h"
#include "rawfront/picture_view.h"
#include "services/dictionary/translation_dictionary.h"

namespace quintaro {
namespace {

namespace fs = std::filesystem;
using testing_support::Brightnesses;
using testing_support::FolderEntries;
using testing_support::KelvaroHome;

// Stands in for the dialogs, which would block a test. It returns prepared answers, counts the
// questions and collects the error texts. An answer left empty acts like a cancelled dialog.
class AnsweringPrompts : public TKelvaroPrompts {
 public:
  QString rawAnswer, jpegAnswer, jpegProposed;
  int rawQuestions = 0, jpegQuestions = 0;
  std::vector<QString> errors;
  QString OpenRawFileName(QWidget*, const QString&) override {
    ++rawQuestions;
    return rawAnswer;
  }
  QString SaveJpegFileName(QWidget*, const QString&, const QString& proposed) override {
    ++jpegQuestions;
    jpegProposed = proposed;
    return jpegAnswer;
  }
  void ShowError(QWidget*, const QString&, const QString& text) override { errors.push_back(text); }
};

// Runs the event loop until the condition holds or the limit has passed. Timers and finished jobs
// reach the window only while events are processed, so a plain sleep would not do. The condition
// is asked once more at the end, and the result says whether it was met.
bool SpinUntil(const std::function<bool()>& done, int limitMs = 15000) {
  QElapsedTimer clock;
  clock.start();
  while (!done() && clock.elapsed() < limitMs) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    QThread::msleep(1);
  }
  return done();
}

// Members are destroyed in reverse order, so the window goes first, while the folders, the
// environment and the fake dcraw in "home" still exist. Keep the window last and "home" first.
struct WindowFixture {
  KelvaroHome home{90, 60};
  std::shared_ptr<AnsweringPrompts> prompts = std::make_shared<AnsweringPrompts>();
  std::shared_ptr<TranslationDictionary> dictionary;
  std::unique_ptr<TKelvaroMain> window;

  WindowFixture() {
    testing_support::Application();
    dictionary = std::make_shared<TranslationDictionary>(QStringLiteral("Kelvaro"));
  }
  // The window of that command line, shown.
  TKelvaroMain& Open(const QStringList& arguments) {
    // Destroys the previous window first; otherwise the new one would be built while the old one
    // still existed.
    window.reset();
    window = std::make_unique<TKelvaroMain>(dictionary, ParseKelvaroCommandLine(arguments), prompts);
    window->resize(700, 400);
    window->show();
    return *window;
  }
  QString Raw() const { return Name(home.raw); }
  static QString Name(const fs::path& path) { return QString::fromStdString(path.string()); }
  // Both states are asked because a development is first pending on the timer and then running.
  // With nothing scheduled it returns true at once, so call it only after something has requested
  // a development.
  bool Developed() {
    return SpinUntil([&] { return !window->DevelopmentPending() && !window->Developing(); });
  }
};

TEST(KelvaroWindow, DevelopsHalfASecondAfterStartAndShowsTheBlendAtTheViewsHeight) {
  WindowFixture f;
  f.Open({f.Raw()});
  ASSERT_TRUE(f.window->FormCreate());
  EXPECT_TRUE(f.window->DevelopmentPending());
  // The delay has only begun, and no events have been processed since, so dcraw cannot have run
  // yet.
  EXPECT_TRUE(f.home.dcraw.Calls().empty());
  ASSERT_TRUE(f.Developed());
  EXPECT_TRUE(f.prompts->errors.empty());
  // The first brightness of 2 doubles from run to run: 2, 4 and 8.
  EXPECT_EQ(Brightnesses(f.home.dcraw.Calls()), (std::vector<std::string>{"2", "4", "8"}));
  const int height = f.window->View()->FitHeight();
  EXPECT_EQ(f.window->Developments().Low.Height(), height);
  EXPECT_EQ(f.window->ShownPicture().Height(), height);
  // The width follows the 90 x 60 picture: a height of 300 would give 450.
  EXPECT_EQ(f.window->ShownPicture().Width(), static_cast<int>(std::nearbyint(90.0 * height / 60)));
  EXPECT_EQ(f.window->View()->Picture().height(), height);
  EXPECT_EQ(f.window->HistogramView()->Counts(), ComputeHistogram(f.window->ShownPicture()));
  EXPECT_EQ(f.window->WorkFolder().parent_path(), f.home.CacheFolder());
  EXPECT_EQ(FolderEntries(f.home.photos), (std::vector<std::string>{"a b.nef"}));
}

TEST(KelvaroWindow, BlendControlsRecomposeWithoutDcraw) {
  WindowFixture f;
  f.Open({f.Raw()});
  ASSERT_TRUE(f.window->FormCreate());
  ASSERT_TRUE(f.Developed());
  const Bitmap before = f.window->ShownPicture();
  // Three quick changes, as when a slider is dragged. They only leave a recomposition pending, and
  // the last value is the one that counts.
  for (int recovery : {200, 220, 255}) f.window->SetControl(kControlRows[3], recovery);
  EXPECT_TRUE(f.window->RecompositionPending());
  EXPECT_FALSE(f.window->DevelopmentPending());
  EXPECT_TRUE(f.window->ShownPicture() == before);  // not before 100 ms
  ASSERT_TRUE(SpinUntil([&] { return !f.window->RecompositionPending(); }));
  EXPECT_FALSE(f.window->ShownPicture() == before);
  // Composing the loaded developments with the current state must give the same picture, which
  // shows that the last change was used.
  EXPECT_TRUE(f.window->ShownPicture() == Compose(f.window->Developments(), f.window->State().Blend()));
  // Still the three calls of the first development.
  EXPECT_EQ(f.home.dcraw.Calls().size(), 3u);
}

TEST(KelvaroWindow, AChangeDuringADevelopmentDevelopsOnceMoreAfterIt) {
  WindowFixture f;
  f.Open({f.Raw()});
  // Slows the fake dcraw down, so that the window can be caught while it is developing.
  f.home.dcraw.SetDelay("0.4");
  ASSERT_TRUE(f.window->FormCreate());
  ASSERT_TRUE(SpinUntil([&] { return f.window->Developing(); }));
  f.window->SetControl(kControlRows[2], 5);  // brightness
  f.window->Develop();                        // the timer firing while dcraw runs
  f.window->Develop();
  EXPECT_TRUE(f.window->Developing());
  ASSERT_TRUE(f.Developed());
  // Six calls, not nine or more: 2, 4, 8 from the first development and 5, 10, 20 from the second.
  // The change and both extra requests together led to one further development. The values are
  // sorted as texts.
  EXPECT_EQ(Brightnesses(f.home.dcraw.Calls()), (std::vector<std::string>{"10", "2", "20", "4", "5", "8"}));
}

TEST(KelvaroWindow, WhileDevelopingTheLastResultStaysUnderABusyCursorWithTheFilesName) {
  WindowFixture f;
  f.Open({f.Raw()});
  ASSERT_TRUE(f.window->FormCreate());
  EXPECT_EQ(f.window->windowTitle(), "Kelvaro - a b.nef");
  ASSERT_TRUE(f.Developed());
  EXPECT_EQ(f.window->StatusText(), "");
  EXPECT_NE(f.window->View()->viewport()->cursor().shape(), Qt::BusyCursor);
  // Copies of the picture and its counts, since the next development will replace what the window
  // holds.
  const Bitmap first = f.window->ShownPicture();
  const Histogram counts = f.window->HistogramView()->Counts();

  f.home.dcraw.SetDelay("0.4");
  f.home.AnswerWithPicture(120, 60);         // the next development is wider
  f.window->SetControl(kControlRows[2], 5);  // brightness: develops again
  ASSERT_TRUE(SpinUntil([&] { return f.window->Developing(); }));
  EXPECT_EQ(f.window->StatusText(), QString::fromUtf8("Developing… a b.nef"));
  EXPECT_EQ(f.window->View()->viewport()->cursor().shape(), Qt::BusyCursor);
  // The old picture and its histogram have to stay until the new development is complete.
  EXPECT_TRUE(f.window->ShownPicture() == first);
  EXPECT_FALSE(f.window->View()->Picture().isNull());
  EXPECT_EQ(f.window->HistogramView()->Counts(), counts);

  ASSERT_TRUE(f.Developed());
  EXPECT_EQ(f.window->StatusText(), "");
  EXPECT_NE(f.window->View()->viewport()->cursor().shape(), Qt::BusyCursor);
  // The new answer is 120 x 60, so at the same height the picture is wider. This proves that the
  // old one was really replaced.
  EXPECT_GT(f.window->ShownPicture().Width(), first.Width());
}

TEST(KelvaroWindow, OnlyAJpegNameIsWritten) {
  WindowFixture f;
  const fs::path png = f.home.photos / "out.png";
  f.Open({f.Raw(), f.Name(png)});
  EXPECT_FALSE(f.window->FormCreate());  // refused before anything develops
  ASSERT_EQ(f.prompts->errors.size(), 1u);
  EXPECT_TRUE(f.prompts->errors[0].contains("JPEG")) << f.prompts->errors[0].toStdString();
  EXPECT_FALSE(f.window->DevelopmentPending());

  // A name from the save dialog: refused, the window stays, and "Done" asks again.
  f.Open({f.Raw()});
  ASSERT_TRUE(f.window->FormCreate());
  ASSERT_TRUE(f.Developed());
  f.prompts->jpegAnswer = f.Name(png);
  f.window->btnCloseClick();
  // One error from the refused command line and one from the dialog; the prompts are shared by
  // both windows.
  EXPECT_EQ(f.prompts->errors.size(), 2u);
  EXPECT_TRUE(f.window->isVisible());
  // The extension is accepted in upper case and kept as it was typed.
  const fs::path jpeg = f.home.photos / "out.JPEG";
  f.prompts->jpegAnswer = f.Name(jpeg);
  f.window->btnCloseClick();
  EXPECT_EQ(f.prompts->jpegQuestions, 2);
  EXPECT_FALSE(f.window->isVisible());
  EXPECT_EQ(ReadPictureSize(jpeg), (PictureSize{90, 60}));
  EXPECT_EQ(FolderEntries(f.home.photos), (std::vector<std::string>{"a b.nef", "out.JPEG"}));
}

TEST(KelvaroWindow, DoneWritesTheJpegAtFullSizeWithTheLatestSettings) {
  WindowFixture f;
  const fs::path jpeg = f.home.photos / "out.jpg";
  f.prompts->rawAnswer = f.Raw();
  // The empty RAW name makes the window ask for one, while the JPEG name is already known.
  f.Open({QString(), f.Name(jpeg)});
  ASSERT_TRUE(f.window->FormCreate());
  EXPECT_EQ(f.prompts->rawQuestions, 1);
  ASSERT_TRUE(f.Developed());
  // The development for 7 is only pending when "Done" is clicked. The click must not save the
  // older pictures, so the calls below include 7, 14 and 28.
  f.window->SetControl(kControlRows[2], 7);  // brightness, then "Done" before the timer
  f.window->btnCloseClick();
  EXPECT_EQ(f.prompts->jpegQuestions, 0);
  EXPECT_TRUE(f.prompts->errors.empty());
  EXPECT_FALSE(f.window->isVisible());
  EXPECT_EQ(Brightnesses(f.home.dcraw.Calls()),
            (std::vector<std::string>{"14", "2", "28", "4", "7", "8"}));
  // The full size of the development, not the height at which the view showed it.
  EXPECT_EQ(ReadPictureSize(jpeg), (PictureSize{90, 60}));
  EXPECT_FALSE(f.window->SaveFailed());
}

TEST(KelvaroWindow, DoneWithoutAJpegNameAsksAndCancellingWritesNothing) {
  WindowFixture f;
  f.Open({f.Raw()});
  ASSERT_TRUE(f.window->FormCreate());
  ASSERT_TRUE(f.Developed());
  // jpegAnswer is still empty, so the dialog counts as cancelled: the window closes and no file is
  // written.
  f.window->btnCloseClick();
  EXPECT_EQ(f.prompts->jpegQuestions, 1);
  EXPECT_EQ(f.prompts->jpegProposed, f.Name(f.home.photos / "a b.jpg"));  // beside the RAW file
  EXPECT_FALSE(f.window->isVisible());
  EXPECT_EQ(FolderEntries(f.home.photos), (std::vector<std::string>{"a b.nef"}));
  f.window->btnCloseClick();  // closed: nothing more happens
  EXPECT_EQ(f.prompts->jpegQuestions, 1);
}

TEST(KelvaroWindow, AFailedDcrawShowsAnErrorNamingTheFileAndWritesNothing) {
  WindowFixture f;
  f.Open({f.Raw(), f.Name(f.home.photos / "out.jpg")});
  // Set before FormCreate, because the first development is scheduled there.
  f.home.dcraw.SetExitCode(1);
  f.home.dcraw.SetError("a b.nef: Cannot decode file\n");
  ASSERT_TRUE(f.window->FormCreate());
  ASSERT_TRUE(SpinUntil([&] { return !f.prompts->errors.empty(); }));
  const QString error = f.prompts->errors.front();
  EXPECT_TRUE(error.contains(WindowFixture::Name(f.home.raw))) << error.toStdString();
  EXPECT_TRUE(error.contains("Cannot decode file")) << error.toStdString();
  EXPECT_TRUE(f.window->ShownPicture().Empty());
  f.window->btnCloseClick();
  // "Done" cannot save without a picture. It reports a second error, and SaveFailed keeps the
  // outcome after the click.
  EXPECT_TRUE(f.window->SaveFailed());
  EXPECT_EQ(f.prompts->errors.size(), 2u);
  EXPECT_EQ(FolderEntries(f.home.photos), (std::vector<std::string>{"a b.nef"}));
}

TEST(KelvaroWindow, NoRawFileChosenEndsAtOnceWithoutAWorkFolder) {
  WindowFixture f;
  f.Open({});
  EXPECT_FALSE(f.window->FormCreate());
  EXPECT_EQ(f.prompts->rawQuestions, 1);
  EXPECT_FALSE(f.window->DevelopmentPending());
  // The cache folder may be absent or empty; only a work folder inside it would be wrong.
  EXPECT_FALSE(fs::exists(f.home.CacheFolder()) && !fs::is_empty(f.home.CacheFolder()));

  WindowFixture missing;
  missing.Open({missing.Name(missing.home.photos / "gone.nef")});
  EXPECT_FALSE(missing.window->FormCreate());
  ASSERT_EQ(missing.prompts->errors.size(), 1u);
  EXPECT_TRUE(missing.prompts->errors[0].contains("gone.nef"));
}

TEST(KelvaroWindow, ZoomShowsTheFullSizeAndTheWorkFolderIsDeletedAtTheEnd) {
  WindowFixture f;
  f.Open({f.Raw()});
  ASSERT_TRUE(f.window->FormCreate());
  ASSERT_TRUE(f.Developed());
  f.window->actZoomChangeExecute();
  EXPECT_FALSE(f.window->FitToForm());
  // 90 is the width of the whole picture, so the zoomed view shows the development unscaled.
  EXPECT_EQ(f.window->ShownPicture().Width(), 90);
  // Changing the zoom loads the existing TIFF files at another size and does not call dcraw again.
  EXPECT_EQ(f.home.dcraw.Calls().size(), 3u);
  f.window->actZoomChangeExecute();
  EXPECT_EQ(f.window->ShownPicture().Height(), f.window->View()->FitHeight());
  // The path is copied because the window is gone by the time it is checked.
  const fs::path work = f.window->WorkFolder();
  f.window.reset();
  EXPECT_FALSE(fs::exists(work));
  EXPECT_FALSE(fs::exists(f.home.Trash()));
}

TEST(KelvaroWindow, DebiansDcrawDevelopsADngThroughTheWindow) {
  if (!fs::exists("/usr/bin/dcraw")) GTEST_SKIP() << "dcraw is not installed";
  WindowFixture f;
  // Overrides the fake dcraw of the fixture and has to happen before the development starts.
  TQVSettings().WriteTextSetting(TextSettingId::DcrawPath, "/usr/bin/dcraw");
  const fs::path raw = f.home.photos / "in.dng", jpeg = f.home.photos / "out.jpg";
  testing_support::WriteDngOfPicture(raw, testing_support::RampPicture(96, 64));
  f.Open({f.Name(raw), f.Name(jpeg)});
  ASSERT_TRUE(f.window->FormCreate());
  ASSERT_TRUE(f.Developed());
  // The message after << is evaluated only when the expectation fails, so front() is not called on
  // an empty list.
  EXPECT_TRUE(f.prompts->errors.empty()) << f.prompts->errors.front().toStdString();
  EXPECT_FALSE(f.window->ShownPicture().Empty());
  f.window->btnCloseClick();
  EXPECT_EQ(ReadPictureSize(jpeg), (PictureSize{96, 64}));
}

TEST(KelvaroWindow, EveryTextIsTranslated) {
  WindowFixture f;
  RegistryKey("Software\\Tarvolt\\Kelvaro").WriteDword("LanguageID", 1);
  // The fixture has already built a dictionary, before the language was stored. This new one is
  // created after the setting and must be in place before Open hands it to the window.
  f.dictionary = std::make_shared<TranslationDictionary>(
      QStringLiteral("Kelvaro"), DictionaryFolders{QUINTARO_BIN_DIR, f.home.home.data()},
      std::make_shared<SystemKeyboardLanguages>());
  f.Open({f.Raw()});
  QStringList texts;
  for (const QAbstractButton* button : f.window->findChildren<QAbstractButton*>()) texts << button->text();
  for (const QLabel* label : f.window->findChildren<QLabel*>()) texts << label->text();
  for (const QGroupBox* group : f.window->findChildren<QGroupBox*>()) texts << group->title();
  for (const char* polish : {"Gotowe", "Balans bieli", "Z aparatu", "Tylko cienie", "Jasność", "Odszumianie",
                             "Zmień tryb powiększenia", "Usuń fioletową poświatę", "Doświetlenie cieni"})
    EXPECT_TRUE(texts.contains(QString::fromUtf8(polish))) << polish;
  // The captions in the table are the untranslated texts. Finding one in the window would mean
  // that it was shown without being looked up.
  for (const TControlRow& row : kControlRows) EXPECT_FALSE(texts.contains(row.caption)) << row.caption;

  f.home.dcraw.SetExitCode(1);
  // Error messages are built later than the controls, so a failing dcraw is used to check that
  // they are translated too.
  ASSERT_TRUE(f.window->FormCreate());
  ASSERT_TRUE(SpinUntil([&] { return !f.prompts->errors.empty(); }));
  EXPECT_TRUE(f.prompts->errors[0].startsWith(QString::fromUtf8("Nie udało się wywołać"))) << f.prompts->errors[0].toStdString();
}

}  // namespace
}  // namespace quintaro
