/*
 * Runs the blocks of a file's first part through OpenEXR's core library just for the result codes;
 * the decoded data goes away with each block's pipeline. The library pulls its bytes from the
 * caller's span through two callbacks, which find it by the context's user pointer. The first
 * block to fail ends the walk, and its code supplies the error text.
 */
#include "platform/codecs/openexr_chunks.h"

#include <openexr.h>

#include <algorithm>
#include <cstring>

namespace quintaro {

namespace {

struct Memory {
  ByteSpan data;
};

// Reads may come up short: with 100 bytes held, 20 asked for at offset 90 return 10. The offset
// test also keeps the subtraction from wrapping.
int64_t ReadMemory(exr_const_context_t, void* user, void* buffer, uint64_t size, uint64_t offset,
                   exr_stream_error_func_ptr_t) {
  const ByteSpan data = static_cast<const Memory*>(user)->data;
  if (offset >= data.size()) return 0;
  const uint64_t count = std::min<uint64_t>(size, data.size() - offset);
  std::memcpy(buffer, data.data() + offset, count);
  return static_cast<int64_t>(count);
}

int64_t MemorySize(exr_const_context_t, void* user) {
  return static_cast<int64_t>(static_cast<const Memory*>(user)->data.size());
}

// Stands in for the library's default handler, which prints to stderr; failures are still seen as
// result codes.
void Quiet(exr_const_context_t, exr_result_t, const char*) {}

class Context {
 public:
  Context(const Memory& memory, const std::string& name) {
    exr_context_initializer_t init = EXR_DEFAULT_CONTEXT_INITIALIZER;
    // The cast only fits the untyped pointer: both callbacks turn it back to const. The context
    // keeps this address, so the Memory must outlive it.
    init.user_data = const_cast<Memory*>(&memory);
    init.read_fn = &ReadMemory;
    init.size_fn = &MemorySize;
    init.error_handler_fn = &Quiet;
    // A failed start does not throw; it leaves null, which the caller must test for and the
    // destructor skips.
    if (exr_start_read(&context_, name.c_str(), &init) != EXR_ERR_SUCCESS) context_ = nullptr;
  }
  ~Context() {
    if (context_ != nullptr) exr_finish(&context_);
  }
  // A copy would finish the same handle twice.
  Context(const Context&) = delete;
  Context& operator=(const Context&) = delete;
  exr_context_t Get() const { return context_; }

 private:
  exr_context_t context_ = nullptr;
};

// Reads and decompresses one block; the pipeline checks its decompressed size.
exr_result_t DecodeBlock(exr_context_t context, const exr_chunk_info_t& chunk) {
  // Each step runs only if the one before succeeded, so the first failure is what is returned,
  // while the destroy call is reached on every path.
  exr_decode_pipeline_t decoder = EXR_DECODE_PIPELINE_INITIALIZER;
  exr_result_t result = exr_decoding_initialize(context, 0, &chunk, &decoder);
  if (result == EXR_ERR_SUCCESS) result = exr_decoding_choose_default_routines(context, 0, &decoder);
  if (result == EXR_ERR_SUCCESS) result = exr_decoding_run(context, 0, &decoder);
  exr_decoding_destroy(context, &decoder);
  return result;
}

}  // namespace

void CheckOpenExrBlocks(ByteSpan data, const std::string& name) {
  // Declared before the context so that it is destroyed after it, also when an error is thrown
  // below.
  const Memory memory{data};
  const Context context(memory, name);
  exr_context_t c = context.Get();
  if (c == nullptr) ThrowLoadError(name, "damaged OpenEXR header");
  exr_storage_t storage;
  exr_attr_box2i_t window;
  if (exr_get_storage(c, 0, &storage) != EXR_ERR_SUCCESS ||
      exr_get_data_window(c, 0, &window) != EXR_ERR_SUCCESS)
    ThrowLoadError(name, "damaged OpenEXR header");
  exr_result_t result = EXR_ERR_SUCCESS;
  if (storage == EXR_STORAGE_SCANLINE) {
    int32_t lines = 0;
    // A line count of 0 would keep the loop below from ever advancing.
    if (exr_get_scanlines_per_chunk(c, 0, &lines) != EXR_ERR_SUCCESS || lines < 1)
      ThrowLoadError(name, "damaged OpenEXR header");
    for (int64_t y = window.min.y; y <= window.max.y && result == EXR_ERR_SUCCESS; y += lines) {
      exr_chunk_info_t chunk;
      result = exr_read_scanline_chunk_info(c, 0, static_cast<int>(y), &chunk);
      if (result == EXR_ERR_SUCCESS) result = DecodeBlock(c, chunk);
    }
  } else if (storage == EXR_STORAGE_TILED) {
    int32_t tileWidth = 0, tileHeight = 0, width = 0, height = 0;
    if (exr_get_tile_sizes(c, 0, 0, 0, &tileWidth, &tileHeight) != EXR_ERR_SUCCESS ||
        exr_get_level_sizes(c, 0, 0, 0, &width, &height) != EXR_ERR_SUCCESS || tileWidth < 1 ||
        tileHeight < 1)
      ThrowLoadError(name, "damaged OpenEXR header");
    // Rounded up so that a partly filled last tile counts: width 100 with tiles of 64 gives 163 /
    // 64 = 2. The tile sizes were checked above, so there is no division by zero.
    const int64_t across = (int64_t{width} + tileWidth - 1) / tileWidth;
    const int64_t down = (int64_t{height} + tileHeight - 1) / tileHeight;
    for (int64_t ty = 0; ty < down && result == EXR_ERR_SUCCESS; ++ty)
      for (int64_t tx = 0; tx < across && result == EXR_ERR_SUCCESS; ++tx) {
        exr_chunk_info_t chunk;
        result = exr_read_tile_chunk_info(c, 0, static_cast<int>(tx), static_cast<int>(ty), 0, 0, &chunk);
        if (result == EXR_ERR_SUCCESS) result = DecodeBlock(c, chunk);
      }
  } else {
    ThrowLoadError(name, "deep OpenEXR pictures are not read");
  }
  if (result != EXR_ERR_SUCCESS)
    ThrowLoadError(name, std::string("the OpenEXR lines are shorter than the picture or damaged (") +
                             exr_get_default_error_message(result) + ")");
}

}  // namespace quintaro
