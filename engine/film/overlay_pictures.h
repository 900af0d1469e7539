#pragma once
// The pictures of the effects folder (overlays, flashes, the film border, the quatro frame,
// the grain tile), decoded once and turned, cut and scaled once per size. Entries are
// dropped when their file changes or disappears, and the least recently used ones when the
// cache outgrows its budget. A picture that is missing or unreadable is logged and reported
// as absent: the caller skips that effect and the render goes on.
//
// One cache per engine, used by one thread at a time like the engine itself; the decoded
// pictures it cuts from are shared by every engine of the process.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <list>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/film/shared_effects_pictures.h"
#include "platform/bitmap.h"
#include "platform/resample.h"

namespace quintaro {

// The folder beside the program: ExecutableFolder()/"effects".
std::filesystem::path DefaultEffectsFolder();

// Decodes the named pictures of `folder` into the process's shared store, so a render that
// asks for them later finds them; no engine's cache is touched, so this may run on any thread
// beside the engines' work. Called inside a band (beside another decode) each picture takes a
// worker of its own; elsewhere they are decoded one after the other, each over every processor.
// Missing or unreadable pictures are passed over (the render that asks for them logs them).
void DecodeEffectsPictures(const std::filesystem::path& folder, const std::vector<std::string>& names);

// A picture made from a stored one: optionally turned a quarter turn clockwise, then a part
// of it (empty: all) scaled to width x height (0 x 0: unscaled) with `filter`. Shrunk with
// `keepThinLines`, bright lines stay a pixel wide and as bright (they are widened by the
// shrinking factor first) instead of fading away.
struct OverlayCut {
  bool turned = false;
  Rect part{0, 0, -1, -1};
  int width = 0, height = 0;
  ResampleFilter filter = ResampleFilter::Lanczos3;
  bool keepThinLines = false;
  friend bool operator==(const OverlayCut&, const OverlayCut&) = default;
};

class OverlayPictures {
 public:
  static constexpr std::size_t kDefaultBudgetBytes = std::size_t{256} << 20;

  explicit OverlayPictures(std::filesystem::path folder = DefaultEffectsFolder());

  // A new folder empties the cache.
  void SetFolder(std::filesystem::path folder);
  const std::filesystem::path& Folder() const { return folder_; }

  // The picture `name` of the folder as 24-bit colour, as stored (width and height 0) or
  // scaled to width x height with `filter` (aspect not kept); nullptr when the file is
  // missing or unreadable (logged).
  std::shared_ptr<const Bitmap> Get(std::string_view name, int width = 0, int height = 0,
                                    ResampleFilter filter = ResampleFilter::Lanczos3);
  // The picture `name` cut and scaled as `cut` says; a part reaching past the (turned)
  // picture is clipped to it, one wholly outside it gives nullptr (logged). nullptr as for Get.
  std::shared_ptr<const Bitmap> Get(std::string_view name, const OverlayCut& cut);
  // The same with the cut that `cutFor` names for the stored picture's width and height.
  using CutFor = std::function<OverlayCut(int storedWidth, int storedHeight)>;
  std::shared_ptr<const Bitmap> Get(std::string_view name, const CutFor& cutFor);

  void Clear() { entries_.clear(); }
  void SetBudget(std::size_t bytes);
  std::size_t CachedBytes() const;
  std::size_t CachedCount() const { return entries_.size(); }

 private:
  using Stamp = EffectsFileStamp;
  struct Entry {
    std::string name;
    OverlayCut cut;  // the default cut: as stored
    Stamp stamp;
    int storedWidth = 0, storedHeight = 0;  // of the picture the cut was made from
    std::shared_ptr<const Bitmap> picture;
  };
  using Entries = std::list<Entry>;  // most recently used first

  Entries::iterator Find(std::string_view name, const OverlayCut& cut);
  // From the cache, or made (and cached) by `make` (nullptr: nothing cached).
  template <typename Make>
  std::shared_ptr<const Bitmap> Cached(std::string_view name, const OverlayCut& cut, const Stamp& stamp,
                                       int storedWidth, int storedHeight, Make make);
  // The stored picture, read (and cached) when it is not cached (nullptr when unreadable,
  // logged).
  std::shared_ptr<const Bitmap> Stored(std::string_view name, const std::filesystem::path& file,
                                       const Stamp& stamp);
  // The same to cut from: from the cache or the process's store, not cached here.
  std::shared_ptr<const Bitmap> Source(std::string_view name, const std::filesystem::path& file,
                                       const Stamp& stamp);
  // The decoded picture from the process's store (nullptr when unreadable, logged).
  std::shared_ptr<const Bitmap> Read(const std::filesystem::path& file, const Stamp& stamp);
  void Forget(std::string_view name);
  std::shared_ptr<const Bitmap> Insert(Entry entry);
  void Trim();

  std::filesystem::path folder_;
  std::size_t budget_ = kDefaultBudgetBytes;
  Entries entries_;
};

}  // namespace quintaro
