// What the command line makes of a finished run: its report file and its exit status.
#pragma once

#include <optional>
#include <string>

#include "engine/batch_run.h"

namespace quillfen::cli {

/// The exit status of a run in which every file was written but some above the size limit.
constexpr int kExitOverLimit = 3;

/// 0 when every one of the `expected` files was written within its limit (only the written
/// count is looked at when `expected` is 0); 1 when a file failed or was not written;
/// kExitOverLimit when the only fault is files written above the limit.
int ExitStatus(const TRunReport& report, std::size_t expected);

/// Checks the name of a report file before a run starts. Throws Error for a bad name, and
/// for a file that exists unless `overwrite` allows replacing it.
void CheckReportName(const std::optional<std::string>& path, bool overwrite,
                     const TMessageTable& messages);

/// Writes the report file when one was asked for. Throws Error when it cannot be written,
/// also for a file that appeared under the name during the run unless `overwrite`.
void WriteReportIfAsked(const std::optional<std::string>& path, const TRunReport& report,
                        bool overwrite);

}  // namespace quillfen::cli
