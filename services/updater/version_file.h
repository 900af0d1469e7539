#pragma once
// The version files of the update host ("CurrentBriskVer.htm" for program builds,
// "CurrentBriskVerIS.htm" for the installer). A version file is two lines of text:
//   1. the build number it announces (decimal, 0..65535);
//   2. the SHA-256 digest of the announced file, 64 hexadecimal digits;
// and beside it on the host lies its detached signature, the same path + ".sig".

#include <QByteArray>

#include "services/program/exe_version.h"
#include "services/updater/update_signature.h"

namespace quintaro {

inline constexpr const char* kSignatureSuffix = ".sig";

// The first line trimmed of blanks, tabs and carriage returns, when it is digits only
// and at most 65535; else 0 (which no program build is smaller than).
Word ParseBuildNumber(const QByteArray& versionFile);

struct TAnnouncement {
  Word build = 0;
  QByteArray sha256;  // 32 bytes; empty when the second line is not a digest
};

// Reads a version file whose signature the caller has checked.
TAnnouncement ParseAnnouncement(const QByteArray& versionFile);

// Checks the signature, then reads the file. Throws TUpdateError naming `name` when the
// signature is not the key's signature of these bytes.
TAnnouncement ReadSignedAnnouncement(const QByteArray& versionFile, const QByteArray& signature,
                                     const TVerificationKey& key, const QString& name);

}  // namespace quintaro
