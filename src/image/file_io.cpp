/*
 * Reads and writes whole files through POSIX calls and reports failures as errno values, not
 * exceptions. TFileHandle closes each descriptor on every return path. Reads check the file type
 * and size before allocating. Writes go to a temporary file in the same folder, which takes the
 * target name only after every byte and the close have succeeded.
 */
#include "image/file_io.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <new>

namespace quillfen {
namespace {

// Loops because write may take fewer bytes than asked. An interrupted call is retried, and a write
// of zero bytes is reported as ENOSPC so the loop cannot spin.
int WriteAll(int fd, const std::uint8_t* data, std::size_t size) {
  while (size > 0) {
    const ssize_t n = ::write(fd, data, size);
    if (n < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    if (n == 0) return ENOSPC;
    data += n;
    size -= static_cast<std::size_t>(n);
  }
  return 0;
}

// umask can only be read by setting it, so it is set to 0 and restored at once. With a umask of
// 022 this gives 0644.
mode_t NewFileMode() {
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return 0666 & ~mask;
}

}  // namespace

TFileHandle::~TFileHandle() {
  if (FFd >= 0) ::close(FFd);
}

int TFileHandle::Close() {
  const int fd = FFd;
  // The handle is cleared before closing, so the destructor never closes the descriptor a second
  // time, even when close fails.
  FFd = -1;
  return ::close(fd) == 0 ? 0 : errno;
}

int ReadWholeFile(const std::string& path, std::vector<std::uint8_t>& out, std::uint64_t maxBytes) {
  TFileHandle file(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
  if (!file.Valid()) return errno;
  struct stat info {};
  if (::fstat(file.Get(), &info) != 0) return errno;
  if (!S_ISREG(info.st_mode)) return EISDIR;
  if (static_cast<std::uint64_t>(info.st_size) > maxBytes) return EFBIG;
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
    if (n == 0) break;  // the file shrank while it was read: keep what is there
    done += static_cast<std::size_t>(n);
  }
  out.resize(done);
  return 0;
}

int WriteFileReplacing(const std::string& path, const std::uint8_t* data, std::size_t size,
                       bool replace) {
  const std::size_t slash = path.find_last_of('/');
  const std::string folder = slash == std::string::npos ? "" : path.substr(0, slash + 1);
  const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  // The leading dot and the random suffix keep the temporary name apart from the target. Putting
  // it in the same folder keeps rename and link on one file system.
  std::string partName = folder + "." + name + ".part-XXXXXX";
  const int fd = ::mkstemp(partName.data());
  if (fd < 0) return errno;
  TFileHandle file(fd);
  // mkstemp creates the file with mode 0600; this gives it the mode a plain new file would get.
  int result = ::fchmod(file.Get(), NewFileMode()) == 0 ? 0 : errno;
  if (result == 0) result = WriteAll(file.Get(), data, size);
  const int closeResult = file.Close();
  if (result == 0) result = closeResult;
  if (result == 0) {
    // link() refuses an existing name, so "keep what is there" also holds against a file
    // that appeared a moment ago.
    const int rc =
        replace ? ::rename(partName.c_str(), path.c_str()) : ::link(partName.c_str(), path.c_str());
    if (rc != 0) result = errno;
    if (rc == 0 && !replace) ::unlink(partName.c_str());
  }
  if (result != 0) ::unlink(partName.c_str());
  return result;
}

}  // namespace quillfen
