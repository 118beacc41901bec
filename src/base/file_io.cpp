#include "base/file_io.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>

namespace quillfen {
namespace {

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
  FFd = -1;
  return ::close(fd) == 0 ? 0 : errno;
}

std::string NotARegularFile(const std::string& path) {
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0)
    return errno == ENOENT ? kDoesNotExist : std::string(std::strerror(errno));
  if (S_ISREG(info.st_mode)) return {};
  if (S_ISDIR(info.st_mode)) return "is a folder, not a file";
  return "is not a regular file (a pipe, socket or device)";
}

Error NotAFileError(const std::string& path, const std::string& why) {
  return Error(why == kDoesNotExist ? TErrorKind::Missing : TErrorKind::Unreadable, path, why);
}

namespace {

// Reads into out[done ..] until it is full or the file ends; the bytes read are kept.
int ReadInto(int fd, std::vector<std::uint8_t>& out, std::size_t done) {
  while (done < out.size()) {
    const ssize_t n = ::read(fd, out.data() + done, out.size() - done);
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

}  // namespace

int ReadWholeFile(const std::string& path, std::vector<std::uint8_t>& out, std::uint64_t maxBytes,
                  THeadCheck headFits) {
  // Non-blocking, so that opening a FIFO or a device does not wait for a writer; a regular
  // file reads the same either way.
  TFileHandle file(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY));
  if (!file.Valid()) return errno;
  struct stat info {};
  if (::fstat(file.Get(), &info) != 0) return errno;
  if (!S_ISREG(info.st_mode)) return S_ISDIR(info.st_mode) ? EISDIR : ENODEV;
  const auto size = static_cast<std::uint64_t>(info.st_size);
  std::size_t done = 0;
  if (headFits) {
    out.resize(static_cast<std::size_t>(std::min<std::uint64_t>(size, kHeadBytes)));
    if (const int error = ReadInto(file.Get(), out, 0); error != 0) return error;
    if (!headFits(out.data(), out.size())) return EBADMSG;
    done = out.size();
  }
  if (size > maxBytes) return EFBIG;
  try {
    out.resize(static_cast<std::size_t>(size));
  } catch (const std::bad_alloc&) {
    return ENOMEM;
  }
  return ReadInto(file.Get(), out, std::min(done, out.size()));
}

std::string TempFileTemplate(const std::string& folder, const char* suffix) {
  return folder + kTempFilePrefix + std::to_string(::getpid()) + "-XXXXXX" + suffix;
}

bool IsTempFileName(const std::string& name, long* pid) {
  const std::size_t prefix = std::char_traits<char>::length(kTempFilePrefix);
  if (name.compare(0, prefix, kTempFilePrefix) != 0) return false;
  const std::size_t dash = name.find('-', prefix);
  if (dash == std::string::npos || dash == prefix || dash - prefix > 10) return false;
  long value = 0;
  for (std::size_t i = prefix; i < dash; ++i) {
    if (name[i] < '0' || name[i] > '9') return false;
    value = value * 10 + (name[i] - '0');
  }
  // Six random characters and then a suffix that starts with a dot.
  if (name.size() < dash + 8 || name[dash + 7] != '.') return false;
  if (pid) *pid = value;
  return true;
}

int RenameNoReplace(const std::string& from, const std::string& to) {
  if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return 0;
  if (errno != EINVAL && errno != ENOSYS && errno != ENOTSUP) return errno;
  // The file system cannot rename without replacing: a hard link refuses an existing name
  // just as well.
  if (::link(from.c_str(), to.c_str()) == 0) {
    ::unlink(from.c_str());
    return 0;
  }
  if (errno != EPERM && errno != ENOTSUP && errno != EOPNOTSUPP) return errno;
  // No hard links either (FAT, some network shares): claim the name with an empty file of
  // our own and replace only that one.
  const int fd = ::open(to.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (fd < 0) return errno;
  ::close(fd);
  if (::rename(from.c_str(), to.c_str()) == 0) return 0;
  const int error = errno;
  ::unlink(to.c_str());
  return error;
}

int WriteFileReplacing(const std::string& path, const std::uint8_t* data, std::size_t size,
                       bool replace, TReplaceOptions options) {
  const std::size_t slash = path.find_last_of('/');
  const std::string folder = slash == std::string::npos ? "" : path.substr(0, slash + 1);
  // The temporary name does not grow with the target's, so every name the file system
  // allows as a target can be written.
  std::string partName = TempFileTemplate(folder, ".part");
  const int fd = ::mkstemps(partName.data(), 5);
  if (fd < 0) return errno;
  TFileHandle file(fd);
  struct stat old {};
  const mode_t mode =
      options.KeepMode && ::stat(path.c_str(), &old) == 0 ? (old.st_mode & 07777) : NewFileMode();
  int result = ::fchmod(file.Get(), mode) == 0 ? 0 : errno;
  if (result == 0) result = WriteAll(file.Get(), data, size);
  // On the disk before it gets the name: after a crash the name holds the old file or the
  // whole new one, never an empty or partial one.
  if (result == 0 && options.Sync && ::fdatasync(file.Get()) != 0) result = errno;
  const int closeResult = file.Close();
  if (result == 0) result = closeResult;
  if (result == 0) {
    if (replace)
      result = ::rename(partName.c_str(), path.c_str()) == 0 ? 0 : errno;
    else
      result = RenameNoReplace(partName, path);
  }
  if (result != 0) ::unlink(partName.c_str());
  return result;
}

int WriteScratchFile(const std::string& path, const std::uint8_t* data, std::size_t size) {
  TFileHandle file(::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600));
  if (!file.Valid()) return errno;
  int result = WriteAll(file.Get(), data, size);
  const int closeResult = file.Close();
  if (result == 0) result = closeResult;
  return result;
}

}  // namespace quillfen
