#pragma once
// The setting LastTemplateID: the highest TemplateID of the template service seen so far,
// as decimal text. Empty, or anything that is not a number, counts as none seen.

#include <QString>

namespace quintaro {

inline constexpr const char* kLastTemplateIdSetting = "LastTemplateID";

// Whether `templateId` is newer than what `lastTemplateId` says was seen.
bool IsNewerThanLastTemplateID(const QString& lastTemplateId, int templateId);

}  // namespace quintaro
