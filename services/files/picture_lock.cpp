#include "services/files/picture_lock.h"

#include <map>
#include <mutex>
#include <system_error>

namespace quintaro {

namespace fs = std::filesystem;

struct TPictureLock::Entry {
  std::recursive_mutex mutex;
  int holders = 0;  // guarded by the registry's mutex
};

namespace {

struct Registry {
  std::mutex mutex;
  std::map<std::string, std::shared_ptr<TPictureLock::Entry>> entries;
};

Registry& TheRegistry() {
  static Registry registry;
  return registry;
}

// The working file may not exist yet (a RAW file's working JPEG before its development):
// the existing part of the path is resolved, the rest appended.
std::string KeyOf(const fs::path& workingFile) {
  std::error_code ec;
  fs::path key = fs::weakly_canonical(fs::absolute(workingFile, ec), ec);
  if (ec) key = fs::absolute(workingFile, ec).lexically_normal();
  return key.string();
}

}  // namespace

TPictureLock::TPictureLock(const fs::path& workingFile) : key_(KeyOf(workingFile)) {
  Registry& registry = TheRegistry();
  {
    std::lock_guard<std::mutex> guard(registry.mutex);
    std::shared_ptr<Entry>& entry = registry.entries[key_];
    if (!entry) entry = std::make_shared<Entry>();
    ++entry->holders;
    entry_ = entry;
  }
  entry_->mutex.lock();
}

TPictureLock::~TPictureLock() {
  entry_->mutex.unlock();
  Registry& registry = TheRegistry();
  std::lock_guard<std::mutex> guard(registry.mutex);
  if (--entry_->holders == 0) registry.entries.erase(key_);
}

}  // namespace quintaro
