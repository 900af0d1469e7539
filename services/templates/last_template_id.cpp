/*
 * Compares in 64 bits, so a stored number too large for int still parses; an equal id is not
 * newer.
 */
#include "services/templates/last_template_id.h"

namespace quintaro {

bool IsNewerThanLastTemplateID(const QString& lastTemplateId, int templateId) {
  bool isNumber = false;
  const qlonglong seen = lastTemplateId.trimmed().toLongLong(&isNumber);
  return !isNumber || seen < templateId;
}

}  // namespace quintaro
