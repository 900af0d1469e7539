#pragma once
// Whether the web service's newest template is one the user has not seen yet, which lights
// the orange "discover" button at start.

#include <QString>

namespace quintaro {

// `lastTemplateId` is the setting LastTemplateID: empty, or not a number, means none seen.
bool IsNewerTemplateThanSeen(const QString& lastTemplateId, int newestTemplateId);

}  // namespace quintaro
