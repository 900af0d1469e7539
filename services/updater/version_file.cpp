/*
 * Turns the bytes of a version file into a build number and a digest. ReadSignedAnnouncement
 * checks the signature over the raw bytes before anything is parsed; ParseAnnouncement alone
 * checks no signature. Malformed lines raise no error: a bad first line gives build 0, a bad
 * second one an empty digest.
 */
#include "services/updater/version_file.h"

#include <QList>
#include <algorithm>
#include <QString>

#include "services/updater/update_error.h"

namespace quintaro {

namespace {

// A line past the end of the text reads as empty, just like a blank one.
QByteArray Line(const QByteArray& text, int index) {
  const QList<QByteArray> lines = text.split('\n');
  if (index >= lines.size()) return {};
  QByteArray line = lines[index];
  while (!line.isEmpty() && (line.back() == ' ' || line.back() == '\t' || line.back() == '\r'))
    line.chop(1);
  while (!line.isEmpty() && (line.front() == ' ' || line.front() == '\t' || line.front() == '\r'))
    line.remove(0, 1);
  return line;
}

}  // namespace

Word ParseBuildNumber(const QByteArray& versionFile) {
  const QByteArray line = Line(versionFile, 0);
  // Five digits keep the sum below 100000, far from overflow. Leading zeros count towards the
  // length: "00042" gives 42, "000042" gives 0.
  if (line.isEmpty() || line.size() > 5) return 0;
  unsigned value = 0;
  for (const char c : line) {
    if (c < '0' || c > '9') return 0;
    value = value * 10 + static_cast<unsigned>(c - '0');
  }
  return value <= 65535 ? static_cast<Word>(value) : 0;
}

TAnnouncement ParseAnnouncement(const QByteArray& versionFile) {
  TAnnouncement announcement;
  announcement.build = ParseBuildNumber(versionFile);
  const QByteArray digest = Line(versionFile, 1);
  const bool hex = digest.size() == 64 &&
                   std::all_of(digest.begin(), digest.end(), [](char c) {
                     return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
                   });
  // fromHex skips characters that are not hexadecimal instead of failing, so the digest is checked
  // first.
  if (hex) announcement.sha256 = QByteArray::fromHex(digest);
  return announcement;
}

TAnnouncement ReadSignedAnnouncement(const QByteArray& versionFile, const QByteArray& signature,
                                     const TVerificationKey& key, const QString& name) {
  if (!VerifySignature(versionFile, signature, key))
    throw TUpdateError("\"" + name.toStdString() + "\" does not carry the maker's signature");
  return ParseAnnouncement(versionFile);
}

}  // namespace quintaro
