#include "services/templates/template_list_model.h"

namespace quintaro {

void TTemplateListModel::Enter() {
  inside_ = true;
  params_after_leave_ = host_.WorkingRecord();
  previewed_.reset();
  logged_.clear();
  host_.SetListFocus(true);
}

void TTemplateListModel::MouseEnter() {
  // A second entry without a leave would keep a preview as the settings to return to.
  if (host_.SettingsMouseChangeAllowed() || inside_) return;
  Enter();
}

void TTemplateListModel::MouseMove(const std::optional<std::string>& item, bool ctrlHeld) {
  if (host_.SettingsMouseChangeAllowed() || !item) return;
  if (!host_.TemplateLivePreview() && !ctrlHeld) return;
  // An entry the list ignored (a slider was being driven) has kept nothing to return to.
  if (!inside_) Enter();
  if (doing_preview_ && previewed_ == item) return;
  host_.SelectTemplate(*item);
  TLomoProcessorParamsV2 record;
  try {
    record = store_.LoadTemplate(*item, host_.WorkingRecord());
  } catch (const std::exception& e) {
    if (logged_.insert(*item).second) host_.Log("Template preview \"" + *item + "\": " + e.what());
    return;
  }
  Show(record);
  doing_preview_ = true;
  previewed_ = item;
}

void TTemplateListModel::MouseLeave() {
  if (!inside_) return;
  inside_ = false;
  host_.SetListFocus(false);
  // While a slider is driven by the mouse its changes stay, unless a preview must go.
  if (host_.SettingsMouseChangeAllowed() && !doing_preview_) return;
  doing_preview_ = false;
  previewed_.reset();
  if (params_after_leave_) Show(*params_after_leave_);
}

void TTemplateListModel::Click(const std::string& item, bool shiftHeld) {
  if (host_.SettingsMouseChangeAllowed()) return;
  if (!host_.TemplateLivePreview() && !shiftHeld) return;
  Show(store_.LoadTemplate(item, host_.WorkingRecord()));
  previewed_ = item;
}

void TTemplateListModel::UseTemplate(const std::string& name) {
  const TLomoProcessorParamsV2 record = store_.LoadTemplate(name, host_.WorkingRecord());
  // The undo step must take this record, so it is no preview any more.
  doing_preview_ = false;
  Show(record);
  Commit();
}

void TTemplateListModel::AddSettingsFromTemplate(const std::string& name) {
  const TLomoProcessorParamsV2 base = params_after_leave_.value_or(host_.WorkingRecord());
  const TLomoProcessorParamsV2 adding = store_.LoadTemplate(name, base);
  doing_preview_ = false;
  Show(host_.AddNonDefaultSettings(base, adding));
  Commit();
}

void TTemplateListModel::Show(const TLomoProcessorParamsV2& record) {
  host_.ShowRecord(record);
  host_.ScheduleEffectsRefresh(kTemplateRefreshDelayMs);
}

void TTemplateListModel::Commit() {
  host_.PushToUndoHistory();
  params_after_leave_ = host_.WorkingRecord();
}

}  // namespace quintaro
