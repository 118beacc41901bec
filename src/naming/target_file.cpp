/*
 * Inspects a target path and copies a source's modification time onto a written target, using
 * std::filesystem and POSIX calls that report failure by return value, not by exception.
 */
#include "naming/target_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <system_error>

#include "base/file_io.h"

namespace quillfen {
namespace {}  // namespace

TTargetState CheckTarget(const std::string& sourcePath, const std::string& targetPath) {
  namespace fs = std::filesystem;
  std::error_code ec;
  // symlink_status does not follow a final link, so a dangling link still counts as existing; on
  // error its status reads as not existing, giving Free.
  if (!fs::exists(fs::symlink_status(targetPath, ec))) return TTargetState::Free;
  // equivalent compares file identity, so another spelling of the source is caught; an error falls
  // through to Exists.
  if (fs::equivalent(sourcePath, targetPath, ec) && !ec) return TTargetState::IsSource;
  return TTargetState::Exists;
}

bool CopyFileDate(const std::string& sourcePath, const std::string& targetPath) {
  struct stat source {};
  if (::stat(sourcePath.c_str(), &source) != 0) return false;
  // Non-blocking so that a FIFO put in the target's place cannot hang the run.
  const TFileHandle target(
      ::open(targetPath.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK));
  if (!target.Valid()) return false;
  // Both the access and the modification time take the source's modification time.
  const struct timespec times[2] = {source.st_mtim, source.st_mtim};
  return ::futimens(target.Get(), times) == 0;
}

}  // namespace quillfen
