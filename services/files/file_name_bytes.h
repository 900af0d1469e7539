#pragma once
// File names on Linux are bytes, and not every name is UTF-8: a Latin-1 name from an old
// card or archive is as good a file as any. Qt's own file-name codec replaces the bytes
// that are not UTF-8 and the file can no longer be found; these keep every byte. Valid
// UTF-8 decodes as text; any other byte decodes as one code unit U+DC80..U+DCFF of its own
// (shown as an unknown character) and encodes back to that byte, so a name read from the
// command line or a folder opens the same file, and the names beside it (sidecars, the
// working copy, exports) are made from the same bytes.

#include <QString>
#include <QStringList>

#include <filesystem>
#include <string>
#include <string_view>

namespace quintaro {

QString DecodeFileName(std::string_view bytes);
std::string EncodeFileName(const QString& name);

inline std::filesystem::path FileNamePath(const QString& name) { return EncodeFileName(name); }
inline QString PathFileName(const std::filesystem::path& path) { return DecodeFileName(path.native()); }
// `text` followed by the file's name in quotes, as messages name a file.
inline QString TextAndFileName(const QString& text, const std::filesystem::path& path) {
  return text + QStringLiteral(" \"") + PathFileName(path) + QStringLiteral("\"");
}

// A name that Qt's own file dialogs and folder listings gave (their codec turned each byte
// that is not UTF-8 into U+FFFD): the existing file it stands for, found by comparing each
// missing part with the entries of its folder as Qt names them, when exactly one matches.
// A last part that matches nothing is a file still to be written: it is kept as given, in
// the folder found. Otherwise (several matches, a missing folder) the name as FileNamePath
// gives it.
std::filesystem::path PathOfQtFileName(const QString& name);

// argv[1..argc-1], each decoded as a file name.
QStringList DecodeArguments(int argc, char** argv);

}  // namespace quintaro
