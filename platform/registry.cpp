/*
 * Keeps settings under backslash-separated key paths in one text file per program, where a section
 * holds a key's values as quoted names with a text or a number. Reads parse the file afresh and
 * take no lock; a failed read is logged and looks like a missing key. Writes go through Update,
 * which takes the lock, loads the document, lets the caller change a copy of the section's values
 * and puts the changed ones back before the whole file is written. Lines that are not understood
 * pass through Parse and Format as they stand, so a rewrite keeps comments.
 */
#include "platform/registry.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstring>
#include <fstream>
#include <sstream>

#include "platform/atomic_file.h"
#include "platform/log.h"
#include "platform/user_folders.h"

namespace quintaro {

namespace fs = std::filesystem;

namespace {

// Folds A to Z alone, whatever the locale; bytes of UTF-8 letters pass unchanged, so accented
// letters stay case-sensitive.
char FoldAscii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

// Empty parts are dropped, so leading, trailing and doubled backslashes make no difference to the
// key.
std::vector<std::string> SplitKeyPath(std::string_view path) {
  std::vector<std::string> parts;
  std::string part;
  for (char c : path) {
    if (c == '\\') {
      if (!part.empty()) parts.push_back(std::move(part));
      // A moved-from string has no definite content; clearing it gives the next part an empty
      // start.
      part.clear();
    } else {
      part += c;
    }
  }
  if (!part.empty()) parts.push_back(std::move(part));
  return parts;
}

// ---- the file format ------------------------------------------------------------------

std::string Quote(std::string_view text) {
  static const char* const kHex = "0123456789ABCDEF";
  std::string out = "\"";
  // The bytes are taken as unsigned, or those of UTF-8 letters could be negative and pass the test
  // for control characters below.
  for (unsigned char c : text) {
    switch (c) {
      case '\\': out += "\\\\"; break;
      case '"': out += "\\\""; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      default:
        // Control bytes would break the line format, so they are written in hex: byte 27 becomes
        // \x1B, from 27 >> 4 = 1 and 27 & 15 = 11. Bytes from 0x80 up are written as they are.
        if (c < 0x20 || c == 0x7f) {
          out += "\\x";
          out += kHex[c >> 4];
          out += kHex[c & 15];
        } else {
          out += static_cast<char>(c);
        }
    }
  }
  out += '"';
  return out;
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Reads a quoted text starting at `at` (on the opening quote); moves `at` past the
// closing quote. False when the text is not well formed.
bool Unquote(std::string_view line, size_t& at, std::string& out) {
  // On failure `at` keeps its place, but `out` may already hold part of the text.
  if (at >= line.size() || line[at] != '"') return false;
  out.clear();
  for (size_t i = at + 1; i < line.size(); ++i) {
    const char c = line[i];
    if (c == '"') {
      at = i + 1;
      return true;
    }
    if (c != '\\') {
      out += c;
      continue;
    }
    if (++i >= line.size()) return false;
    switch (line[i]) {
      case '\\': out += '\\'; break;
      case '"': out += '"'; break;
      case 'n': out += '\n'; break;
      case 'r': out += '\r'; break;
      case 't': out += '\t'; break;
      case 'x': {
        // Here i is on the x, and both hex digits must still lie inside the line. \x1B gives 1 *
        // 16 + 11 = 27, undoing Quote.
        if (i + 2 >= line.size()) return false;
        const int high = HexDigit(line[i + 1]), low = HexDigit(line[i + 2]);
        if (high < 0 || low < 0) return false;
        out += static_cast<char>(high * 16 + low);
        i += 2;
        break;
      }
      default: return false;
    }
  }
  return false;
}

// One line of the file. `name` and `value` count only when the kind is Value; an unreadable line
// may leave a half-read `value` behind while its kind stays Other.
struct Line {
  enum class Kind { Other, Section, Value };
  Kind kind = Kind::Other;
  std::string text;  // Other: the line as read; Section: the key path
  std::string name;  // Value
  RegistryValue value;
};

// Taking off the carriage return lets files with Windows line ends parse; sections and values are
// then written back without it.
std::string Trim(std::string_view text) {
  size_t begin = 0, end = text.size();
  while (begin < end && (text[begin] == ' ' || text[begin] == '\t' || text[begin] == '\r')) ++begin;
  while (end > begin && (text[end - 1] == ' ' || text[end - 1] == '\t' || text[end - 1] == '\r'))
    --end;
  return std::string(text.substr(begin, end - begin));
}

Line ParseLine(std::string_view raw, const fs::path& file) {
  Line line;
  // The untrimmed line is stored first, so each return that leaves the kind at Other gives it back
  // exactly.
  line.text = std::string(raw);
  const std::string text = Trim(raw);
  if (text.empty() || text[0] == ';' || text[0] == '#') return line;
  if (text.front() == '[' && text.back() == ']' && text.size() > 2) {
    line.kind = Line::Kind::Section;
    line.text = text.substr(1, text.size() - 2);
    return line;
  }
  size_t at = 0;
  std::string name;
  bool ok = Unquote(text, at, name) && at < text.size() && text[at] == '=';
  if (ok) {
    const std::string_view rest = std::string_view(text).substr(at + 1);
    if (rest.starts_with("dword:")) {
      const std::string_view digits = rest.substr(6);
      std::uint32_t number = 0;
      const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), number);
      // The number is decimal, as FormatLine writes it. Requiring `end` to reach the last digit
      // refuses "12a", and a number above 4294967295 fails with a range error.
      ok = !digits.empty() && error == std::errc() && end == digits.data() + digits.size();
      line.value = RegistryValue::Dword(number);
    } else {
      size_t valueAt = 0;
      std::string value;
      // Text after the closing quote makes the whole line unreadable rather than being dropped at
      // the next rewrite.
      ok = Unquote(rest, valueAt, value) && valueAt == rest.size();
      line.value = RegistryValue::String(std::move(value));
    }
  }
  if (!ok) {
    // Kept as it stands so a rewrite loses nothing, but never read as a value.
    LogOnce("registry-line:" + file.string() + ":" + text,
            "Ignoring an unreadable line in " + file.string() + ": " + text);
    return line;
  }
  line.kind = Line::Kind::Value;
  line.name = std::move(name);
  return line;
}

// Turns a line back into text that ParseLine reads as the same kind; values are built anew from
// their parts, so spaces around them are not kept.
std::string FormatLine(const Line& line) {
  switch (line.kind) {
    case Line::Kind::Section: return "[" + line.text + "]";
    case Line::Kind::Value:
      if (line.value.type == RegistryValueType::Dword)
        return Quote(line.name) + "=dword:" + std::to_string(line.value.dword);
      return Quote(line.name) + "=" + Quote(line.value.text);
    case Line::Kind::Other: break;
  }
  return line.text;
}

// The file as a list of lines in their order. Lookups take the first section and the first value
// that match, so a later duplicate stays in the file without effect.
struct Document {
  std::vector<Line> lines;

