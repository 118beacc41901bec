// The report of a run as a file a spreadsheet or a script reads: one record per file, in
// list order, as CSV (RFC 4180) or as JSON Lines.
#pragma once

#include <string>

#include "engine/batch_run.h"

namespace quillfen {

enum class TReportFormat { Csv, JsonLines };

/// The format a report file's name asks for: ".csv" or ".jsonl" (any letter case). Throws
/// Error for any other name.
TReportFormat ReportFormatOf(const std::string& path);

/// "written", "skipped", "failed" or "over-limit" (written above its size limit).
std::string StatusOf(const TFileOutcome& outcome);

/// The report as text: CSV with a header line, or one JSON object per line. Texts that are
/// not UTF-8 (a file name's bytes may be anything) carry U+FFFD for each bad byte in JSON.
std::string FormatRunReport(const TRunReport& report, TReportFormat format);

/// Writes FormatRunReport to `path` in the format its name asks for, atomically. Throws
/// Error when the name or the write fails; with `replace` false, ETargetExists for a file
/// that lies at `path`.
void WriteRunReport(const std::string& path, const TRunReport& report, bool replace = true);

}  // namespace quillfen
