/*
 * Turns a run report into CSV or JSON Lines text and writes it to a file whose name picks the
 * format. Each file outcome becomes the same ordered list of named fields from FieldsOf, so the
 * CSV header and every row line up. CSV quotes a value only when it needs it. JSON quotes only
 * text fields and writes numbers and booleans bare. WriteRunReport works out the format from the
 * name before formatting, so a bad name throws before any file is touched.
 */
#include "engine/run_report_file.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <vector>

#include "base/ascii_text.h"
#include "base/error.h"
#include "engine/file_ops.h"

namespace quillfen {
namespace {

using TKind = TFileOutcome::TKind;

// One field of a record: a text, a number already formatted, or a yes/no.
struct TField {
  const char* Name;
  std::string Value;
  enum { Text, Number, Bool } Kind;
};

std::string Number(std::int64_t value) { return std::to_string(value); }

// The scale with four decimals and a point whatever the locale.
std::string ScaleText(double scale) {
  char buf[32];
  // std::to_chars ignores the locale, so the decimal separator is always a point; with fixed and 4
  // decimals, 0.5 gives "0.5000".
  const auto end = std::to_chars(buf, buf + sizeof buf, scale, std::chars_format::fixed, 4);
  return std::string(buf, end.ptr);
}

std::vector<TField> FieldsOf(const TFileOutcome& f) {
  return {
      {"source", f.Source, TField::Text},
      {"target", f.Target, TField::Text},
      {"status", StatusOf(f), TField::Text},
      {"message", f.Message, TField::Text},
      {"source_width", Number(f.SourceWidth), TField::Number},
      {"source_height", Number(f.SourceHeight), TField::Number},
      {"width", Number(f.Width), TField::Number},
      {"height", Number(f.Height), TField::Number},
      {"scale", ScaleText(f.Scale), TField::Number},
      {"bytes", Number(f.OutputBytes), TField::Number},
      {"limit_bytes", Number(f.LimitBytes), TField::Number},
      {"quality", Number(f.Quality), TField::Number},
      {"exif_kept", f.ExifKept ? "true" : "false", TField::Bool},
      {"dropped", f.Dropped(), TField::Text},
      {"time_ms", Number(f.Milliseconds), TField::Number},
  };
}

std::string CsvField(const std::string& value) {
  // A value with no comma, quote or line break goes out as it is; otherwise each quote is doubled
  // and the whole is wrapped, so a"b becomes "a""b".
  if (value.find_first_of(",\"\r\n") == std::string::npos) return value;
  std::string out = "\"";
  for (const char c : value) {
    if (c == '"') out += '"';
    out += c;
  }
  return out + "\"";
}

// The length of the UTF-8 sequence at `i`, or 0 when the bytes there are not one.
std::size_t Utf8Length(const std::string& s, std::size_t i) {
  const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
  const unsigned char b = byte(i);
  // The high bits of the lead byte give the length: 0xC3 >> 5 is 6, so 2 bytes. A continuation
  // byte (10xxxxxx) or a byte from 0xF8 up gives 0.
  std::size_t n = b < 0x80 ? 1 : (b >> 5) == 6 ? 2 : (b >> 4) == 14 ? 3 : (b >> 3) == 30 ? 4 : 0;
  if (n == 0 || i + n > s.size()) return 0;
  for (std::size_t k = 1; k < n; ++k)
    if ((byte(i + k) & 0xC0) != 0x80) return 0;
  if (n == 2 && b < 0xC2) return 0;                          // overlong
  if (n == 3 && b == 0xE0 && byte(i + 1) < 0xA0) return 0;   // overlong
  if (n == 3 && b == 0xED && byte(i + 1) >= 0xA0) return 0;  // surrogate
  // A 4-byte lead above 0xF4 is out of range, and 0xF0 followed by a byte below 0x90 is overlong.
  if (n == 4 && (b > 0xF4 || (b == 0xF0 && byte(i + 1) < 0x90))) return 0;
  if (n == 4 && b == 0xF4 && byte(i + 1) >= 0x90) return 0;  // above U+10FFFF
  return n;
}

std::string JsonString(const std::string& value) {
  std::string out = "\"";
  for (std::size_t i = 0; i < value.size();) {
    const unsigned char c = static_cast<unsigned char>(value[i]);
    const std::size_t n = Utf8Length(value, i);
    // Only the bad byte is replaced and skipped, so the next byte is tried as a fresh start: a
    // lone 0xC3 followed by 'a' gives U+FFFD and then 'a'.
    if (n == 0) {
      out += "\xEF\xBF\xBD";
      ++i;
      continue;
    }
    if (c == '"' || c == '\\') {
      out += '\\';
      out += static_cast<char>(c);
    } else if (c == '\n') {
      out += "\\n";
    } else if (c == '\r') {
      out += "\\r";
    } else if (c == '\t') {
      out += "\\t";
    } else if (c < 0x20 || c == 0x7F) {
      char buf[8];
      std::snprintf(buf, sizeof buf, "\\u%04x", c);
      out += buf;
    } else {
      out.append(value, i, n);
    }
    i += n;
  }
  return out + "\"";
}

}  // namespace

TReportFormat ReportFormatOf(const std::string& path) {
  const std::string lower = LowerAscii(path);
  const auto endsWith = [&](const std::string& tail) {
    // The strict comparison refuses a name that is only the extension, such as ".csv".
    return lower.size() > tail.size() &&
           lower.compare(lower.size() - tail.size(), tail.size(), tail) == 0;
  };
  if (endsWith(".csv")) return TReportFormat::Csv;
  if (endsWith(".jsonl")) return TReportFormat::JsonLines;
  throw Error("The report file's name must end in .csv or .jsonl: " + path);
}

std::string StatusOf(const TFileOutcome& outcome) {
  switch (outcome.Kind) {
    case TKind::Written:
      return outcome.OverLimit ? "over-limit" : "written";
    case TKind::Skipped:
      return "skipped";
    case TKind::Failed:
      break;
  }
  // Failed, and any kind value not listed in the switch, both end here as "failed".
  return "failed";
}

std::string FormatRunReport(const TRunReport& report, TReportFormat format) {
  std::string out;
  if (format == TReportFormat::Csv) {
    // Building the header from a default outcome's fields keeps its names in step with the field
    // order of every row.
    const std::vector<TField> header = FieldsOf(TFileOutcome{});
    for (std::size_t i = 0; i < header.size(); ++i)
      out += (i ? "," : "") + std::string(header[i].Name);
    out += "\r\n";
  }
  for (const TFileOutcome& f : report.Files) {
    const std::vector<TField> fields = FieldsOf(f);
    if (format == TReportFormat::Csv) {
      for (std::size_t i = 0; i < fields.size(); ++i)
        out += (i ? "," : "") + CsvField(fields[i].Value);
      out += "\r\n";
      continue;
    }
    out += "{";
    for (std::size_t i = 0; i < fields.size(); ++i) {
      out += (i ? ", " : "") + JsonString(fields[i].Name) + ": ";
      // Number and Bool values are already valid JSON literals, so they go in unquoted.
      out += fields[i].Kind == TField::Text ? JsonString(fields[i].Value) : fields[i].Value;
    }
    out += "}\n";
  }
  return out;
}

void WriteRunReport(const std::string& path, const TRunReport& report, bool replace) {
  const std::string text = FormatRunReport(report, ReportFormatOf(path));
  // The text's bytes are written unchanged, and replace is passed on to the atomic write.
  WriteFileAtomically(path, std::vector<std::uint8_t>(text.begin(), text.end()), replace);
}

}  // namespace quillfen