  static Document Parse(const std::string& content, const fs::path& file) {
    Document document;
    std::string_view rest(content);
    while (!rest.empty()) {
      const size_t end = rest.find('\n');
      document.lines.push_back(ParseLine(rest.substr(0, end), file));
      // A last line without a newline ends the loop here, and Format then adds one. Content ending
      // in a newline gives no extra empty line: "a\n" is one line.
      if (end == std::string_view::npos) break;
      rest.remove_prefix(end + 1);
    }
    return document;
  }

  std::string Format() const {
    std::string out;
    for (const Line& line : lines) {
      out += FormatLine(line);
      out += '\n';
    }
    return out;
  }

  // [begin, end) of the lines that belong to section `path`, or nullopt.
  std::optional<std::pair<size_t, size_t>> FindSection(std::string_view path) const {
    // Section names are compared in full, so a key's section does not include those of its
    // subkeys.
    for (size_t i = 0; i < lines.size(); ++i) {
      if (lines[i].kind != Line::Kind::Section || !SameRegistryName(lines[i].text, path)) continue;
      size_t end = i + 1;
      while (end < lines.size() && lines[end].kind != Line::Kind::Section) ++end;
      return std::make_pair(i + 1, end);
    }
    return std::nullopt;
  }

  // The pointers lead into `lines` and hold until a line is added or the document goes away.
  std::vector<const Line*> Values(std::string_view path) const {
    std::vector<const Line*> values;
    if (const auto section = FindSection(path)) {
      for (size_t i = section->first; i < section->second; ++i)
        if (lines[i].kind == Line::Kind::Value) values.push_back(&lines[i]);
    }
    return values;
  }

