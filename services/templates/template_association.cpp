/*
 * Ties template files to the editor in two stages. RegisterTemplateFileAssociation first writes
 * the MIME package and the desktop entry on the calling thread, so a write error reaches the
 * caller as an exception. It then collects the caches that need a rebuild and hands that list to a
 * background thread, where RebuildCache runs the desktop's tools one after the other. The texts
 * depend only on constants and the program's path, so a start from the same path finds both files
 * unchanged.
 */
#include "services/templates/template_association.h"

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <system_error>
#include <vector>

#include "engine/thread_runner.h"
#include "platform/atomic_file.h"
#include "platform/log.h"
#include "platform/process_runner.h"
#include "platform/user_folders.h"

namespace quintaro {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

// True when `path` already holds exactly `content`.
bool Holds(const fs::path& path, const std::string& content) {
  std::error_code ec;
  // The size check spares reading a file that can't match. A failing file_size returns the largest
  // uintmax_t value, which also counts as different.
  if (!fs::is_regular_file(path, ec) || fs::file_size(path, ec) != content.size()) return false;
  try {
    return ReadWholeFile(path) == content;
  } catch (const std::exception&) {
    // A file that can't be read counts as different, so the caller tries to write it anew.
    return false;
  }
}

// Leaving an unchanged file alone also keeps its write time, which IsStale relies on: rewriting at
// every start would make the caches look old each time.
bool WriteWhenChanged(const fs::path& path, const std::string& content) {
  if (Holds(path, content)) return false;
  fs::create_directories(path.parent_path());
  WriteFileAtomically(path, content);
  return true;
}

bool IsInstalled(const char* tool) {
  const char* path = std::getenv("PATH");
  std::string_view folders = path ? path : "";
  while (!folders.empty()) {
    // Both min calls handle the last entry, which has no ':' after it. For "/usr/bin:/bin" the
    // first pass has end 8 and drops 9 characters; the second has end 4 and drops 4, which empties
    // the view and ends the loop.
    const std::size_t end = std::min(folders.find(':'), folders.size());
    const std::string_view folder = folders.substr(0, end);
    if (!folder.empty() && ::access((fs::path(folder) / tool).c_str(), X_OK) == 0) return true;
    folders.remove_prefix(std::min(end + 1, folders.size()));
  }
  return false;
}

// A desktop cache that is missing or older than our file, e.g. when its rebuild was cut
// short by the end of the last session.
bool IsStale(const fs::path& cache, const fs::path& ours) {
  std::error_code ec;
  const fs::file_time_type cacheTime = fs::last_write_time(cache, ec);
  // A cache whose time can't be read, above all a missing one, needs a rebuild.
  if (ec) return true;
  const fs::file_time_type ourTime = fs::last_write_time(ours, ec);
  // When the time of our own file can't be read there is nothing to compare, and no rebuild is
  // asked for.
  return !ec && cacheTime < ourTime;
}

struct CacheRebuild {
  const char* tool;
  fs::path folder;
  // Matters only when the tool is missing: a changed file is then worth a log line, a merely stale
  // cache is not.
  bool ourFileChanged;
};

void RebuildCache(const CacheRebuild& rebuild) {
  const char* tool = rebuild.tool;
  if (!IsInstalled(tool)) {
    if (rebuild.ourFileChanged)
      LogOnce(std::string("missing ") + tool,
              std::string(tool) + " is not installed; the desktop learns of Quintaro templates at its next"
                                  " cache update");
    return;
  }
  ProcessOptions options;
  options.program = tool;
  options.arguments = {rebuild.folder.string()};
  // Keeps a tool that hangs from holding the background thread, and the rebuild queued after it,
  // for good.
  options.timeout = 60s;
  const ProcessResult result = RunChildProcess(std::move(options));
  // Ended or refused by the program's own end: the next start tries again.
  if (result.end == ProcessEnd::Cancelled || result.end == ProcessEnd::NotStarted) return;
  if (!result.Succeeded()) LogLine(result.Describe(tool));
}

}  // namespace

