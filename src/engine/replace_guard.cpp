#include "engine/replace_guard.h"

#include <sys/stat.h>

namespace quillfen {

TReplaceGuard::TReplaceGuard(const std::vector<std::string>& sources, const TMessageTable& messages)
    : FMessages(messages) {
  // File times come from the kernel's coarse clock: read from that clock, a file changed
  // after this moment never carries an earlier time.
  ::clock_gettime(CLOCK_REALTIME_COARSE, &FStart);
  for (const std::string& source : sources) {
    // Both the name and, for a link, the file it names: replacing either loses the source.
    struct stat info {};
    if (::lstat(source.c_str(), &info) == 0) FSources.insert({info.st_dev, info.st_ino});
    if (::stat(source.c_str(), &info) == 0) FSources.insert({info.st_dev, info.st_ino});
  }
}

std::string TReplaceGuard::Refusal(const std::string& target) const {
  struct stat info {};
  if (::lstat(target.c_str(), &info) != 0) return {};
  if (FSources.count({info.st_dev, info.st_ino}))
    return FMessages.Format(TMessage::CliSourceOfRun, target);
  // A file written, renamed into place or otherwise changed since the run began has a
  // later status change time: it is no file the user meant to replace. (One changed within
  // the clock's tick of the start counts as older; the run's own outputs are known anyway.)
  const std::timespec& changed = info.st_ctim;
  const bool later = changed.tv_sec > FStart.tv_sec ||
                     (changed.tv_sec == FStart.tv_sec && changed.tv_nsec > FStart.tv_nsec);
  if (later || FOutputs.count({info.st_dev, info.st_ino}))
    return FMessages.Format(TMessage::CliWrittenDuringRun, target);
  return {};
}

void TReplaceGuard::Written(const std::string& target) {
  struct stat info {};
  if (::lstat(target.c_str(), &info) == 0) FOutputs.insert({info.st_dev, info.st_ino});
}

}  // namespace quillfen
