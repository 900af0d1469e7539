/*
 * Parses the stored id, trimmed, as a number; 41 against newest 42 means unseen.
 */
#include "editor/app/newest_template.h"

namespace quintaro {

bool IsNewerTemplateThanSeen(const QString& lastTemplateId, int newestTemplateId) {
  bool isNumber = false;
  const qlonglong seen = lastTemplateId.trimmed().toLongLong(&isNumber);
  return !isNumber || seen < newestTemplateId;
}

}  // namespace quintaro
