// Whole-file reads and replacing writes, shared by every part of the engine. Errors come
// back as errno values so that each caller raises its own message. Any thread may call them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace quillfen {

/// An open file descriptor, closed when the object goes.
class TFileHandle {
 public:
  explicit TFileHandle(int fd) : FFd(fd) {}
  ~TFileHandle();
  TFileHandle(const TFileHandle&) = delete;
  TFileHandle& operator=(const TFileHandle&) = delete;
  bool Valid() const { return FFd >= 0; }
  int Get() const { return FFd; }
  /// Closes now and returns 0 or the errno of close (a delayed write error shows up here).
  int Close();

 private:
  int FFd;
};

/// Files above this size are not read whole (no picture of this program comes near it).
constexpr std::uint64_t kMaxWholeFileBytes = std::uint64_t{1} << 31;

/// Reads the whole regular file `path` into `out`. Returns 0 or an errno value: EISDIR for
/// anything but a regular file, EFBIG above `maxBytes`.
int ReadWholeFile(const std::string& path, std::vector<std::uint8_t>& out,
                  std::uint64_t maxBytes = kMaxWholeFileBytes);

/// Writes `size` bytes to a new file beside `path` and then gives it the name `path`, so
/// that a failure never leaves a partial file under that name: on failure the new file is
/// removed and `path` is untouched. With `replace` false an existing `path` is kept and the
/// result is EEXIST. Returns 0 or an errno value.
int WriteFileReplacing(const std::string& path, const std::uint8_t* data, std::size_t size,
                       bool replace = true);

}  // namespace quillfen
