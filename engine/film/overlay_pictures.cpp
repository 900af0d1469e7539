#include "engine/film/overlay_pictures.h"

#include <system_error>
#include <utility>

#include "platform/bitmap_ops.h"
#include "platform/image_file.h"
#include "platform/log.h"
#include "platform/user_folders.h"

namespace quintaro {

std::filesystem::path DefaultEffectsFolder() { return ExecutableFolder() / "effects"; }

OverlayPictures::OverlayPictures(std::filesystem::path folder) : folder_(std::move(folder)) {}

void OverlayPictures::SetFolder(std::filesystem::path folder) {
  if (folder == folder_) return;
  folder_ = std::move(folder);
  entries_.clear();
}

void OverlayPictures::SetBudget(std::size_t bytes) {
  budget_ = bytes;
  Trim();
}

std::size_t OverlayPictures::CachedBytes() const {
  std::size_t total = 0;
  for (const Entry& entry : entries_) total += entry.picture->SizeBytes();
  return total;
}

OverlayPictures::Entries::iterator OverlayPictures::Find(std::string_view name, int width,
                                                         int height, ResampleFilter filter) {
  for (auto it = entries_.begin(); it != entries_.end(); ++it)
    if (it->name == name && it->width == width && it->height == height &&
        (width == 0 || it->filter == filter))
      return it;
  return entries_.end();
}

void OverlayPictures::Forget(std::string_view name) {
  entries_.remove_if([&](const Entry& entry) { return entry.name == name; });
}

std::shared_ptr<const Bitmap> OverlayPictures::Insert(Entry entry) {
  entries_.push_front(std::move(entry));
  std::shared_ptr<const Bitmap> picture = entries_.front().picture;
  Trim();
  return picture;
}

void OverlayPictures::Trim() {
  // The newest entry stays even when it alone is over budget: it is in use.
  std::size_t total = CachedBytes();
  while (total > budget_ && entries_.size() > 1) {
    total -= entries_.back().picture->SizeBytes();
    entries_.pop_back();
  }
}

std::shared_ptr<const Bitmap> OverlayPictures::Get(std::string_view name, int width, int height,
                                                   ResampleFilter filter) {
  const std::filesystem::path file = folder_ / std::string(name);
  std::error_code error;
  Stamp stamp;
  stamp.size = std::filesystem::file_size(file, error);
  if (!error) stamp.written = std::filesystem::last_write_time(file, error);
  if (error) {
    Forget(name);
    LogOnce("overlay-missing:" + file.string(),
            "Effect picture " + file.string() + " is missing (" + error.message() +
                "); the effect is skipped");
    return nullptr;
  }
  const bool asStored = width <= 0 || height <= 0;
  if (asStored) width = height = 0;

  for (const Entry& entry : entries_)
    if (entry.name == name && entry.stamp != stamp) {
      Forget(name);  // the file changed: every size of it is stale
      break;
    }
  auto found = Find(name, width, height, filter);
  if (found != entries_.end()) {
    entries_.splice(entries_.begin(), entries_, found);
    return found->picture;
  }

  std::shared_ptr<const Bitmap> stored;
  auto original = Find(name, 0, 0, filter);
  if (original != entries_.end()) {
    entries_.splice(entries_.begin(), entries_, original);
    stored = original->picture;
  } else {
    Bitmap loaded;
    try {
      loaded = LoadImageFile(file);
    } catch (const ImageError& failure) {
      LogOnce("overlay-unreadable:" + file.string(),
              "Effect picture " + file.string() + " cannot be read (" + failure.what() +
                  "); the effect is skipped");
      return nullptr;
    }
    if (loaded.Empty()) {
      LogOnce("overlay-empty:" + file.string(),
              "Effect picture " + file.string() + " has no pixels; the effect is skipped");
      return nullptr;
    }
    if (loaded.IsGray()) loaded = ToColor(loaded);
    stored = Insert(Entry{std::string(name), 0, 0, filter, stamp,
                          std::make_shared<const Bitmap>(std::move(loaded))});
  }
  if (asStored) return stored;
  return Insert(Entry{std::string(name), width, height, filter, stamp,
                      std::make_shared<const Bitmap>(Resample(*stored, width, height, filter))});
}

}  // namespace quintaro
