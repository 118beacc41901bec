/*
 * Reads whole files into memory and writes files by way of a new file that is renamed over the
 * target. TFileHandle closes the descriptor on every return path. WriteAll and the read loop retry
 * after EINTR and carry on after partial transfers. WriteFileReplacing takes names from
 * TemporaryNameFor, opening each with O_EXCL and trying up to 100 names. Errors come back as errno
 * values.
 */
#include "codec/jpeg_file_io.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <new>

namespace quillfen::jpeg {
namespace {

// An open file descriptor, closed when the object goes.
class TFileHandle {
 public:
  explicit TFileHandle(int fd) : FFd(fd) {}
  ~TFileHandle() {
    if (FFd >= 0) ::close(FFd);
  }
  TFileHandle(const TFileHandle&) = delete;
  TFileHandle& operator=(const TFileHandle&) = delete;
  int Get() const { return FFd; }
  bool Valid() const { return FFd >= 0; }
  /// Closes now and reports the result (a delayed write error shows up here).
  int Close() {
    const int fd = FFd;
    FFd = -1;
    // FFd is set to -1 before closing, so the destructor does not close the descriptor a second
    // time.
    return ::close(fd) == 0 ? 0 : errno;
  }

 private:
  int FFd;
};

int WriteAll(int fd, const std::uint8_t* data, std::size_t size) {
  while (size > 0) {
    // write may take fewer bytes than asked, so the loop goes on from there: of 10000 bytes, if
    // 4096 are taken, 5904 remain for the next call.
    const ssize_t n = ::write(fd, data, size);
    if (n < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    data += n;
    size -= static_cast<std::size_t>(n);
  }
  return 0;
}

// A name beside `path` that no other writer (thread or process) picks at the same moment.
std::string TemporaryNameFor(const std::string& path) {
  static std::atomic<unsigned> counter{0};
  const auto ticks = std::chrono::steady_clock::now().time_since_epoch().count();
  return path + ".part-" + std::to_string(::getpid()) + "-" + std::to_string(++counter) + "-" +
         std::to_string(ticks % 1000000);
}

}  // namespace

int ReadWholeFile(const std::string& path, TJpegBytes& out) {
  TFileHandle file(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
  if (!file.Valid()) return errno;
  struct stat info {};
  if (::fstat(file.Get(), &info) != 0) return errno;
  // Anything but a regular file is refused with EISDIR, even when it is not a directory.
  if (!S_ISREG(info.st_mode)) return EISDIR;
  // The size is checked before resize, so no memory is requested for a file that is too large.
  if (static_cast<std::uint64_t>(info.st_size) > kMaxJpegFileBytes) return EFBIG;
  try {
    out.resize(static_cast<std::size_t>(info.st_size));
  } catch (const std::bad_alloc&) {
    return ENOMEM;
  }
  std::size_t done = 0;
  while (done < out.size()) {
    const ssize_t n = ::read(file.Get(), out.data() + done, out.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    if (n == 0) break;  // the file shrank while we read it: keep what is there
    done += static_cast<std::size_t>(n);
  }
  // If the file shrank during the read, out keeps only the bytes actually read.
  out.resize(done);
  return 0;
}

int WriteFileReplacing(const std::string& path, const std::uint8_t* data, std::size_t size) {
  std::string partName;
  int fd = -1;
  for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
    partName = TemporaryNameFor(path);
    // With O_EXCL the open fails with EEXIST when the name is already taken, so another writer's
    // file is never overwritten and the loop tries a new name.
    fd = ::open(partName.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0 && errno != EEXIST) return errno;
  }
  if (fd < 0) return EEXIST;
  TFileHandle file(fd);
  int result = WriteAll(file.Get(), data, size);
  const int closeResult = file.Close();
  if (result == 0) result = closeResult;
  // The rename happens only after every byte is written and the close succeeds, so path is only
  // ever replaced by a complete file.
  if (result == 0 && std::rename(partName.c_str(), path.c_str()) != 0) result = errno;
  if (result != 0) ::unlink(partName.c_str());
  return result;
}

}  // namespace quillfen::jpeg