  void EnsureSection(std::string_view path) {
    if (FindSection(path)) return;
    // A blank line sets the new section apart, unless the document is empty or already ends with
    // one.
    if (!lines.empty() && !Trim(FormatLine(lines.back())).empty()) lines.push_back(Line{});
    Line header;
    header.kind = Line::Kind::Section;
    header.text = std::string(path);
    lines.push_back(std::move(header));
  }

  void Set(std::string_view path, std::string_view name, const RegistryValue& value) {
    EnsureSection(path);
    // The section is looked up after EnsureSection, which may just have added it; the dereference
    // relies on that.
    const auto [begin, end] = *FindSection(path);
    size_t insertAt = begin;
    for (size_t i = begin; i < end; ++i) {
      if (lines[i].kind != Line::Kind::Value) continue;
      if (SameRegistryName(lines[i].name, name)) {
        lines[i].value = value;
        return;
      }
      // A new value goes right after the section's last one, ahead of any blank line before the
      // next header. With values at 1 and 2 and a blank at 3, it is inserted at 3 and the blank
      // moves to 4.
      insertAt = i + 1;
    }
    Line line;
    line.kind = Line::Kind::Value;
    line.name = std::string(name);
    line.value = value;
    lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(insertAt), std::move(line));
  }
};

// nullopt when the file does not exist; throws when it exists but cannot be read.
std::optional<Document> LoadDocument(const fs::path& file) {
  std::error_code ec;
  if (!fs::exists(file, ec)) {
    // A file that cannot be examined must not pass for a missing one, or Update would start an
    // empty document over the existing settings.
    if (ec) throw std::runtime_error("Could not read \"" + file.string() + "\": " + ec.message());
    return std::nullopt;
  }
  return Document::Parse(ReadWholeFile(file, kMaxSettingsFileBytes), file);
}

// For readers an unreadable file counts as missing, with the reason logged. Update calls
// LoadDocument directly, so the same failure stops a write.
std::optional<Document> LoadDocumentForReading(const fs::path& file) {
  try {
    return LoadDocument(file);
  } catch (const std::exception& error) {
    LogOnce("registry-read:" + file.string(), error.what());
    return std::nullopt;
  }
}

// Holds an exclusive flock on the lock file beside the settings file. Each holder opens
// the lock file itself, so threads of one process exclude each other as well.
class WriterLock {
 public:
  explicit WriterLock(const fs::path& file) {
    const fs::path lockFile = file.parent_path() / (file.filename().string() + ".lock");
    fd_ = ::open(lockFile.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd_ < 0)
      throw std::runtime_error("Could not lock \"" + lockFile.string() + "\": " + std::strerror(errno));
    while (::flock(fd_, LOCK_EX) != 0) {
      if (errno == EINTR) continue;
      // The reason is saved before close, which may change errno.
      const std::string reason = std::strerror(errno);
      ::close(fd_);
      throw std::runtime_error("Could not lock \"" + lockFile.string() + "\": " + reason);
    }
  }
  // Closing the descriptor releases the lock; the lock file itself stays in the folder.
  ~WriterLock() { ::close(fd_); }
  WriterLock(const WriterLock&) = delete;
  WriterLock& operator=(const WriterLock&) = delete;

