#include "cli/run_outcome.h"

#include "engine/run_report_file.h"

namespace quillfen::cli {

int ExitStatus(const TRunReport& report, std::size_t expected) {
  if (report.Failed > 0) return 1;
  if (expected > 0 && static_cast<std::size_t>(report.Written) != expected) return 1;
  return report.OverLimit > 0 ? kExitOverLimit : 0;
}

void CheckReportName(const std::optional<std::string>& path) {
  if (path) ReportFormatOf(*path);
}

void WriteReportIfAsked(const std::optional<std::string>& path, const TRunReport& report) {
  if (path) WriteRunReport(*path, report);
}

}  // namespace quillfen::cli
