#include "engine/film/overlay_pictures.h"

#include <functional>
#include <system_error>
#include <utility>

#include "platform/band_runner.h"
#include "platform/bitmap_ops.h"
#include "platform/image_file.h"
#include "platform/imageops/dilate.h"
#include "platform/log.h"
#include "platform/quarter_turn.h"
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

OverlayPictures::Entries::iterator OverlayPictures::Find(std::string_view name,
                                                         const OverlayCut& cut) {
  for (auto it = entries_.begin(); it != entries_.end(); ++it)
    if (it->name == name && it->cut == cut) return it;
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

namespace {

// The cut as it is made: parts clipped to the picture, all of it named by the empty part, no
// filter for a picture that is not scaled.
OverlayCut Normalised(OverlayCut cut, int width, int height) {
  if (!cut.part.Empty()) {
    cut.part = ClipRect(cut.part, width, height);
    if (cut.part == Rect{0, 0, width - 1, height - 1}) cut.part = Rect{0, 0, -1, -1};
  }
  if (cut.width <= 0 || cut.height <= 0) {
    cut.width = cut.height = 0;
    cut.filter = ResampleFilter::Lanczos3;
    cut.keepThinLines = false;
  }
  return cut;
}

// The part `part` of `from` (empty: all of it) at width x height, read in place; with
// keepThinLines a shrunk picture's bright lines are first widened by the shrinking factor, so
// they stay a pixel wide and as bright.
Bitmap Scaled(const Bitmap& from, Rect part, int width, int height, ResampleFilter filter, bool keepThinLines) {
  if (part.Empty()) part = Rect{0, 0, from.Width() - 1, from.Height() - 1};
  const int reachX = (part.Width() + width - 1) / width;
  const int reachY = (part.Height() + height - 1) / height;
  if (!keepThinLines || (reachX <= 1 && reachY <= 1)) return ResampleRegion(from, part, width, height, filter);
  return Resample(Dilated(from, part, reachX, reachY), width, height, filter);
}

}  // namespace

template <typename Make>
std::shared_ptr<const Bitmap> OverlayPictures::Cached(std::string_view name, const OverlayCut& cut,
                                                      const Stamp& stamp, int storedWidth,
                                                      int storedHeight, Make make) {
  auto found = Find(name, cut);
  if (found != entries_.end()) {
    entries_.splice(entries_.begin(), entries_, found);
    return found->picture;
  }
  std::shared_ptr<const Bitmap> made = make();
  if (!made) return nullptr;
  return Insert(Entry{std::string(name), cut, stamp, storedWidth, storedHeight, std::move(made)});
}

std::shared_ptr<const Bitmap> OverlayPictures::Stored(std::string_view name,
                                                      const std::filesystem::path& file,
                                                      const Stamp& stamp) {
  auto found = Find(name, OverlayCut{});
  if (found != entries_.end()) {
    entries_.splice(entries_.begin(), entries_, found);
    return found->picture;
  }
  std::shared_ptr<const Bitmap> loaded = Read(file, stamp);
  if (!loaded) return nullptr;
  const int width = loaded->Width(), height = loaded->Height();
  return Insert(Entry{std::string(name), OverlayCut{}, stamp, width, height, std::move(loaded)});
}

std::shared_ptr<const Bitmap> OverlayPictures::Read(const std::filesystem::path& file, const Stamp& stamp) {
  std::shared_ptr<const Bitmap> loaded;
  try {
    loaded = SharedEffectsPicture(file, stamp);
  } catch (const ImageError& failure) {
    LogOnce("overlay-unreadable:" + file.string(),
            "Effect picture " + file.string() + " cannot be read (" + failure.what() +
                "); the effect is skipped");
    return nullptr;
  }
  if (loaded->Empty()) {
    LogOnce("overlay-empty:" + file.string(),
            "Effect picture " + file.string() + " has no pixels; the effect is skipped");
    return nullptr;
  }
  return loaded;
}

std::shared_ptr<const Bitmap> OverlayPictures::Source(std::string_view name, const std::filesystem::path& file,
                                                      const Stamp& stamp) {
  auto found = Find(name, OverlayCut{});
  if (found != entries_.end()) return found->picture;
  return Read(file, stamp);
}

namespace {

bool StampOf(const std::filesystem::path& file, EffectsFileStamp& stamp) {
  std::error_code error;
  stamp.size = std::filesystem::file_size(file, error);
  if (!error) stamp.written = std::filesystem::last_write_time(file, error);
  return !error;
}

}  // namespace

void DecodeEffectsPictures(const std::filesystem::path& folder, const std::vector<std::string>& names) {
  std::vector<std::function<void()>> decodes;
  for (const std::string& name : names)
    decodes.emplace_back([file = folder / name] {
      EffectsFileStamp stamp;
      if (!StampOf(file, stamp)) return;
      try {
        SharedEffectsPicture(file, stamp);
      } catch (const ImageError&) {
        // Logged when the render asks for it.
      }
    });
  if (RunningInBand()) {
    // A decode inside a band runs on its one thread: a picture a worker, so together they
    // take as long as the largest, not as all of them.
    JoinAll(decodes);
    return;
  }
  // Elsewhere each decode splits over every processor (the folder's own pictures have a
  // restart marker before every row of blocks, so no row is decoded twice): one after the
  // other, the first picture a render waits for is ready several times sooner.
  for (const std::function<void()>& decode : decodes) decode();
}

std::shared_ptr<const Bitmap> OverlayPictures::Get(std::string_view name, int width, int height,
                                                   ResampleFilter filter) {
  OverlayCut cut;
  cut.width = width;
  cut.height = height;
  cut.filter = filter;
  return Get(name, cut);
}

std::shared_ptr<const Bitmap> OverlayPictures::Get(std::string_view name, const OverlayCut& cut) {
  return Get(name, [&](int, int) { return cut; });
}

std::shared_ptr<const Bitmap> OverlayPictures::Get(std::string_view name, const CutFor& cutFor) {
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
  int storedWidth = 0, storedHeight = 0;
  for (const Entry& entry : entries_)
    if (entry.name == name) {
      if (entry.stamp != stamp) {
        Forget(name);  // the file changed: every cut of it is stale
        break;
      }
      storedWidth = entry.storedWidth;
      storedHeight = entry.storedHeight;
    }

  // A cut made before is found without the stored picture (which may have left the cache).
  // A picture only cut is not kept as stored: the cuts in use fill the budget instead.
  std::shared_ptr<const Bitmap> stored;
  if (storedWidth == 0) {
    stored = Source(name, file, stamp);
    if (!stored) return nullptr;
    storedWidth = stored->Width();
    storedHeight = stored->Height();
  }
  const OverlayCut wanted = cutFor(storedWidth, storedHeight);
  // The (turned) picture's size, which the cut's part and size refer to.
  const int width = wanted.turned ? storedHeight : storedWidth;
  const int height = wanted.turned ? storedWidth : storedHeight;
  if (!wanted.part.Empty() && ClipRect(wanted.part, width, height).Empty()) {
    LogOnce("overlay-part:" + file.string(),
            "Effect picture " + file.string() + ": the part asked for lies outside it; the effect is skipped");
    return nullptr;
  }
  const OverlayCut cut = Normalised(wanted, width, height);
  if (cut == OverlayCut{}) return Stored(name, file, stamp);
  return Cached(name, cut, stamp, storedWidth, storedHeight, [&]() -> std::shared_ptr<const Bitmap> {
    if (!stored) stored = Source(name, file, stamp);
    if (!stored) return nullptr;
    // Made from the stored picture and turned last, when it is smallest: the part in the
    // stored picture's pixels, scaled to the size before the turn.
    Rect part = cut.part;
    if (cut.turned && !part.Empty())
      part = Rect{part.top, storedHeight - 1 - part.right, part.bottom, storedHeight - 1 - part.left};
    const int w = cut.turned ? cut.height : cut.width, h = cut.turned ? cut.width : cut.height;
    Bitmap made = w != 0       ? Scaled(*stored, part, w, h, cut.filter, cut.keepThinLines)
                  : part.Empty() ? *stored
                                 : Crop(*stored, part);
    if (cut.turned) made = QuarterTurn(made, -90);
    return std::make_shared<const Bitmap>(std::move(made));
  });
}

}  // namespace quintaro
