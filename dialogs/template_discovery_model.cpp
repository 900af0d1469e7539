/*
 * Fetches a shared template as a chain of callbacks: the service's answer, then the before
 * picture, the after picture and the template file one after another, then a check of all three.
 * The work gathers in a Candidate kept alive by the pending callbacks, so the shown template and
 * its position change only in Commit. A started fetch ends in Finish, which clears the busy flag
 * and reports, unless the model is destroyed first. Download works at once on what Commit stored.
 */
#include "dialogs/template_discovery_model.h"

#include <algorithm>
#include <exception>
#include <system_error>

#include "engine/record_file.h"
#include "platform/atomic_file.h"
#include "platform/image_file.h"
#include "services/templates/last_template_id.h"
#include "services/templates/template_names.h"

namespace quintaro {

namespace fs = std::filesystem;

// One fetch in progress: the position asked for, the caller's callback and the template being put
// together. Dropping it on failure leaves shown_ as it was.
struct TTemplateDiscoveryModel::Candidate {
  int templateNo = 1;
  Done done;
  TDiscoveredTemplate found;
};

namespace {

QString Quoted(const std::string& text) { return QStringLiteral("\"%1\"").arg(QString::fromStdString(text)); }

}  // namespace

TTemplateDiscoveryModel::TTemplateDiscoveryModel(TDiscoveryCalls calls) : calls_(std::move(calls)) {}

// Callbacks still pending hold their own copy of this shared flag, so they can read it after the
// model is gone and return without touching the model.
TTemplateDiscoveryModel::~TTemplateDiscoveryModel() { *alive_ = false; }

void TTemplateDiscoveryModel::ShowTemplate(Done done) { Fetch(template_no_, std::move(done)); }

void TTemplateDiscoveryModel::Next(Done done) { Fetch(template_no_ + 1, std::move(done)); }

// At position 1 this fetches 1 again: max(1, 1 - 1) = 1.
void TTemplateDiscoveryModel::Prior(Done done) { Fetch(std::max(1, template_no_ - 1), std::move(done)); }

// template_no_ is left alone here. From position 3, Next fetches 4, and a failure or an empty
// answer leaves the position at 3.
void TTemplateDiscoveryModel::Fetch(int templateNo, Done done) {
  if (busy_) {
    done({TDiscoveryOutcome::doIgnored, {}});
    return;
  }
  busy_ = true;
  auto candidate = std::make_shared<Candidate>();
  candidate->templateNo = templateNo;
  candidate->done = std::move(done);
  calls_.service->TemplatesAddresses(templateNo, [this, alive = alive_, candidate](TWebResult<TTemplatesAdresses> answer) {
    if (*alive) Answered(candidate, std::move(answer));
  });
}

void TTemplateDiscoveryModel::Answered(std::shared_ptr<Candidate> candidate, TWebResult<TTemplatesAdresses> answer) {
  if (!answer.ok()) return Finish(candidate, TDiscoveryOutcome::doFailed, answer.error);
  const TTemplatesAdresses& reply = *answer.value;
  // Done before the name check and the downloads, so a newer id is stored even when the template
  // itself cannot be shown later. It needs both callbacks; without either one the step is skipped.
  if (calls_.readLastTemplateId && calls_.writeLastTemplateId &&
      IsNewerThanLastTemplateID(calls_.readLastTemplateId(), reply.TemplateID))
    calls_.writeLastTemplateId(QString::number(reply.TemplateID));
  // An answer without a name means that the list has no template at this position, which is not
  // reported as a failure.
  if (reply.Name_.isEmpty()) return Finish(candidate, TDiscoveryOutcome::doNoTemplate);

  TDiscoveredTemplate& found = candidate->found;
  found.reply = reply;
  found.label = reply.Author + QStringLiteral(" > ") + reply.Name_;
  // Covers both the name reduction and the making of the folder; an exception from either becomes
  // a doFailed report, with at most 80 characters of the service's name in it.
  try {
    found.name = ReducedTemplateName(reply.Name_.toStdString());
    found.folder = std::make_shared<PrivateTempFolder>(calls_.workFolder, "discovery-");
  } catch (const std::exception& error) {
    return Finish(candidate, TDiscoveryOutcome::doFailed,
                  QStringLiteral("Template %1: %2").arg(reply.Name_.left(80), QString::fromStdString(error.what())));
  }
  found.templateFile = found.folder->path() / (found.name + ".qtp");
  DownloadNext(std::move(candidate), 0);
}

// Steps 0, 1 and 2 download the before picture, the after picture and the template file, each with
// its own size cap; step 3 falls to the default branch and commits. Each step starts only after
// the previous file is written, so one failure ends the chain.
void TTemplateDiscoveryModel::DownloadNext(std::shared_ptr<Candidate> candidate, int step) {
  const TDiscoveredTemplate& found = candidate->found;
  QString address;
  qint64 cap = 0;
  fs::path file;
  switch (step) {
    case 0:
      address = found.reply.BeforeAddress;
      cap = calls_.limits.pictureCap;
      file = found.folder->path() / kBeforePictureName;
      break;
    case 1:
      address = found.reply.AfterAddress;
      cap = calls_.limits.pictureCap;
      file = found.folder->path() / kAfterPictureName;
      break;
    case 2:
      address = found.reply.QTPAdress;
      cap = calls_.limits.templateCap;
      file = found.templateFile;
      break;
    default: return Commit(std::move(candidate));
  }
  calls_.downloads->Download(
      address, cap, [this, alive = alive_, candidate, step, file](TWebResult<QByteArray> bytes) {
        // Must come before any use of a member, since the model may have been destroyed during the
        // download.
        if (!*alive) return;
        if (!bytes.ok()) return Finish(candidate, TDiscoveryOutcome::doFailed, bytes.error);
        try {
          WriteFileAtomically(file, std::string_view(bytes.value->constData(), static_cast<std::size_t>(bytes.value->size())));
        } catch (const std::exception& error) {
          return Finish(candidate, TDiscoveryOutcome::doFailed, QString::fromStdString(error.what()));
        }
        DownloadNext(candidate, step + 1);
      });
}

void TTemplateDiscoveryModel::Commit(std::shared_ptr<Candidate> candidate) {
  TDiscoveredTemplate& found = candidate->found;
  try {
    std::error_code ec;
    const std::uintmax_t size = fs::file_size(found.templateFile, ec);
    // ec is tested first because size has no meaning when file_size fails. An empty file is
    // refused separately from the record size check.
    if (ec || size == 0 || RecordFileKindOfSize(size) == RecordFileKind::NotARecordFile)
      throw std::runtime_error("the downloaded file of " + found.name + " is no template (" +
                               (ec ? ec.message() : std::to_string(size) + " bytes") + ")");
    found.before = LoadImageFile(found.folder->path() / kBeforePictureName);
    found.after = LoadImageFile(found.folder->path() / kAfterPictureName);
  } catch (const std::exception& error) {
    return Finish(candidate, TDiscoveryOutcome::doFailed,
                  QStringLiteral("Template %1: %2").arg(Quoted(found.name), QString::fromStdString(error.what())));
  }
  // Comes after everything that can throw, so picture, label and position change together. The
  // move empties candidate->found; only the position and the callback are used from here on.
  shown_ = std::move(found);
  template_no_ = candidate->templateNo;
  Finish(candidate, TDiscoveryOutcome::doShown);
}

void TTemplateDiscoveryModel::Finish(const std::shared_ptr<Candidate>& candidate, TDiscoveryOutcome outcome,
                                     const QString& message) {
  // Cleared before the callback runs, so that the callback can start the next step without being
  // ignored.
  busy_ = false;
  // Taken out of the candidate so that it is called once at most. The call comes last because
  // nothing of the model is needed after it.
  const Done done = std::move(candidate->done);
  if (done) done({outcome, message});
}

TDiscoveryReport TTemplateDiscoveryModel::Download() {
  // Refused during a fetch too, although the template shown before is still there.
  if (busy_ || !shown_) return {TDiscoveryOutcome::doIgnored, {}};
  try {
    calls_.importTemplate(shown_->templateFile);
    if (calls_.refreshTemplateList) calls_.refreshTemplateList();
  } catch (const std::exception& error) {
    return {TDiscoveryOutcome::doFailed,
            QStringLiteral("Template import Error: %1").arg(QString::fromStdString(error.what()))};
  }
  return {TDiscoveryOutcome::doImported, {}};
}

}  // namespace quintaro
