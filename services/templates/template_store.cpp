/*
 * Keeps templates as plain files in one folder, so the folder itself is the index and the store
 * holds nothing but its path. Operations that take a template's name go through PathOf, which
 * refuses a name that could point outside the folder; a new name typed by the user must also pass
 * the stricter CheckTypedTemplateName. Loading takes just the first record of a file, and saving
 * writes exactly one. Renaming leaves it to the system call to fail on a taken name instead of
 * looking beforehand, so a template that appears meanwhile under the new name is not overwritten.
 */
#include "services/templates/template_store.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <fstream>

#include "engine/record_file.h"
#include "platform/atomic_file.h"
#include "services/files/file_operations.h"
#include "services/templates/template_names.h"

namespace quintaro {

namespace fs = std::filesystem;

namespace {

// Bytes of multi-byte UTF-8 characters lie outside A to Z and pass unchanged, whatever the locale.
char LowerAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

std::string FoldedAsciiCase(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(), LowerAscii);
  return text;
}

// Without regard to ASCII case; names that differ only in case in byte order.
bool LessIgnoringAsciiCase(const std::string& a, const std::string& b) {
  const std::string foldedA = FoldedAsciiCase(a), foldedB = FoldedAsciiCase(b);
  return foldedA != foldedB ? foldedA < foldedB : a < b;
}

// A path that cannot be examined counts as no regular file, since the error_code overload reports
// instead of throwing.
bool IsRegularFile(const fs::path& path) {
  std::error_code ec;
  return fs::is_regular_file(path, ec);
}

// Device and inode together identify a file, so two spellings of one name compare equal where the
// folder ignores case.
bool SameFile(const fs::path& a, const fs::path& b) {
  struct stat sa {}, sb {};
  return ::stat(a.c_str(), &sa) == 0 && ::stat(b.c_str(), &sb) == 0 && sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

bool RenameNoReplace(const fs::path& from, const fs::path& to) {
  return ::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0;
}

// On a folder that ignores case, "Sepia" and "sepia" are one file, which refuses to be
// renamed onto itself without replacing: go through a private name.
bool RenameCaseOnly(const fs::path& from, const fs::path& to) {
  // For "Sepia" to "sepia" in process 4321 the step between is ".sepia.rename-4321", in the same
  // folder so that both moves stay on one file system.
  const fs::path between = from.parent_path() / ("." + to.filename().string() + ".rename-" + std::to_string(::getpid()));
  if (!RenameNoReplace(from, between)) return false;
  // If the new name is taken after all, the file goes back to its old name and the rename counts
  // as failed.
  if (RenameNoReplace(between, to)) return true;
  ::rename(between.c_str(), from.c_str());
  return false;
}

}  // namespace

TTemplateStore::TTemplateStore() : TTemplateStore(TFileOperations::GetTemplatesDirectory()) {}

TTemplateStore::TTemplateStore(fs::path folder) : folder_(std::move(folder)) {}

fs::path TTemplateStore::PathOf(std::string_view name) const {
  if (!IsPlainFileName(name)) throw TTemplateError(std::string(kTemplateMissingMessage));
  return folder_ / fs::path(std::string(name));
}

std::vector<std::string> TTemplateStore::List() const {
  std::vector<std::string> names;
  std::error_code ec;
  for (fs::directory_iterator it(folder_, ec), end; !ec && it != end; it.increment(ec)) {
    std::string name = it->path().filename().string();
    // Kept apart from `ec`, so an entry whose type cannot be read is skipped without ending the
    // listing.
    std::error_code typeError;
    if (IsWriteTemporaryName(name) || !it->is_regular_file(typeError)) continue;
    names.push_back(std::move(name));
  }
  std::sort(names.begin(), names.end(), LessIgnoringAsciiCase);
  return names;
}

TLomoProcessorParamsV2 TTemplateStore::LoadTemplate(std::string_view name, const TLomoProcessorParamsV2& fillBase) const {
  const fs::path path = PathOf(name);
  if (!IsRegularFile(path)) throw TTemplateError(std::string(kTemplateMissingMessage));
  std::error_code ec;
  const std::uintmax_t size = fs::file_size(path, ec);
  // `ec` is tested first because `size` holds no real size after a failure.
  const RecordFileKind kind = ec ? RecordFileKind::NotARecordFile : RecordFileKindOfSize(size);
  if (size == 0 || kind == RecordFileKind::NotARecordFile) throw TTemplateError(std::string(kNotATemplateMessage));

  // Only the first record is read, whatever follows it.
  std::string first(kind == RecordFileKind::NewRecords ? kRecordSizeV2 : kRecordSizeV1, '\0');
  std::ifstream in(path, std::ios::binary);
  in.read(first.data(), static_cast<std::streamsize>(first.size()));
  // A file that shrank after its size was taken gives a short read and is refused here, not parsed
  // half filled.
  if (!in || in.gcount() != static_cast<std::streamsize>(first.size()))
    throw TTemplateError(std::string(kNotATemplateMessage));
  return ParseRecordFile(first, fillBase).records.front();
}

void WriteTemplateFile(const fs::path& path, const TLomoProcessorParamsV2& record) {
  WriteRecordFile(path, std::span<const TLomoProcessorParamsV2>(&record, 1));
}

void TTemplateStore::AddTemplate(std::string_view typedName, const TLomoProcessorParamsV2& record) const {
  // Runs before PathOf so that a bad typed name raises TTemplateNameRefused with its own message,
  // not the "doesn't exist" error.
  CheckTypedTemplateName(typedName);
  WriteTemplateFile(PathOf(typedName), record);
}

// The name is not held to the rules for typed names, so a listed file such as ".old" can still be
// updated.
void TTemplateStore::UpdateTemplate(std::string_view name, const TLomoProcessorParamsV2& record) const {
  WriteTemplateFile(PathOf(name), record);
}

bool TTemplateStore::RenameTemplate(std::string_view name, std::string_view typedName) const {
  const fs::path from = PathOf(name);
  CheckTypedTemplateName(typedName);
  const fs::path to = PathOf(typedName);
  if (name == typedName) return IsRegularFile(from);
  if (RenameNoReplace(from, to)) return true;
  // errno still belongs to the failed rename here; a call placed in between could change it.
  switch (errno) {
    case EEXIST:
      // A taken name is acceptable only when it is this very file under another spelling; another
      // template's file ends in false.
      return SameFile(from, to) && RenameCaseOnly(from, to);
    case EINVAL:
    case ENOSYS:
    case ENOTSUP:
      // The file system cannot rename without replacing: a new link fails on a taken name.
      if (::link(from.c_str(), to.c_str()) != 0) return false;
      // Both names now lead to the same file. Removing the old one completes the rename; if that
      // fails, the new one is withdrawn so the template is not listed twice.
      if (::unlink(from.c_str()) != 0) {
        ::unlink(to.c_str());
        return false;
      }
      return true;
    default:
      return false;
  }
}

bool TTemplateStore::DeleteTemplate(std::string_view name) const { return ::unlink(PathOf(name).c_str()) == 0; }

fs::path ExportFileName(const fs::path& chosen) {
  std::string name = chosen.filename().string();
  if (FoldedAsciiCase(name).ends_with(kTemplateExchangeExtension)) return chosen;
  fs::path withExtension = chosen;
  // += extends the file name itself, where / would add a folder level: "Sepia.v2" becomes
  // "Sepia.v2.qtp", while "Sepia.QTP" was already returned unchanged.
  withExtension += std::string(kTemplateExchangeExtension);
  return withExtension;
}

fs::path TTemplateStore::ExportTemplate(std::string_view name, const fs::path& chosen) const {
  const fs::path source = PathOf(name);
  if (!IsRegularFile(source)) throw TTemplateError(std::string(kTemplateMissingMessage));
  const fs::path destination = ExportFileName(chosen);
  TFileOperations::CopyFile(source, destination);
  return destination;
}

}  // namespace quintaro
