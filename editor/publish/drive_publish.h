#pragma once
// The OneDrive publish command: the current picture, rendered with the working record at
// 1200 pixels and JPEG quality 95 by an engine of its own (never the screen engine) into the
// temporary folder under the name of the engine's current source file, goes into the user's
// pictures folder on the drive.
//
// The render, the sign-in with kept or renewed tokens and the upload run off the UI thread;
// the browser sign-in is started on the UI thread and ends later, so a command that finds
// nobody signed in only starts it and the next command uploads. The wait cursor is shown
// while the command runs and restored on every path; a second command meanwhile does nothing.

#include <QString>

#include <exception>
#include <filesystem>
#include <functional>
#include <memory>

#include "engine/params_record.h"
#include "services/photo_services/photo_service.h"

namespace quintaro {

inline constexpr int kDrivePictureHeight = 1200;
inline constexpr int kDrivePictureQuality = 95;

enum class TDrivePublishOutcome { Uploaded, SigningIn, NoFolder, Failed, NotConfigured };

struct TDrivePublishCalls {
  std::shared_ptr<TPhotoService> drive;  // null: not configured
  // Renders `source` with `record` into `target` at `height` pixels and `quality`; a new
  // engine when left out.
  std::function<void(const std::filesystem::path& source, const TLomoProcessorParamsV2& record,
                     const std::filesystem::path& target, int height, int quality)>
      render;
  // Where the rendered picture is written; the program's temporary folder when empty.
  std::filesystem::path temporaryFolder;
  // Runs `work` off the UI thread, then `finished` on the UI thread with the work's failure
  // (or null); TThreadRuner::Run when left out.
  std::function<void(std::function<void()> work, std::function<void(std::exception_ptr)> finished)> runInBackground;
  std::function<void(const QString&)> showInformation;
  std::function<void(bool on)> setWaitCursor;
  // The dictionary; TranslateText when left out.
  std::function<QString(const QString&)> translate;
  // After each command, on the UI thread (tests).
  std::function<void(TDrivePublishOutcome)> finished;
};

class TDrivePublish {
 public:
  explicit TDrivePublish(TDrivePublishCalls calls);
  ~TDrivePublish();
  TDrivePublish(const TDrivePublish&) = delete;
  TDrivePublish& operator=(const TDrivePublish&) = delete;

  // actPublishOnSkyDrive. `currentSource` is the screen engine's current source file (the
  // working file or its prepared copy).
  void Publish(const std::filesystem::path& currentSource, const TLomoProcessorParamsV2& record);
  bool Busy() const { return busy_; }

 private:
  struct Run;
  static void Work(Run& run);
  void Finish(Run& run, std::exception_ptr failure);
  QString Translated(const QString& text) const;
  void Show(const QString& text) const;

  TDrivePublishCalls calls_;
  bool busy_ = false;
  std::shared_ptr<bool> alive_;
};

}  // namespace quintaro