 private:
  int fd_ = -1;
};

// The leading semicolon makes ParseLine keep this as a plain line on later rewrites.
std::string NewFileHeader(const std::string& program) {
  return "; Settings of " + program +
         ". The program rewrites this file on every change: edit it only while the program "
         "is not running.";
}

}  // namespace

// Folding maps one byte to one byte, so names of different length cannot match.
bool SameRegistryName(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (FoldAscii(a[i]) != FoldAscii(b[i])) return false;
  return true;
}

// ---- RegistryValues -------------------------------------------------------------------

const RegistryValue* RegistryValues::Find(std::string_view name) const {
  // The result points into `entries_`, so a later Set can change the value behind it.
  for (const Entry& entry : entries_)
    if (SameRegistryName(entry.name, name)) return &entry.value;
  return nullptr;
}

void RegistryValues::Set(std::string_view name, RegistryValue value) {
  for (Entry& entry : entries_) {
    if (SameRegistryName(entry.name, name)) {
      // An existing entry keeps the spelling of its name. It is marked as changed even when the
      // new value equals the old one, so Update writes the file.
      entry.value = std::move(value);
      entry.changed = true;
      return;
    }
  }
  entries_.push_back(Entry{std::string(name), std::move(value), true});
}

std::vector<std::string> RegistryValues::Names() const {
  std::vector<std::string> names;
  for (const Entry& entry : entries_) names.push_back(entry.name);
  return names;
}

// ---- RegistryKey ----------------------------------------------------------------------

RegistryKey::RegistryKey(std::string_view path) : RegistryKey(ConfigHome(), path) {}

// The third part names the file and the full path names the section: with Demo and View as third
// and fourth parts, the file is Demo.conf and the section ends in Demo\View. The first two parts
// match in any case and are stored in one spelling.
RegistryKey::RegistryKey(const fs::path& configHome, std::string_view path) {
  const std::vector<std::string> parts = SplitKeyPath(path);
  if (parts.size() < 3 || !SameRegistryName(parts[0], "Software") ||
      !SameRegistryName(parts[1], "Tarvolt"))
    throw std::invalid_argument("Not a key of our programs: " + std::string(path));
  const std::string& program = parts[2];
  // The name becomes part of a file name, so a slash in it would lead into another folder.
  if (program == "." || program == ".." || program.find('/') != std::string::npos)
    throw std::invalid_argument("Not a program name: " + program);
  folder_ = configHome / "Tarvolt";
  file_name_ = program + ".conf";
  path_ = "Software\\Tarvolt";
  for (size_t i = 2; i < parts.size(); ++i) path_ += "\\" + parts[i];
}

