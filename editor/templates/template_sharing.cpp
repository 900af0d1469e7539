/*
 * Shares one template as a chain of steps joined by the service's replies. ShareTemplate reads the
 * file and asks whether its MD5 is known, Checked shows the dialog, renders both pictures and
 * uploads, and Uploaded reports the reply. The Run object carries the inputs from the first step
 * to the second. Once a share is busy, its finished and failed paths go through End, which
 * restores the cursor and allows the next share.
 */
#include "editor/templates/template_sharing.h"

#include <exception>

#include "engine/lomo_processor.h"
#include "platform/atomic_file.h"
#include "platform/log.h"
#include "services/files/file_operations.h"
#include "services/dictionary/translation_dictionary.h"
#include "services/web/web_service_setup.h"

namespace quintaro {

namespace fs = std::filesystem;

namespace {

QByteArray FileBytes(const fs::path& file, qint64 limit) {
  const std::string bytes = ReadWholeFile(file, static_cast<std::uintmax_t>(limit));
  return QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size()));
}

// What the service answered, as one short line for the information line.
QString ShortLine(const QString& text) {
  const QString line = text.simplified();
  return line.size() > 200 ? line.left(200) + QStringLiteral("...") : line;
}

}  // namespace

// What must outlast ShareTemplate: the caller's inputs are copied in, and the pending callback
// shares ownership until its reply arrives.
struct TTemplateSharing::Run {
  TShareTemplateInputs inputs;
  QString md5;
  QByteArray templateBytes;  // read before anything is asked: a file too large ends the share at once
};

TTemplateSharing::TTemplateSharing(TTemplateSharingCalls calls) : calls_(std::move(calls)) {}

// Callbacks hold their own reference to the flag, so a reply arriving after destruction reads
// false and returns before it uses any member.
TTemplateSharing::~TTemplateSharing() {
  *alive_ = false;
  WaitCursor(false);
}

QString TTemplateSharing::Translated(const QString& text) const {
  return calls_.translate ? calls_.translate(text) : TranslateText(text);
}

void TTemplateSharing::ShareTemplate(const TShareTemplateInputs& inputs) {
  if (busy_) return;
  // Tested before the configuration, so an offline program ends silently even when the service is
  // not set up.
  if (calls_.isInternetConnected && !calls_.isInternetConnected()) return;
  if (!calls_.configured) {
    if (calls_.showInformation)
      calls_.showInformation(Translated(QString::fromUtf8(kWebServiceNotConfiguredMessage.data(),
                                                         static_cast<qsizetype>(kWebServiceNotConfiguredMessage.size()))));
    return;
  }
  SetBusy(true);
  auto run = std::make_shared<Run>();
  run->inputs = inputs;
  try {
    run->templateBytes = FileBytes(inputs.templateFile, TWebLimits{}.templateCap);
    run->md5 = TFileOperations::MD5(inputs.templateFile);
  } catch (const std::exception& error) {
    // Busy is already set here, so leaving without Fail would keep the command disabled; Fail
    // clears it through End.
    return Fail(error.what());
  }
  WaitCursor(true);
  calls_.service->TemplateExists(run->md5, [this, alive = alive_, run](TWebResult<bool> answer) {
    if (!*alive) return;
    if (!answer.ok()) return Fail(answer.error.toStdString());
    Checked(run, *answer.value);
  });
}

void TTemplateSharing::Checked(std::shared_ptr<Run> run, bool exists) {
  // Off before both branches, since the information and the dialog below wait for the user, not
  // for the program.
  WaitCursor(false);
  if (exists) {
    if (calls_.showInformation)
      calls_.showInformation(Translated(QStringLiteral("That template has already been uploaded to")) +
                             QLatin1Char(' ') + calls_.siteHost + QLatin1Char(' ') +
                             Translated(QStringLiteral("by you or other user.")));
    return End();
  }
  const TShareTemplateInputs& in = run->inputs;
  TUploadTemplate upload;
  try {
    const TTemplateSendingData data = calls_.askSendingData(in.currentImageFile, in.workingRecord);
    // Declining in the dialog is no failure: the share ends without a message or a log line.
    if (!data.AllowTemplateSend) return End();
    // Stays on through rendering and upload, until Uploaded or Fail turns it off.
    WaitCursor(true);
    const fs::path folder =
        calls_.programDataFolder.empty() ? TFileOperations::GetProgramDataDirectory() : calls_.programDataFolder;
    const fs::path before = folder / kSharedBeforeName, after = folder / kSharedAfterName;
    {
      // The enclosing block frees the engine before the pictures are read back and the upload
      // starts.
      std::unique_ptr<TLomoProcessor> engine =
          calls_.newEngine ? calls_.newEngine() : std::make_unique<TLomoProcessor>();
      engine->PrepairImage(fs::path(data.FileName.toStdString()));
      // The picture is prepared once and saved twice: the working record gives the after picture,
      // the reset record the before one.
      engine->SaveAs(after, in.workingRecord, kSharedPictureHeight, kSharedPictureQuality);
      engine->SaveAs(before, in.zeroParams, kSharedPictureHeight, kSharedPictureQuality);
    }
    upload.User = data.User;
    upload.Password = data.Password;
    upload.BeforeJpg = FileBytes(before, TWebLimits{}.pictureCap);
    upload.AfterJpg = FileBytes(after, TWebLimits{}.pictureCap);
    // The bytes read at the start are sent, so a change to the file while the dialog was open does
    // not reach the upload.
    upload.TemplateFile = run->templateBytes;
    upload.TemplateName = QString::fromStdString(in.templateFile.filename().string());
    upload.FilesMD5 = run->md5;
    upload.Keywords = data.Keywords;
    upload.Photographer = data.Photographer;
    upload.PhotoLink = data.PhotoLink;
  } catch (const std::exception& error) {
    return Fail(error.what());
  }
  calls_.service->UploadTemplate(upload, [this, alive = alive_](TWebResult<QString> answer) {
    if (!*alive) return;
    if (!answer.ok()) return Fail(answer.error.toStdString());
    Uploaded(*answer.value);
  });
}

void TTemplateSharing::Uploaded(const QString& reply) {
  WaitCursor(false);
  if (calls_.showInformation) {
    // Only the exact reply "OK" counts as success. Any other text is shown as the service's
    // answer, cut by ShortLine: 250 characters become the first 200 and "...".
    calls_.showInformation(reply == QStringLiteral("OK") ? Translated(QStringLiteral("Template has been uploaded."))
                                                         : Translated(ShortLine(reply)));
  }
  End();
}

void TTemplateSharing::Fail(const std::string& why) {
  LogLine("Share template: " + why);
  // The client's texts name the step and never carry the password.
  if (calls_.showInformation)
    calls_.showInformation(Translated(QStringLiteral("The template could not be shared:")) + QLatin1Char(' ') +
                           ShortLine(QString::fromStdString(why)));
  End();
}

// May be called with the cursor already off, as after a declined dialog, because both setters
// ignore a state that has not changed.
void TTemplateSharing::End() {
  WaitCursor(false);
  SetBusy(false);
}

void TTemplateSharing::SetBusy(bool busy) {
  if (busy == busy_) return;
  busy_ = busy;
  if (calls_.busyChanged) calls_.busyChanged(busy);
}

// The host hears only real changes, so its on and off calls strictly alternate; a host that stacks
// cursors stays balanced even when Uploaded and then End both turn it off.
void TTemplateSharing::WaitCursor(bool on) {
  if (on == wait_cursor_) return;
  wait_cursor_ = on;
  if (calls_.setWaitCursor) calls_.setWaitCursor(on);
}

}  // namespace quintaro
