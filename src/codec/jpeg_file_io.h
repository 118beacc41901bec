// Whole-file reads and replacing writes for the JPEG codec. Errors come back as errno values
// so that each caller raises its own message. Any thread may call these.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "codec/jpeg_codec.h"

namespace quillfen::jpeg {

/// Files above this size are not read (libjpeg's memory source counts in unsigned long, and
/// no photograph comes near it).
constexpr std::uint64_t kMaxJpegFileBytes = std::uint64_t{1} << 31;

/// Reads the whole file `path` into `out`. Returns 0, an errno value, or EFBIG above
/// kMaxJpegFileBytes.
int ReadWholeFile(const std::string& path, TJpegBytes& out);

/// Writes `size` bytes to `path`, creating or replacing it: the data go to a new file beside
/// it, which is renamed over `path` once complete. On failure the new file is removed and
/// `path` is untouched. Returns 0 or an errno value.
int WriteFileReplacing(const std::string& path, const std::uint8_t* data, std::size_t size);

}  // namespace quillfen::jpeg
