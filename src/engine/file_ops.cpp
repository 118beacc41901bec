#include "engine/file_ops.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "image/error.h"

namespace quillfen {
namespace {

std::string Reason() { return std::strerror(errno); }

// Writes everything or returns false with errno set.
bool WriteAll(int fd, const std::uint8_t* data, std::size_t size) {
  while (size > 0) {
    const ssize_t n = ::write(fd, data, size);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      if (n == 0) errno = ENOSPC;
      return false;
    }
    data += n;
    size -= static_cast<std::size_t>(n);
  }
  return true;
}

}  // namespace

TTempFolder::TTempFolder() {
  const char* base = std::getenv("TMPDIR");
  std::string tmpl = std::string(base && *base ? base : "/tmp") + "/quillfen-XXXXXX";
  if (!::mkdtemp(tmpl.data())) throw Error("Cannot create a temporary folder: " + Reason());
  FPath = tmpl;
}

TTempFolder::~TTempFolder() {
  std::error_code ec;
  std::filesystem::remove_all(FPath, ec);
}

void WriteFileAtomically(const std::string& path, const std::vector<std::uint8_t>& bytes,
                         bool replace) {
  namespace fs = std::filesystem;
  const fs::path target(path);
  const fs::path folder = target.has_parent_path() ? target.parent_path() : fs::path(".");
  std::string tmpl = (folder / ("." + target.filename().string() + ".part-XXXXXX")).string();
  const int fd = ::mkstemp(tmpl.data());
  if (fd < 0) throw Error("Cannot write " + path + ": " + Reason());
  bool ok = ::fchmod(
                fd, 0644 & ~[] {
                  const mode_t m = ::umask(0);
                  ::umask(m);
                  return m;
                }()) == 0;
  ok = ok && WriteAll(fd, bytes.data(), bytes.size()) && ::fsync(fd) == 0;
  std::string why = ok ? "" : Reason();
  if (::close(fd) != 0 && ok) {
    ok = false;
    why = Reason();
  }
  if (ok) {
    // link() refuses an existing name, so "do not replace" holds even against a file that
    // appeared a moment ago.
    const int rc =
        replace ? ::rename(tmpl.c_str(), path.c_str()) : ::link(tmpl.c_str(), path.c_str());
    if (rc != 0) {
      ok = false;
      why = errno == EEXIST ? "the file exists" : Reason();
    } else if (!replace) {
      ::unlink(tmpl.c_str());
    }
  }
  if (!ok) {
    ::unlink(tmpl.c_str());
    throw Error("Cannot write " + path + ": " + why);
  }
}

std::vector<std::uint8_t> ReadWholeFile(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) throw Error("Cannot read " + path + ": " + Reason());
  std::vector<std::uint8_t> data;
  std::uint8_t buf[65536];
  for (;;) {
    const ssize_t n = ::read(fd, buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      const std::string why = Reason();
      ::close(fd);
      throw Error("Cannot read " + path + ": " + why);
    }
    if (n == 0) break;
    data.insert(data.end(), buf, buf + n);
  }
  ::close(fd);
  return data;
}

}  // namespace quillfen
