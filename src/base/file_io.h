// Whole-file reads and replacing writes, shared by every part of the engine. Errors come
// back as errno values so that each caller raises its own message. Any thread may call them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "base/error.h"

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

/// Why `path` cannot be read as a picture file without opening it: "does not exist", "is a
/// folder, not a file", "is not a regular file (a pipe, socket or device)" or another
/// reason; empty for a regular file (following links).
std::string NotARegularFile(const std::string& path);
/// What NotARegularFile says of a path that names nothing.
inline constexpr char kDoesNotExist[] = "does not exist";
/// The error of a picture file that NotARegularFile refused for `why`: of kind Missing when
/// it does not exist, else Unreadable.
Error NotAFileError(const std::string& path, const std::string& why);

/// How many bytes of a file's start a THeadCheck sees (fewer when the file is shorter).
constexpr std::size_t kHeadBytes = 32;
/// Whether a file's first bytes fit what the reader expects (a format's signature).
using THeadCheck = bool (*)(const std::uint8_t* head, std::size_t size);

/// Reads the whole regular file `path` into `out`, never waiting on a FIFO or device.
/// Returns 0 or an errno value: EISDIR for a folder, ENODEV for anything else that is not a
/// regular file, EFBIG above `maxBytes`. With `headFits`, the file's first kHeadBytes are
/// read and checked before the rest: when they do not fit, the result is EBADMSG and `out`
/// holds those bytes only, so a large file of the wrong kind costs nothing to refuse.
int ReadWholeFile(const std::string& path, std::vector<std::uint8_t>& out,
                  std::uint64_t maxBytes = kMaxWholeFileBytes, THeadCheck headFits = nullptr);

/// Temporary files of this program start with this and carry the process id, so that the
/// files of a process that died can be told apart and removed: ".qf-1234-a8Xk2z.part".
constexpr const char* kTempFilePrefix = ".qf-";

/// A mkstemps() template for a temporary file in `folder` (empty, or ending in "/"): the
/// prefix, this process's id, six X and `suffix` (which starts with a dot).
std::string TempFileTemplate(const std::string& folder, const char* suffix);

/// True when `name` (a bare file name) is one of TempFileTemplate's; sets `pid` to the id of
/// the process that made it.
bool IsTempFileName(const std::string& name, long* pid = nullptr);

/// Gives `from` the name `to` unless something already has that name: then EEXIST and
/// nothing changes. Uses renameat2(RENAME_NOREPLACE), falling back to link and unlink on
/// file systems without it. Returns 0 or an errno value.
int RenameNoReplace(const std::string& from, const std::string& to);

/// What WriteFileReplacing does beyond writing the new file and renaming it.
struct TReplaceOptions {
  /// Sync the new file's data to the disk before it takes the name, so that after a crash or a
  /// power cut the name holds the old or the whole new content, never an empty or partial file.
  bool Sync = true;
  /// Give the new file the permissions of the file it replaces (a file that does not exist
  /// yet gets those of any new file: 0666 less the umask).
  bool KeepMode = false;
};

/// Writes `size` bytes to a new file beside `path` (a unique temporary name, see
/// TempFileTemplate) and then gives it the name `path`, so that a failure never leaves a
/// partial file under that name: on failure the new file is removed and `path` is untouched.
/// With `replace` false an existing `path` is kept, also one that appeared while the file was
/// written, and the result is EEXIST. Returns 0 or an errno value.
int WriteFileReplacing(const std::string& path, const std::uint8_t* data, std::size_t size,
                       bool replace = true, TReplaceOptions options = {});

/// Writes `size` bytes to `path` in place, created (mode 0600) or truncated: for a private
/// scratch file whose state after a crash does not matter. No temporary name, no sync.
/// Returns 0 or an errno value.
int WriteScratchFile(const std::string& path, const std::uint8_t* data, std::size_t size);

}  // namespace quillfen
