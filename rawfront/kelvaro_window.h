#pragma once
// The front end's window: the picture to the right of a narrow panel with the histogram,
// the white balance, the development and blend controls, the zoom button and "Done".
// Changes of the development controls start dcraw 500 ms after the last one; changes of
// the blend recompose the loaded developments 100 ms after the last one. Developments run
// while the window stays live and end with their processes; one runs at a time, and a
// change made meanwhile develops once more after it, and the last result stays shown (with
// a busy cursor and "Developing…" over it) until the new one is ready.
// "Done" writes the JPEG at full size.

#include <QDialog>
#include <QTimer>

#include <filesystem>
#include <memory>
#include <optional>
#include <vector>

#include "rawfront/command_line.h"
#include "rawfront/development_job.h"
#include "rawfront/exposure_blend.h"
#include "rawfront/kelvaro_controls.h"
#include "rawfront/kelvaro_prompts.h"
#include "rawfront/work_folder.h"

class QAbstractButton;
class QPushButton;
class QRadioButton;
class QLabel;

namespace quintaro {

class TranslationDictionary;
class TfrmTranslations;
class THistogramView;
class TPictureView;

class TKelvaroMain : public QDialog {
 public:
  TKelvaroMain(std::shared_ptr<TranslationDictionary> dictionary, TKelvaroCommandLine commandLine,
               std::shared_ptr<TKelvaroPrompts> prompts, QWidget* parent = nullptr);
  // FormDestroy: stops dcraw, then the work folder is deleted.
  ~TKelvaroMain() override;

  // Takes the RAW file (asking when the command line has none), creates the work folder
  // and starts the development timer. False when there is nothing to develop (the dialog
  // was cancelled, the file is missing, no work folder): the program then ends.
  bool FormCreate();

  // The development timer's work: starts dcraw unless a development runs (then it is
  // done once more when that one ends).
  void Develop();
  // Blends the loaded developments again and shows the result.
  void QuickRecompose();
  void RestartQuickChange();
  // "Done".
  void btnCloseClick();
  // Space: fitted picture or full size.
  void actZoomChangeExecute();
  // Ctrl+T.
  void actShowTranslationsExecute();

  // For tests and the program body.
  TKelvaroState& State() { return state_; }
  void SetControl(const TControlRow& row, int value);
  void SetWhiteBalance(TWhiteBalance whiteBalance);
  bool Developing() const { return job_ && !job_done_; }
  bool DevelopmentPending() const { return development_timer_.isActive() || redevelop_; }
  bool RecompositionPending() const { return quick_timer_.isActive(); }
  const TDevelopments& Developments() const { return developments_; }
  const Bitmap& ShownPicture() const { return picture_; }
  const std::filesystem::path& WorkFolder() const;
  bool FitToForm() const { return fit_to_form_; }
  // "Done" could not write the JPEG.
  bool SaveFailed() const { return save_failed_; }
  TPictureView* View() const { return view_; }
  THistogramView* HistogramView() const { return histogram_; }
  // "Developing…" and the file's name while dcraw works, else empty.
  QString StatusText() const;

 protected:
  void reject() override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void BuildPanel();
  void ControlChanged(std::optional<TControlChange> change);
  void StartJob();
  void CheckJob();
  void JobEnded();
  bool LoadFinishedDevelopments(std::optional<int> fitHeight);
  std::optional<int> FitHeight() const;
  bool WriteJpeg();
  void StopEverything();
  void ShowDeveloping(bool developing);
  void SetBusy(bool busy);
  QString RawName() const;
  void ShowError(const QString& what, const QString& file, const std::string& detail);
  QString Tr(const char* text) const;

  std::shared_ptr<TranslationDictionary> dictionary_;
  TKelvaroCommandLine command_line_;
  std::shared_ptr<TKelvaroPrompts> prompts_;
  std::filesystem::path dcraw_program_;

  TKelvaroState state_;
  bool fit_to_form_ = true;
  TDevelopments developments_;
  Bitmap picture_;

  std::unique_ptr<TWorkFolder> work_folder_;
  std::unique_ptr<TDevelopmentJob> job_;  // the last one started; freed before the work folder
  bool job_done_ = false;
  bool job_succeeded_ = false;
  bool redevelop_ = false;
  bool closing_ = false;
  bool busy_ = false;
  bool save_failed_ = false;

  QTimer development_timer_;
  QTimer quick_timer_;
  QTimer job_timer_;

  TPictureView* view_;
  THistogramView* histogram_;
  std::vector<QRadioButton*> white_balance_buttons_;
  std::vector<QWidget*> control_widgets_;  // per kControlRows row
  TfrmTranslations* translations_;
};

}  // namespace quintaro
