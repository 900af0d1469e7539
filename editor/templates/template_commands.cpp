/*
 * Runs the list's commands by asking the host through the hooks, acting on the folder through the
 * store and rereading the list where its names may have changed. A cancelled question or a missing
 * selection ends a command before the store is touched. Refused names are told to the user here,
 * while other exceptions go on to the caller.
 */
#include "editor/templates/template_commands.h"

#include "services/templates/template_importer.h"
#include "services/templates/template_names.h"

namespace quintaro {

void TTemplateCommands::AddTemplate() {
  const std::string name = hooks_.AskName({});
  if (name.empty()) return;
  try {
    store_.AddTemplate(name, hooks_.WorkingRecord());
  } catch (const TTemplateNameRefused& refused) {
    hooks_.ShowMessage(QString::fromUtf8(refused.what()));
    return;
  }
  hooks_.RefreshList();
}

void TTemplateCommands::DeleteTemplate() {
  const std::optional<std::string> selected = hooks_.Selected();
  // The selection is tested first, so the user is not asked to confirm when nothing is selected.
  if (!selected || !hooks_.ConfirmDelete()) return;
  // A file the system refuses to delete stays without a message.
  store_.DeleteTemplate(*selected);
  hooks_.RefreshList();
}

void TTemplateCommands::RenameTemplate() {
  const std::optional<std::string> selected = hooks_.Selected();
  if (!selected) return;
  const std::string name = hooks_.AskName(*selected);
  if (name.empty()) return;
  try {
    store_.RenameTemplate(*selected, name);
  } catch (const TTemplateNameRefused& refused) {
    hooks_.ShowMessage(QString::fromUtf8(refused.what()));
    return;
  }
  hooks_.RefreshList();
}

void TTemplateCommands::UpdateTemplate() {
  const std::optional<std::string> selected = hooks_.Selected();
  if (!selected) return;
  store_.UpdateTemplate(*selected, hooks_.WorkingRecord());
}

void TTemplateCommands::ExportTemplate() {
  const std::optional<std::string> selected = hooks_.Selected();
  if (!selected) return;
  const std::optional<std::filesystem::path> chosen = hooks_.AskExportFile(*selected);
  if (!chosen || chosen->empty()) return;
  store_.ExportTemplate(*selected, *chosen);
}

void TTemplateCommands::ImportTemplates() {
  const std::vector<std::filesystem::path> files = hooks_.AskImportFiles();
  // Closing the dialog is no failure.
  if (files.empty()) return;
  // Qualified because the plain name would find this member, which takes no arguments.
  const TTemplateImportReport report = quintaro::ImportTemplates(files, store_.Folder());
  // Refreshed before the message, so the templates that did import are already listed while the
  // failures are named.
  hooks_.RefreshList();
  const QString failed = FailedImportsMessage(report);
  if (!failed.isEmpty()) hooks_.ShowMessage(failed);
}

}  // namespace quintaro
