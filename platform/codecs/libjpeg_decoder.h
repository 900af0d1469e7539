#pragma once
// What the JPEG codec's files share around libjpeg: the error manager that turns errors and
// damage warnings into a failed call, and a decompressor that is destroyed at every step.
//
// libjpeg reports errors by longjmp. Every libjpeg call happens inside small functions
// marked "jump frame": they call setjmp, hold only plain data, and return false on failure;
// C++ objects (bitmaps, buffers, strings) live in their callers only.

#include <csetjmp>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>

#include <jpeglib.h>

namespace quintaro::libjpeg {

struct ErrorManager {
  jpeg_error_mgr pub;  // first, so the library's pointer is ours
  std::jmp_buf jump;
  bool rowsComplete;  // after the last row a missing end marker is harmless
  char message[JMSG_LENGTH_MAX];
};

void InstallErrorManager(ErrorManager& err);

struct Decoder {
  jpeg_decompress_struct cinfo;
  ErrorManager err;
};

struct DecoderDeleter {
  void operator()(Decoder* d) const;
};
using DecoderPtr = std::unique_ptr<Decoder, DecoderDeleter>;

DecoderPtr NewDecoder();

// Jump frame: reads the header of the JPEG in data[0, size).
bool ReadHeader(Decoder* d, const std::uint8_t* data, std::size_t size);

// Jump frame. Chooses the output colour space and the DCT scale num/8 and works out the
// output size.
bool ComputeOutput(Decoder* d, J_COLOR_SPACE outSpace, int scaleNum);

// Jump frame: starts decompressing and checks that the output is the layout ComputeOutput
// worked out.
bool StartOutput(Decoder* d, int components);

}  // namespace quintaro::libjpeg
