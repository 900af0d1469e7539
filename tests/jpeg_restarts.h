#pragma once
// The restart rows a decode finds in a JPEG file's bytes: set when the file has a restart
// marker before every iMCU row, as the program writes the JPEGs it decodes whole again and
// again, so that a decode splits over every processor without decoding any row twice.

#include <cstdint>
#include <optional>
#include <string>

#include "platform/codecs/jpeg_restart_segments.h"
#include "platform/codecs/libjpeg_decoder.h"

namespace quintaro::testing_support {

inline std::optional<JpegRestartRows> RestartRowsOf(ByteSpan file) {
  const libjpeg::DecoderPtr d = libjpeg::NewDecoder();
  if (!libjpeg::ReadHeader(d.get(), file.data(), file.size())) return std::nullopt;
  return FindJpegRestartRows(file, d->cinfo);
}

inline bool RestartsEveryRow(const std::string& bytes) {
  return RestartRowsOf(ByteSpan(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size())).has_value();
}

}  // namespace quintaro::testing_support
