/*
 * Lists the files beside a given one that share its extension, sorts them by name and steps
 * through them in a ring. CreateFileListFromAFolder must run first; it fills files_ and sets
 * index_. The step methods move index_ and then return through GetFileName, which holds the bounds
 * check for them. The list is a snapshot, so later changes in the folder show only after it is
 * built again.
 */
#include "services/files/files_in_a_folder_list.h"

#include <QCollator>
#include <QString>

#include <algorithm>
#include <stdexcept>
#include <string>

namespace quintaro {

namespace fs = std::filesystem;

namespace {

QString NameText(const fs::path& path) { return QString::fromStdString(path.filename().string()); }

// The folder resolved, the name itself kept: a link to a picture stays its own entry.
fs::path CanonicalName(const fs::path& fileName) {
  std::error_code ec;
  const fs::path absolute = fs::absolute(fileName, ec);
  const fs::path folder = fs::weakly_canonical(absolute.parent_path(), ec);
  return (ec ? absolute.parent_path() : folder) / absolute.filename();
}

// Two names without an extension also count as the same.
bool SameExtension(const fs::path& a, const fs::path& b) {
  return QString::fromStdString(a.extension().string())
             .compare(QString::fromStdString(b.extension().string()), Qt::CaseInsensitive) == 0;
}

}  // namespace

TFilesInAFolderList& TFilesInAFolderList::GetInstance() {
  static TFilesInAFolderList instance;
  return instance;
}

void TFilesInAFolderList::CreateFileListFromAFolder(const fs::path& fileName) {
  files_.clear();
  // The folder is resolved before it is listed, so the entries carry the same prefix as `wanted`
  // and the exact comparison in the final search can succeed.
  const fs::path wanted = CanonicalName(fileName);
  std::error_code ec;
  for (fs::directory_iterator it(wanted.parent_path(), ec), end; !ec && it != end; it.increment(ec)) {
    std::error_code typeError;
    // With an error code of its own, an entry that cannot be examined is skipped without ending
    // the loop.
    if (!it->is_regular_file(typeError)) continue;
    if (SameExtension(it->path(), wanted)) files_.push_back(it->path());
  }

  QCollator collator;
  collator.setCaseSensitivity(Qt::CaseInsensitive);
  std::vector<std::pair<QString, fs::path>> keyed;
  keyed.reserve(files_.size());
  // std::move only passes a reference, so NameText has read the name before the pair takes the
  // path over.
  for (fs::path& file : files_) keyed.emplace_back(NameText(file), std::move(file));
  std::sort(keyed.begin(), keyed.end(), [&](const auto& a, const auto& b) {
    const int order = collator.compare(a.first, b.first);
    // Names the collator holds equal, such as A.jpg and a.jpg, fall back to code unit order, so
    // the result does not depend on how the folder was read.
    return order != 0 ? order < 0 : a.first < b.first;
  });
  files_.clear();
  for (auto& [name, file] : keyed) files_.push_back(std::move(file));

  const auto found = std::find(files_.begin(), files_.end(), wanted);
  index_ = found == files_.end() ? 0 : static_cast<int>(found - files_.begin());
}

fs::path TFilesInAFolderList::GetFileName() const {
  if (index_ < 0 || static_cast<std::size_t>(index_) >= files_.size())
    throw std::out_of_range("List index out of bounds (" + std::to_string(index_) + ")");
  return files_[static_cast<std::size_t>(index_)];
}

fs::path TFilesInAFolderList::GetNextFileName() {
  // From -1, as GotoFirst leaves it, this gives 0. An empty list also gives 0, and GetFileName
  // then throws.
  index_ = index_ + 1 >= static_cast<int>(files_.size()) ? 0 : index_ + 1;
  return GetFileName();
}

fs::path TFilesInAFolderList::GetPriorFileName() {
  // In a list of three, 0 goes to 2. An empty list gives -1, which GetFileName refuses.
  index_ = index_ - 1 < 0 ? static_cast<int>(files_.size()) - 1 : index_ - 1;
  return GetFileName();
}

}  // namespace quintaro
