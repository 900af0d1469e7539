#pragma once
// Paging through the templates users shared on the template service, without the window:
// the position in the service's list (1 = newest), the setting LastTemplateID, and for the
// template shown its answer, its pictures and its file, downloaded into a fresh private
// folder of its own. A template is shown only when its three downloads arrived, the
// template file holds records and both pictures decode; otherwise the one shown before
// stays, with its label. "Download" imports the file of the template shown.
//
// Asynchronous: a step returns at once and reports when done (on the thread of the
// service client). A step asked for while another runs is ignored; the window keeps its
// commands disabled meanwhile.

#include <QString>

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/bitmap.h"
#include "platform/private_temp_folder.h"
#include "services/web/web_service.h"

namespace quintaro {

// The files of a shown template in its folder.
inline constexpr const char* kBeforePictureName = "Before.jpg";
inline constexpr const char* kAfterPictureName = "After.jpg";

struct TDiscoveredTemplate {
  TTemplatesAdresses reply;
  std::string name;  // Name_ reduced to a plain file name
  QString label;     // Author + " > " + Name_
  Bitmap before;
  Bitmap after;
  std::shared_ptr<PrivateTempFolder> folder;
  std::filesystem::path templateFile;  // folder / (name + ".qtp")
};

enum class TDiscoveryOutcome {
  doShown,       // the template at the asked position is shown now
  doNoTemplate,  // the service has no template there; the shown one stays
  doFailed,      // a call, download or check failed; the shown one stays
  doImported,    // Download: the shown template is in the templates folder
  doIgnored,     // another step was running, or nothing is shown to download
};

struct TDiscoveryReport {
  TDiscoveryOutcome outcome = TDiscoveryOutcome::doIgnored;
  QString message;  // why it failed
};

struct TDiscoveryCalls {
  TRegisterSoap* service = nullptr;     // required
  TWebDownloads* downloads = nullptr;   // required
  TWebLimits limits;
  std::function<QString()> readLastTemplateId;
  std::function<void(const QString&)> writeLastTemplateId;
  // The parent of the private folders (the temporary folder).
  std::filesystem::path workFolder;
  // Imports a template file into the templates folder; returns its name. Throws on failure.
  std::function<std::string(const std::filesystem::path&)> importTemplate;
  // The editor's template list reads its folder again.
  std::function<void()> refreshTemplateList;
};

class TTemplateDiscoveryModel {
 public:
  using Done = std::function<void(const TDiscoveryReport&)>;

  explicit TTemplateDiscoveryModel(TDiscoveryCalls calls);
  ~TTemplateDiscoveryModel();

  int TemplateNo() const { return template_no_; }
  bool Busy() const { return busy_; }
  // The template shown; none before the first one.
  const std::optional<TDiscoveredTemplate>& Shown() const { return shown_; }

  // The template at TemplateNo.
  void ShowTemplate(Done done);
  // TemplateNo + 1; when there is none there (or it fails) TemplateNo stays.
  void Next(Done done);
  // TemplateNo - 1, not below 1.
  void Prior(Done done);
  // Imports the shown template's file and refreshes the template list (at once).
  TDiscoveryReport Download();

 private:
  struct Candidate;
  void Fetch(int templateNo, Done done);
  void Answered(std::shared_ptr<Candidate> candidate, TWebResult<TTemplatesAdresses> answer);
  void DownloadNext(std::shared_ptr<Candidate> candidate, int step);
  void Commit(std::shared_ptr<Candidate> candidate);
  void Finish(const std::shared_ptr<Candidate>& candidate, TDiscoveryOutcome outcome, const QString& message = {});

  TDiscoveryCalls calls_;
  int template_no_ = 1;
  bool busy_ = false;
  std::optional<TDiscoveredTemplate> shown_;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace quintaro
