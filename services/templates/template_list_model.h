#pragma once
// The logic of the editor's templates list without its widget: the preview of a template
// while the mouse is over its name, restoring the settings when the mouse leaves, and the
// commands that apply a template for good. The window implements TTemplateListHost (its
// working record and controls, the list's selection and focus, the refresh timer, the undo
// history) and forwards the list's mouse events here.

#include <optional>
#include <set>
#include <string>

#include "engine/params_record.h"
#include "services/templates/template_store.h"

namespace quintaro {

// Delay of the preview refresh after a template is shown, in ms.
inline constexpr int kTemplateRefreshDelayMs = 20;

class TTemplateListHost {
 public:
  virtual ~TTemplateListHost() = default;
  virtual TLomoProcessorParamsV2 WorkingRecord() const = 0;
  // The working record := `record`, and every control set from it.
  virtual void ShowRecord(const TLomoProcessorParamsV2& record) = 0;
  virtual void SelectTemplate(const std::string& name) = 0;
  virtual void SetListFocus(bool focused) = 0;
  virtual void ScheduleEffectsRefresh(int milliseconds) = 0;
  // Pushes the working record onto the undo history (which skips it while DoingPreview()).
  virtual void PushToUndoHistory() = 0;
  // `base` with the settings of `adding` that differ from the reset record.
  virtual TLomoProcessorParamsV2 AddNonDefaultSettings(const TLomoProcessorParamsV2& base,
                                                       const TLomoProcessorParamsV2& adding) = 0;
  // The setting TemplateLivePreview.
  virtual bool TemplateLivePreview() const = 0;
  // True while a held letter key lets the mouse drive a slider: the list ignores the mouse.
  virtual bool SettingsMouseChangeAllowed() const = 0;
  virtual void Log(const std::string& line) = 0;
};

class TTemplateListModel {
 public:
  TTemplateListModel(const TTemplateStore& store, TTemplateListHost& host) : store_(store), host_(host) {}

  // The mouse over the list: entering keeps the settings to return to and focuses the list;
  // a move over a name (`item`; nullopt over the empty part) previews that template when
  // live preview is on or Ctrl is held; leaving ends the preview and restores the settings.
  // A template that cannot be read is logged once per visit of the list, not per move.
  void MouseEnter();
  void MouseMove(const std::optional<std::string>& item, bool ctrlHeld);
  void MouseLeave();
  // A single click applies the template (live preview on or Shift held), undo untouched.
  // Throws TTemplateError when it cannot be read; the settings are unchanged then.
  void Click(const std::string& item, bool shiftHeld);

  // "Use template" (also a double click, Enter and line feed in the list): applies the
  // template for good, with an undo step. Throws TTemplateError, changing nothing.
  void UseTemplate(const std::string& name);
  // "Add settings from template": the settings kept on entering the list with the template's
  // own settings added, with an undo step. Throws TTemplateError, changing nothing.
  void AddSettingsFromTemplate(const std::string& name);

  // A template is shown only as a preview (the undo history skips the record meanwhile).
  bool DoingPreview() const { return doing_preview_; }
  const std::optional<TLomoProcessorParamsV2>& ParamsAfterTemplateListMouseLeave() const { return params_after_leave_; }
  // Undo and redo move the settings to return to along with the working record.
  void SetParamsAfterTemplateListMouseLeave(const TLomoProcessorParamsV2& record) { params_after_leave_ = record; }

 private:
  void Enter();
  // Shows the template and schedules the refresh; the steps the commands share.
  void Show(const TLomoProcessorParamsV2& record);
  void Commit();

  const TTemplateStore& store_;
  TTemplateListHost& host_;
  std::optional<TLomoProcessorParamsV2> params_after_leave_;
  bool doing_preview_ = false;
  bool inside_ = false;                 // entered and not left since
  std::optional<std::string> previewed_;  // the template the preview shows
  std::set<std::string> logged_;        // broken templates logged during this visit
};

}  // namespace quintaro
