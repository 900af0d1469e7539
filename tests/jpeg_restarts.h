#pragma once
// Whether a JPEG file's bytes have a restart marker before every iMCU row, as the program
// writes the JPEGs it decodes whole again and again: a decode of such a file splits over
// every processor without decoding any row twice.

#include <cstdint>
#include <string>

#include "platform/codecs/jpeg_restart_segments.h"
#include "platform/codecs/libjpeg_decoder.h"

namespace quintaro::testing_support {

inline bool RestartsEveryRow(const std::string& bytes) {
  const auto* data = reinterpret_cast<const std::uint8_t*>(bytes.data());
  const libjpeg::DecoderPtr d = libjpeg::NewDecoder();
  if (!libjpeg::ReadHeader(d.get(), data, bytes.size())) return false;
  return FindJpegRestartRows(ByteSpan(data, bytes.size()), d->cinfo).has_value();
}

}  // namespace quintaro::testing_support
