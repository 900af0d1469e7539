#include "platform/codecs/jpeg_blocks.h"

// libjpeg reports errors by longjmp: the stripe's libjpeg calls happen in the jump frame
// below, which holds only plain data.

#include <algorithm>
#include <condition_variable>
#include <csetjmp>
#include <cstring>
#include <memory>
#include <mutex>
#include <vector>

#include <jpegint.h>  // the entropy encoder's hooks, where the blocks are taken

#include "platform/band_runner.h"

namespace quintaro {

void SetColourJpegSettings(jpeg_compress_struct& cinfo, int quality, bool writeJfif) {
  jpeg_set_defaults(&cinfo);
  jpeg_set_quality(&cinfo, quality, TRUE);
  cinfo.comp_info[0].h_samp_factor = 2, cinfo.comp_info[0].v_samp_factor = 2;
  cinfo.comp_info[1].h_samp_factor = 1, cinfo.comp_info[1].v_samp_factor = 1;
  cinfo.comp_info[2].h_samp_factor = 1, cinfo.comp_info[2].v_samp_factor = 1;
  cinfo.write_JFIF_header = writeJfif ? TRUE : FALSE;
}

int JpegMcusAcross(int width) { return (width + 15) / 16; }
int JpegMcusDown(int height) { return (height + 15) / 16; }

namespace {

struct StripeError {
  jpeg_error_mgr pub;  // first, so the library's pointer is ours
  std::jmp_buf jump;
  char message[JMSG_LENGTH_MAX];
};

void StripeErrorExit(j_common_ptr cinfo) {
  auto* err = reinterpret_cast<StripeError*>(cinfo->err);
  (*cinfo->err->format_message)(cinfo, err->message);
  std::longjmp(err->jump, 1);
}

// The stripe's file is not wanted, only its blocks.
struct DiscardDestination {
  jpeg_destination_mgr pub;  // first, so the library's pointer is ours
  JOCTET buffer[4096];
};

void DiscardStart(j_compress_ptr cinfo) {
  auto* d = reinterpret_cast<DiscardDestination*>(cinfo->dest);
  d->pub.next_output_byte = d->buffer;
  d->pub.free_in_buffer = sizeof d->buffer;
}
boolean DiscardFull(j_compress_ptr cinfo) {
  DiscardStart(cinfo);
  return TRUE;
}
void DiscardEnd(j_compress_ptr) {}

struct Capture {
  JBLOCKARRAY* blocks;
  int firstMcuRow, mcusAcross;
  long mcu;  // MCUs taken so far, in the compressor's order: rows of MCUs from the left
};

// Stands in for the entropy encoder: each MCU's blocks go to their place in the picture.
boolean TakeMcu(j_compress_ptr cinfo, JBLOCKROW* mcuData) {
  auto* c = static_cast<Capture*>(cinfo->client_data);
  const long row = c->firstMcuRow + c->mcu / c->mcusAcross;
  const long column = c->mcu % c->mcusAcross;
  int n = 0;
  for (int i = 0; i < cinfo->comps_in_scan; ++i) {
    const jpeg_component_info* comp = cinfo->cur_comp_info[i];
    JBLOCKARRAY rows = c->blocks[comp->component_index];
    for (int y = 0; y < comp->MCU_height; ++y)
      for (int x = 0; x < comp->MCU_width; ++x)
        std::memcpy(rows[row * comp->MCU_height + y][column * comp->MCU_width + x], mcuData[n++],
                    sizeof(JBLOCK));
  }
  ++c->mcu;
  return TRUE;
}
void NoFlush(j_compress_ptr) {}

struct Stripe {
  jpeg_compress_struct cinfo;
  StripeError err;
  DiscardDestination dest;
  Capture capture;
};

// Jump frame: compresses rows first..first+count-1 of `rows` with the blocks taken.
bool CompressStripe(Stripe* s, const BgrRows& rows, int quality, int first, int count) {
  if (setjmp(s->err.jump)) return false;
  jpeg_compress_struct& cinfo = s->cinfo;
  jpeg_create_compress(&cinfo);
  s->dest.pub.init_destination = DiscardStart;
  s->dest.pub.empty_output_buffer = DiscardFull;
  s->dest.pub.term_destination = DiscardEnd;
  cinfo.dest = &s->dest.pub;
  cinfo.client_data = &s->capture;
  cinfo.image_width = static_cast<JDIMENSION>(rows.width);
  cinfo.image_height = static_cast<JDIMENSION>(count);
  cinfo.input_components = 3;
  cinfo.in_color_space = JCS_EXT_BGR;
  SetColourJpegSettings(cinfo, quality, false);
  jpeg_start_compress(&cinfo, FALSE);
  cinfo.entropy->encode_mcu = TakeMcu;
  cinfo.entropy->finish_pass = NoFlush;
  constexpr int kBatch = 16;
  JSAMPROW batch[kBatch];
  while (cinfo.next_scanline < cinfo.image_height) {
    const JDIMENSION done = cinfo.next_scanline;
    const JDIMENSION n = std::min<JDIMENSION>(kBatch, cinfo.image_height - done);
    for (JDIMENSION i = 0; i < n; ++i)
      batch[i] = const_cast<JSAMPROW>(rows.pixels + rows.stride * (first + done + i));
    if (jpeg_write_scanlines(&cinfo, batch, n) == 0) {
      std::snprintf(s->err.message, sizeof s->err.message, "the JPEG encoder stopped");
      return false;
    }
  }
  jpeg_finish_compress(&cinfo);
  return true;
}

}  // namespace

bool MakeJpegBlocksInStripes(const BgrRows& rows, int quality, JBLOCKARRAY blocks[3], int stripes,
                             std::string& error, const JpegRowsDone& rowsDone) {
  const int mcuRows = JpegMcusDown(rows.height);
  stripes = std::clamp(stripes, 1, mcuRows);
  const auto endRowOf = [&](int stripe) {
    return std::min(static_cast<int>(static_cast<long>(mcuRows) * (stripe + 1) / stripes) * 16, rows.height);
  };
  std::mutex lock;  // guards the fields below
  std::condition_variable advanced;
  bool failed = false;
  std::vector<char> done(static_cast<std::size_t>(stripes), 0);
  int donePrefix = 0;
  std::string firstError;
  const int bands = std::min(stripes, LogicalProcessorCount());
  // Rows are let go of only above the first stripe not yet made: while one is slow, the
  // others keep to a window below it, so the picture and its blocks do not both grow. The
  // stripes are taken in order, so every stripe waited for is already being made.
  const int window = bands + 2;
  const auto makeStripe = [&](int stripe) {
    {
      std::unique_lock<std::mutex> guard(lock);
      if (rowsDone) advanced.wait(guard, [&] { return failed || stripe < donePrefix + window; });
      if (failed) return;
    }
    const int firstMcuRow = static_cast<int>(static_cast<long>(mcuRows) * stripe / stripes);
    const int first = firstMcuRow * 16;
    auto s = std::make_unique<Stripe>();
    s->cinfo.err = jpeg_std_error(&s->err.pub);
    s->err.pub.error_exit = StripeErrorExit;
    s->err.message[0] = '\0';
    s->capture = Capture{blocks, firstMcuRow, JpegMcusAcross(rows.width), 0};
    const bool ok = CompressStripe(s.get(), rows, quality, first, endRowOf(stripe) - first);
    jpeg_destroy_compress(&s->cinfo);
    const std::lock_guard<std::mutex> guard(lock);
    if (!ok) {
      if (!failed) firstError = s->err.message;
      failed = true;
      advanced.notify_all();
      return;
    }
    done[static_cast<std::size_t>(stripe)] = 1;
    const int before = donePrefix;
    while (donePrefix < stripes && done[static_cast<std::size_t>(donePrefix)]) ++donePrefix;
    if (donePrefix > before) {
      if (rowsDone) rowsDone(endRowOf(donePrefix - 1));
      advanced.notify_all();
    }
  };
  // Inside a band RunChunks runs the whole range on this thread, in order.
  RunChunks(stripes, 1, bands - 1, [&](int begin, int end) {
    for (int stripe = begin; stripe < end; ++stripe) makeStripe(stripe);
  });
  if (failed) {
    error = firstError;
    return false;
  }
  return true;
}

}  // namespace quintaro
