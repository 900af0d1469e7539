#pragma once
// The commands of the templates list that manage the templates folder: add, delete, rename,
// update, export and import. The templates controller lends them its host's dialogs and its
// list through TTemplateCommandHooks; applying templates is TTemplateListModel's.

#include <QString>

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/params_record.h"
#include "services/templates/template_store.h"

namespace quintaro {

struct TTemplateCommandHooks {
  // The template selected in the list; nullopt when none is.
  std::function<std::optional<std::string>()> Selected;
  // The working record (what add and update write).
  std::function<TLomoProcessorParamsV2()> WorkingRecord;
  // The input box "New template name" with `initial`; empty when cancelled.
  std::function<std::string(const std::string& initial)> AskName;
  // "Do you want to delete the selected template?" answered Yes.
  std::function<bool()> ConfirmDelete;
  // The open dialog with multiple selection; empty when closed.
  std::function<std::vector<std::filesystem::path>()> AskImportFiles;
  // The save dialog preset with the template's name; nullopt when closed.
  std::function<std::optional<std::filesystem::path>(const std::string& name)> AskExportFile;
  // A message for the user (already translated where it needs to be).
  std::function<void(const QString& message)> ShowMessage;
  // Reads the templates folder into the list again.
  std::function<void()> RefreshList;
};

class TTemplateCommands {
 public:
  TTemplateCommands(const TTemplateStore& store, TTemplateCommandHooks hooks)
      : store_(store), hooks_(std::move(hooks)) {}

  // The working record as a new template under a typed name (a refused name is told).
  void AddTemplate();
  // The selected template deleted once the user confirmed.
  void DeleteTemplate();
  // The selected template under a typed name; nothing when the name is taken.
  void RenameTemplate();
  // The working record written into the selected template; the list stays as it is.
  void UpdateTemplate();
  // A copy of the selected template in a chosen ".qtp" file.
  void ExportTemplate();
  // Each chosen file imported; the failed ones are named once, the others stay imported.
  void ImportTemplates();

 private:
  const TTemplateStore& store_;
  TTemplateCommandHooks hooks_;
};

}  // namespace quintaro
