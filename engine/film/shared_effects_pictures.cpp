#include "engine/film/shared_effects_pictures.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <exception>
#include <future>
#include <list>
#include <mutex>
#include <utility>

#include "platform/bitmap_ops.h"
#include "platform/image_file.h"

namespace quintaro {

namespace {

using Picture = std::shared_ptr<const Bitmap>;

struct Entry {
  std::filesystem::path file;
  EffectsFileStamp stamp;
  std::uint64_t id = 0;
  std::shared_future<Picture> picture;
  std::size_t bytes = 0;     // 0 while it is being decoded
  std::size_t expected = 0;  // while it is being decoded: what its size promises
};

struct Store {
  std::mutex lock;
  std::list<Entry> entries;  // most recently used first
  std::size_t budget = std::size_t{256} << 20;
  std::uint64_t nextId = 1;
  std::atomic<std::size_t> decodes{0};

  // Under the lock.
  void Trim() {
    std::size_t total = 0;
    for (const Entry& e : entries) total += e.bytes != 0 ? e.bytes : e.expected;
    for (auto it = entries.end(); total > budget && it != entries.begin();) {
      --it;
      if (it == entries.begin()) break;  // the newest stays
      if (it->bytes == 0) continue;      // still being decoded: its decoder is waiting on it
      total -= it->bytes;
      it = entries.erase(it);
    }
  }
  // Under the lock: entry `id`, if still kept, counted at `bytes` (decoded or promised), then
  // the store trimmed to its budget.
  void CountAndTrim(std::uint64_t id, std::size_t Entry::*counted, std::size_t bytes) {
    for (Entry& e : entries)
      if (e.id == id) e.*counted = bytes;
    Trim();
  }
  void Remove(std::uint64_t id) {
    entries.remove_if([id](const Entry& e) { return e.id == id; });
  }
};

Store& TheStore() {
  static Store store;
  return store;
}

}  // namespace

std::shared_ptr<const Bitmap> SharedEffectsPicture(const std::filesystem::path& file,
                                                   const EffectsFileStamp& stamp) {
  Store& store = TheStore();
  std::promise<Picture> promise;
  std::uint64_t id = 0;
  {
    std::unique_lock<std::mutex> guard(store.lock);
    for (auto it = store.entries.begin(); it != store.entries.end(); ++it) {
      if (it->file != file) continue;
      if (it->stamp == stamp) {
        store.entries.splice(store.entries.begin(), store.entries, it);
        const std::shared_future<Picture> ready = it->picture;
        guard.unlock();  // not held while another engine's decode finishes
        return ready.get();  // its failure, if it failed
      }
      store.entries.erase(it);  // the file changed
      break;
    }
    id = store.nextId++;
    store.entries.push_front(Entry{file, stamp, id, promise.get_future().share(), 0});
  }
  try {
    // Room is made before the decode, so the pictures it drops give their memory to this one
    // (the buffer pool hands their pages over) instead of the decode taking fresh pages.
    try {
      const PictureSize size = ReadPictureSize(file);
      std::lock_guard<std::mutex> guard(store.lock);
      store.CountAndTrim(id, &Entry::expected, std::size_t{3} * size.width * size.height);
    } catch (const ImageError&) {
      // The decode meets it and reports it.
    }
    Bitmap loaded = LoadImageFile(file);
    if (loaded.IsGray()) loaded = ToColor(loaded);
    store.decodes.fetch_add(1);
    auto picture = std::make_shared<const Bitmap>(std::move(loaded));
    promise.set_value(picture);
    std::lock_guard<std::mutex> guard(store.lock);
    store.CountAndTrim(id, &Entry::bytes, std::max<std::size_t>(picture->SizeBytes(), 1));
    return picture;
  } catch (...) {
    promise.set_exception(std::current_exception());
    std::lock_guard<std::mutex> guard(store.lock);
    store.Remove(id);
    throw;
  }
}

void SetSharedEffectsPicturesBudget(std::size_t bytes) {
  Store& store = TheStore();
  std::lock_guard<std::mutex> guard(store.lock);
  store.budget = bytes;
  store.Trim();
}

std::size_t SharedEffectsPictureDecodes() { return TheStore().decodes.load(); }

std::size_t SharedEffectsPictureCount() {
  Store& store = TheStore();
  std::lock_guard<std::mutex> guard(store.lock);
  return store.entries.size();
}

void ForgetSharedEffectsPictures() {
  Store& store = TheStore();
  std::lock_guard<std::mutex> guard(store.lock);
  store.entries.remove_if([](const Entry& e) { return e.bytes > 0; });
}

}  // namespace quintaro