// Finds a file whose name differs in case alone, so a key spelled "demo" uses an existing
// Demo.conf instead of starting a second file. If the folder is missing or cannot be listed, the
// loop ends and the plain name is returned.
fs::path RegistryKey::FilePath() const {
  std::error_code ec;
  for (fs::directory_iterator it(folder_, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    if (name != file_name_ && SameRegistryName(name, file_name_)) return it->path();
  }
  return folder_ / file_name_;
}

bool RegistryKey::Exists() const {
  const auto document = LoadDocumentForReading(FilePath());
  return document && document->FindSection(path_).has_value();
}

// Loads the file at each call, so changes made by other processes are seen. The value is returned
// as a copy, since the document ends with the call.
std::optional<RegistryValue> RegistryKey::Read(std::string_view name) const {
  const auto document = LoadDocumentForReading(FilePath());
  if (!document) return std::nullopt;
  for (const Line* line : document->Values(path_))
    if (SameRegistryName(line->name, name)) return line->value;
  return std::nullopt;
}

// Nothing is converted or defaulted: a missing value and one of the wrong type throw with
// different kinds. An unreadable file also ends up as MissingValue, because Read gives nothing for
// it.
std::uint32_t RegistryKey::ReadDword(std::string_view name) const {
  const auto value = Read(name);
  if (!value)
    throw RegistryError(RegistryError::Kind::MissingValue, std::string(name),
                        "The setting \"" + std::string(name) + "\" is missing");
  if (value->type != RegistryValueType::Dword)
    throw RegistryError(RegistryError::Kind::WrongType, std::string(name),
                        "The setting \"" + std::string(name) + "\" is not a number");
  return value->dword;
}

std::string RegistryKey::ReadString(std::string_view name) const {
  const auto value = Read(name);
  if (!value)
    throw RegistryError(RegistryError::Kind::MissingValue, std::string(name),
                        "The setting \"" + std::string(name) + "\" is missing");
  if (value->type != RegistryValueType::String)
    throw RegistryError(RegistryError::Kind::WrongType, std::string(name),
                        "The setting \"" + std::string(name) + "\" is not a text");
  return value->text;
}

std::vector<std::string> RegistryKey::ValueNames() const {
  std::vector<std::string> names;
  if (const auto document = LoadDocumentForReading(FilePath()))
    for (const Line* line : document->Values(path_)) names.push_back(line->name);
  return names;
}

// The first check runs without the lock. If another process adds the section meanwhile, Update
// finds it under the lock and writes nothing.
void RegistryKey::Create() const {
  if (Exists()) return;
  Update([](RegistryValues&) {});
}

// Each call rewrites the whole file, so values that belong together are better set in one Update.
void RegistryKey::Write(std::string_view name, const RegistryValue& value) const {
  Update([&](RegistryValues& values) { values.Set(name, value); });
}

// Runs `change` twice, first on an empty set to learn a name for error messages, then on the key's
// real values. It must therefore cope with missing values and have no side effects that matter
// when repeated. What the first run throws reaches the caller unwrapped.
void RegistryKey::Update(const std::function<void(RegistryValues&)>& change) const {
  // Errors that come before the file is read still name the value the change is about:
  // the first one it sets when the key is empty.
  std::string subject = path_;
  {
    RegistryValues dryRun;
    change(dryRun);
    if (!dryRun.entries_.empty()) subject = dryRun.entries_.front().name;
  }
  try {
    std::error_code ec;
    // The lock file lies in this folder, so the folder has to exist before the lock is taken.
    fs::create_directories(folder_, ec);
    if (ec) throw std::runtime_error("Could not create \"" + folder_.string() + "\": " + ec.message());
    const fs::path file = FilePath();
    // Held from before the load until after the write. Otherwise two writers could load the same
    // content and the later one would undo the other's change.
    WriterLock lock(file);

    std::optional<Document> loaded = LoadDocument(file);
    const bool existed = loaded.has_value();
    Document document = existed ? std::move(*loaded) : Document{};
    if (!existed) {
      Line header;
      header.text = NewFileHeader(fs::path(file_name_).stem().string());
      document.lines.push_back(std::move(header));
    }
    const bool hadSection = document.FindSection(path_).has_value();

    RegistryValues values;
    for (const Line* line : document.Values(path_))
      values.entries_.push_back({line->name, line->value, false});
    change(values);

    bool changed = false;
    for (const auto& entry : values.entries_) {
      if (!entry.changed) continue;
      // From here on errors name the first value really changed, which can differ from the one the
      // dry run found.
      if (!changed) subject = entry.name;
      changed = true;
      document.Set(path_, entry.name, entry.value);
    }
    // With nothing set, a missing section still goes on to be written, which is what Create relies
    // on.
    if (!changed && hadSection && existed) return;
    document.EnsureSection(path_);
    WriteFileAtomically(file, document.Format());
  } catch (const RegistryError&) {
    // A RegistryError thrown by `change`, such as one for a missing value, keeps its own kind
    // instead of becoming WriteFailed.
    throw;
  } catch (const std::exception& error) {
    throw RegistryError(RegistryError::Kind::WriteFailed, subject,
                        "Could not write the setting \"" + subject + "\": " + error.what());
  }
}

}  // namespace quintaro
