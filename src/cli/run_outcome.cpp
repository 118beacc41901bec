/*
 * Helpers shared by both subcommands: the exit status derived from a run report, and the check and
 * writing of the optional report file.
 */
#include "cli/run_outcome.h"

#include <filesystem>

#include "base/error.h"
#include "engine/run_report_file.h"

namespace quillfen::cli {

int ExitStatus(const TRunReport& report, std::size_t expected) {
  if (report.Failed > 0) return 1;
  // With a positive expected count, every file must have been written: 3 files with 2 written and
  // 0 failed still give status 1.
  if (expected > 0 && static_cast<std::size_t>(report.Written) != expected) return 1;
  return report.OverLimit > 0 ? kExitOverLimit : 0;
}

void CheckReportName(const std::optional<std::string>& path, bool overwrite,
                     const TMessageTable& messages) {
  if (!path) return;
  ReportFormatOf(*path);
  std::error_code ec;
  // symlink_status counts a link as existing even when its target is missing.
  if (!overwrite && std::filesystem::exists(std::filesystem::symlink_status(*path, ec)))
    throw Error(messages.Format(TMessage::CliOutputExists, *path));
}

void WriteReportIfAsked(const std::optional<std::string>& path, const TRunReport& report,
                        bool overwrite) {
  if (path) WriteRunReport(*path, report, overwrite);
}

}  // namespace quillfen::cli
