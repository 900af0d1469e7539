/*
 * Decodes the first frame of a GIF held in memory onto a canvas that covers both the logical
 * screen and that frame. Both entry points go through OpenFirstFrame, which walks the records,
 * remembers the transparent index and stops giflib just after the first image descriptor.
 * DecodeGif then has to pull the rows from that same handle in file order, because giflib keeps
 * the read position. The size query stops at the descriptor, so damage in the pixel data does not
 * show there.
 */
#include "platform/codecs/gif_codec.h"

#include <gif_lib.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

namespace quintaro {

namespace {

// ReadFromMemory keeps pos at or below size, so size - pos cannot wrap around.
struct Memory {
  const std::uint8_t* data;
  std::size_t size;
  std::size_t pos;
};

// At the end of the data the count comes back short, which giflib treats as a read error; a
// negative length reads nothing.
int ReadFromMemory(GifFileType* gif, GifByteType* out, int length) {
  auto* m = static_cast<Memory*>(gif->UserData);
  const std::size_t n = std::min<std::size_t>(length > 0 ? length : 0, m->size - m->pos);
  std::memcpy(out, m->data + m->pos, n);
  m->pos += n;
  return static_cast<int>(n);
}

struct Closer {
  void operator()(GifFileType* gif) const {
    int error = 0;
    DGifCloseFile(gif, &error);
  }
};
using GifPtr = std::unique_ptr<GifFileType, Closer>;

// GifErrorString returns null for codes it does not know, hence the fallback text.
[[noreturn]] void Fail(const std::string& name, int error) {
  const char* text = GifErrorString(error);
  ThrowLoadError(name, text ? text : "damaged GIF data");
}

// giflib holds the address of memory for as long as gif is open, so this object is made on the
// heap and must not be copied or moved elsewhere.
struct FirstFrame {
  GifPtr gif;
  Memory memory{};
  int transparent = -1;  // colour index, or -1
  int canvasWidth = 0, canvasHeight = 0;
};

// Opens the file and reads up to the first frame's descriptor (no pixels yet).
std::unique_ptr<FirstFrame> OpenFirstFrame(ByteSpan data, const std::string& name) {
  if (data.empty()) ThrowLoadError(name, "the file is empty");
  auto frame = std::make_unique<FirstFrame>();
  frame->memory = {data.data(), data.size(), 0};
  int error = 0;
  frame->gif.reset(DGifOpen(&frame->memory, ReadFromMemory, &error));
  if (!frame->gif) Fail(name, error);
  GifFileType* gif = frame->gif.get();
  for (;;) {
    GifRecordType type;
    if (DGifGetRecordType(gif, &type) == GIF_ERROR) Fail(name, gif->Error);
    if (type == IMAGE_DESC_RECORD_TYPE) {
      if (DGifGetImageDesc(gif) == GIF_ERROR) Fail(name, gif->Error);
      // The next thing in the stream is now the frame's pixel data, which DecodeGif reads line by
      // line.
      break;
    }
    if (type == TERMINATE_RECORD_TYPE) ThrowLoadError(name, "the GIF file holds no picture");
    if (type == EXTENSION_RECORD_TYPE) {
      int code = 0;
      GifByteType* block = nullptr;
      if (DGifGetExtension(gif, &code, &block) == GIF_ERROR) Fail(name, gif->Error);
      // Extension blocks carry their length in block[0] and their data from block[1]; a graphics
      // control block needs four data bytes. When its transparency flag is off giflib reports -1,
      // the same "none" value used here.
      if (code == GRAPHICS_EXT_FUNC_CODE && block != nullptr && block[0] >= 4) {
        GraphicsControlBlock control;
        if (DGifExtensionToGCB(block[0], block + 1, &control) == GIF_OK)
          frame->transparent = control.TransparentColor;
      }
      // The remaining sub-blocks must be read until giflib hands back null, or the next record
      // type would be taken from the middle of the extension.
      while (block != nullptr)
        if (DGifGetExtensionNext(gif, &block) == GIF_ERROR) Fail(name, gif->Error);
    }
  }
  const GifImageDesc& d = gif->Image;
  if (d.Left < 0 || d.Top < 0 || d.Width <= 0 || d.Height <= 0)
    ThrowLoadError(name, "invalid GIF frame size");
  // A 100 pixel wide screen with a 20 pixel wide frame at Left 90 gives a canvas of 110, so the
  // drawing loop needs no clipping.
  frame->canvasWidth = std::max<int>(gif->SWidth, d.Left + d.Width);
  frame->canvasHeight = std::max<int>(gif->SHeight, d.Top + d.Height);
  CheckLoadSize(frame->canvasWidth, frame->canvasHeight, name);
  return frame;
}

}  // namespace

Bitmap DecodeGif(ByteSpan data, const std::string& name) {
  auto frame = OpenFirstFrame(data, name);
  GifFileType* gif = frame->gif.get();
  const GifImageDesc& d = gif->Image;
  // The frame's own colour table takes precedence over the one shared by the file.
  const ColorMapObject* map = d.ColorMap ? d.ColorMap : gif->SColorMap;
  if (map == nullptr || map->ColorCount <= 0) ThrowLoadError(name, "the GIF file has no colour table");
  // All 256 entries exist and start at zero, so a pixel index beyond a short table gives black
  // instead of reading past the end.
  std::uint8_t colours[256][3] = {};  // B, G, R
  for (int i = 0; i < std::min(map->ColorCount, 256); ++i)
    colours[i][0] = map->Colors[i].Blue, colours[i][1] = map->Colors[i].Green,
    colours[i][2] = map->Colors[i].Red;

  const bool transparent = frame->transparent >= 0;
  Bitmap bitmap(frame->canvasWidth, frame->canvasHeight);
  if (transparent) {
    bitmap.EnsureAlpha(0);
  } else if (gif->SColorMap && gif->SBackGroundColor < gif->SColorMap->ColorCount) {
    const GifColorType bg = gif->SColorMap->Colors[gif->SBackGroundColor];
    for (int y = 0; y < bitmap.Height(); ++y) {
      std::uint8_t* p = bitmap.Row(y);
      for (int x = 0; x < bitmap.Width(); ++x, p += 3) p[0] = bg.Blue, p[1] = bg.Green, p[2] = bg.Red;
    }
  }

  // Interlaced frames arrive in four passes of rows.
  std::vector<int> order;
  order.reserve(d.Height);
  if (d.Interlace) {
    // With a height of 10 the passes give rows 0 8, then 4, then 2 6, then 1 3 5 7 9.
    constexpr int kStart[] = {0, 4, 2, 1}, kStep[] = {8, 8, 4, 2};
    for (int pass = 0; pass < 4; ++pass)
      for (int y = kStart[pass]; y < d.Height; y += kStep[pass]) order.push_back(y);
  } else {
    for (int y = 0; y < d.Height; ++y) order.push_back(y);
  }
  std::vector<GifPixelType> line(d.Width);
  for (const int row : order) {
    // Lines can only be fetched in sequence; `row` says where this one belongs in the frame.
    if (DGifGetLine(gif, line.data(), d.Width) == GIF_ERROR) Fail(name, gif->Error);
    const int y = d.Top + row;
    std::uint8_t* out = bitmap.Row(y) + std::size_t{3} * d.Left;
    std::uint8_t* alpha = transparent ? bitmap.AlphaRow(y) + d.Left : nullptr;
    for (int x = 0; x < d.Width; ++x, out += 3) {
      const GifPixelType index = line[x];
      if (alpha) {
        // The alpha plane started at 0, so skipping the pixel is enough.
        if (index == frame->transparent) continue;  // stays transparent
        alpha[x] = 255;
      }
      std::memcpy(out, colours[index], 3);
    }
  }
  return bitmap;
}

PictureSize GifPictureSize(ByteSpan data, const std::string& name) {
  auto frame = OpenFirstFrame(data, name);
  return {frame->canvasWidth, frame->canvasHeight};
}

}  // namespace quintaro
