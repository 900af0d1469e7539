/*
 * Renders a copy of the picture and uploads it, in three stages. Publish checks the command and
 * gathers its inputs into a shared Run, Work renders and uploads in the background using only that
 * Run, and Finish turns the outcome into messages and ends the busy state. A worker failure
 * travels as an exception_ptr, while a missing sign-in travels as an outcome, since the browser
 * step has to wait for Finish.
 */
#include "editor/publish/drive_publish.h"

#include "engine/lomo_processor.h"
#include "engine/thread_runner.h"
#include "platform/log.h"
#include "services/files/file_operations.h"
#include "services/photo_services/photo_choices.h"
#include "services/dictionary/translation_dictionary.h"

namespace quintaro {

namespace fs = std::filesystem;

namespace {

// The height the render's own engine rests at between saves (never shown).
constexpr int kRestingHeight = 16;

void RenderWithOwnEngine(const fs::path& source, const TLomoProcessorParamsV2& record, const fs::path& target,
                         int height, int quality) {
  TLomoProcessor engine;
  engine.SetUseOwnIEBitmapArray(true);
  engine.SetSavesOnly(true);
  engine.SetResultImageHeight(kRestingHeight);
  engine.SetBaseImageFileName(source);
  engine.SetForceFullReload();
  engine.SaveAs(target, record, height, quality);
}

}  // namespace

// One command's inputs and result; the worker touches nothing else.
struct TDrivePublish::Run {
  std::shared_ptr<TPhotoService> drive;
  decltype(TDrivePublishCalls::render) render;
  fs::path source, target;
  TLomoProcessorParamsV2 record;
  QString translatedPictures;
  TDrivePublishOutcome outcome = TDrivePublishOutcome::Failed;
};

TDrivePublish::TDrivePublish(TDrivePublishCalls calls)
    : calls_(std::move(calls)), alive_(std::make_shared<bool>(true)) {
  if (!calls_.render) calls_.render = RenderWithOwnEngine;
  if (!calls_.runInBackground)
    calls_.runInBackground = [](std::function<void()> work, std::function<void(std::exception_ptr)> finished) {
      TThreadRuner::Run(std::move(work), std::move(finished));
    };
}

// A run in progress is neither cancelled nor waited for here. Its Run stays alive through the
// lambdas that hold it, and the completion sees false and skips Finish.
TDrivePublish::~TDrivePublish() { *alive_ = false; }

QString TDrivePublish::Translated(const QString& text) const {
  return calls_.translate ? calls_.translate(text) : TranslateText(text);
}

void TDrivePublish::Show(const QString& text) const {
  if (calls_.showInformation) calls_.showInformation(text);
}

void TDrivePublish::Publish(const fs::path& currentSource, const TLomoProcessorParamsV2& record) {
  if (busy_ || currentSource.empty()) return;
  if (!calls_.drive || !calls_.drive->Configured()) {
    Show(Translated(QStringLiteral("OneDrive is not configured.")));
    if (calls_.finished) calls_.finished(TDrivePublishOutcome::NotConfigured);
    return;
  }
  auto run = std::make_shared<Run>();
  run->drive = calls_.drive;
  run->render = calls_.render;
  run->source = currentSource;
  const fs::path folder = calls_.temporaryFolder.empty() ? TFileOperations::GetTemp() : calls_.temporaryFolder;
  // Only the file name is taken over: a source /photos/a.jpg is rendered to a.jpg in the temporary
  // folder.
  run->target = folder / currentSource.filename();
  run->record = record;
  // Translated before the worker starts, because Work is static and cannot reach calls_ or its
  // translate function.
  run->translatedPictures = Translated(QStringLiteral("Pictures"));
  busy_ = true;
  if (calls_.setWaitCursor) calls_.setWaitCursor(true);
  // The work lambda holds run but not this, so it does not depend on this object's lifetime; the
  // completion reads alive before it touches this.
  calls_.runInBackground([run] { Work(*run); },
                         [this, alive = alive_, run](std::exception_ptr failure) {
                           if (*alive) Finish(*run, failure);
                         });
}

void TDrivePublish::Work(Run& run) {
  std::error_code ec;
  fs::create_directories(run.target.parent_path(), ec);
  run.render(run.source, run.record, run.target, kDrivePictureHeight, kDrivePictureQuality);
  TPhotoService& drive = *run.drive;
  // Taken only after the render, so a slow render does not keep other users of the service
  // waiting. It is then held until Work returns, which covers the tokens, the folder list and the
  // upload.
  auto lock = drive.Lock();
  drive.LoadTokens();
  if (!drive.TestTokens() && !drive.RefreshAccess()) {
    // The browser sign-in belongs to the UI thread: Finish starts it.
    run.outcome = TDrivePublishOutcome::SigningIn;
    return;
  }
  // Reached only with tokens that passed the test or were just renewed, so they are kept even if a
  // later drive call fails.
  drive.SaveTokens();
  const std::vector<TDriveFolder> folders = drive.GetDriveInfo();
  // The choice is an index into folders, so the list must stay unchanged until the upload.
  const auto chosen = ChooseDriveFolder(folders, run.translatedPictures);
  if (!chosen) {
    run.outcome = TDrivePublishOutcome::NoFolder;
    return;
  }
  drive.Upload(folders[*chosen], QString::fromStdString(run.target.string()));
  run.outcome = TDrivePublishOutcome::Uploaded;
}

void TDrivePublish::Finish(Run& run, std::exception_ptr failure) {
  if (failure) {
    run.outcome = TDrivePublishOutcome::Failed;
    try {
      std::rethrow_exception(failure);
    } catch (const std::exception& error) {
      LogLine(std::string("Sending the picture to OneDrive failed: ") + error.what());
    } catch (...) {
      LogLine("Sending the picture to OneDrive failed");
    }
  }
  switch (run.outcome) {
    case TDrivePublishOutcome::Uploaded:
      Show(Translated(QStringLiteral("Image has been sent to your SkyDrive account")));
      break;
    case TDrivePublishOutcome::SigningIn:
      // Nothing is shown: the command is run again once the sign-in in the browser is done.
      try {
        // The lock is taken anew, since Work released its own on return. A std::exception here
        // changes the outcome to Failed, so the finished callback does not report SigningIn.
        auto lock = run.drive->Lock();
        run.drive->DoAuth();
        run.drive->SaveTokens();
      } catch (const std::exception& error) {
        run.outcome = TDrivePublishOutcome::Failed;
        LogLine(std::string("Signing in to OneDrive failed: ") + error.what());
        Show(Translated(QStringLiteral("The sign-in to OneDrive failed.")));
      }
      break;
    case TDrivePublishOutcome::NoFolder:
      Show(Translated(QStringLiteral("Your SkyDrive account has no folder to put the image in")));
      break;
    case TDrivePublishOutcome::Failed:
      Show(Translated(QStringLiteral("The image could not be sent to your SkyDrive account")));
      break;
    case TDrivePublishOutcome::NotConfigured: break;
  }
  // Cleared before the finished callback, so a handler that calls Publish again is not turned away
  // as busy.
  busy_ = false;
  if (calls_.setWaitCursor) calls_.setWaitCursor(false);
  if (calls_.finished) calls_.finished(run.outcome);
}

}  // namespace quintaro