TTemplateAssociationFiles TemplateAssociationFiles() {
  const fs::path data = DataHome();
  return {data / "applications" / std::string(kTemplateDesktopFileName),
          data / "mime" / "packages" / std::string(kTemplateMimePackageName)};
}

std::string DesktopExecArgument(std::string_view argument) {
  // First pass, the quoting of the Exec line. With the second pass below, '$' becomes \$ and then
  // \\$, and a single backslash ends up as four.
  std::string quoted = "\"";
  for (const char c : argument) {
    if (c == '%') {
      quoted += "%%";  // a single one would start a field code
      continue;
    }
    if (c == '"' || c == '`' || c == '$' || c == '\\') quoted += '\\';
    quoted += c;
  }
  quoted += '"';
  // The string escapes of the file are undone before the quoting is read.
  std::string escaped;
  for (const char c : quoted) {
    switch (c) {
      case '\\': escaped += "\\\\"; break;
      case '\n': escaped += "\\n"; break;
      case '\t': escaped += "\\t"; break;
      case '\r': escaped += "\\r"; break;
      default: escaped += c;
    }
  }
  return escaped;
}

// The %f stays outside DesktopExecArgument, which would double its '%' and turn the field code
// into plain text.
std::string TemplateDesktopEntry(const fs::path& program) {
  return "[Desktop Entry]\n"
         "Type=Application\n"
         "Name=Quintaro\n"
         "GenericName=Photo editor\n"
         "Exec=" + DesktopExecArgument(program.string()) + " %f\n"
         "MimeType=" + std::string(kTemplateMimeType) + ";\n"
         "Terminal=false\n"
         // Only the association: the entry is not a menu item.
         "NoDisplay=true\n";
}

std::string TemplateMimePackage() {
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
         "<mime-info xmlns=\"http://www.freedesktop.org/standards/shared-mime-info\">\n"
         "  <mime-type type=\"" + std::string(kTemplateMimeType) + "\">\n"
         "    <comment>Quintaro template</comment>\n"
         "    <glob pattern=\"*.qtp\"/>\n"
         "  </mime-type>\n"
         "</mime-info>\n";
}

TTemplateAssociationChange RegisterTemplateFileAssociation(const fs::path& program) {
  const TTemplateAssociationFiles files = TemplateAssociationFiles();
  TTemplateAssociationChange change;
  change.mimePackageWritten = WriteWhenChanged(files.mimePackage, TemplateMimePackage());
  change.desktopEntryWritten = WriteWhenChanged(files.desktopEntry, TemplateDesktopEntry(program));
  // update-mime-database works on the folder that contains "packages", so this goes two levels up
  // from the package file.
  const fs::path mimeFolder = files.mimePackage.parent_path().parent_path();
  const fs::path applicationsFolder = files.desktopEntry.parent_path();
  std::vector<CacheRebuild> rebuilds;
  // The flag is tested besides the times because a file written just now can carry the same time
  // as the cache, which IsStale does not count as old.
  if (change.mimePackageWritten || IsStale(mimeFolder / "mime.cache", files.mimePackage))
    rebuilds.push_back({"update-mime-database", mimeFolder, change.mimePackageWritten});
  if (change.desktopEntryWritten || IsStale(applicationsFolder / "mimeinfo.cache", files.desktopEntry))
    rebuilds.push_back({"update-desktop-database", applicationsFolder, change.desktopEntryWritten});
  if (!rebuilds.empty())
    TThreadRuner::Run([rebuilds = std::move(rebuilds)] {
      // The lambda owns the list, since this function may return before the rebuilds have run.
      for (const CacheRebuild& rebuild : rebuilds) RebuildCache(rebuild);
    });
  return change;
}

}  // namespace quintaro
