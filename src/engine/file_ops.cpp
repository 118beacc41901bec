#include "engine/file_ops.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "image/error.h"
#include "image/file_io.h"

namespace quillfen {
namespace {

std::string Reason() { return std::strerror(errno); }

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
  const int error = WriteFileReplacing(path, bytes.data(), bytes.size(), replace);
  if (error == EEXIST && !replace) throw Error("Cannot write " + path + ": the file exists");
  if (error != 0) throw Error("Cannot write " + path + ": " + std::strerror(error));
}

}  // namespace quillfen
