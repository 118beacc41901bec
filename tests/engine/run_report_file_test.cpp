// The run's report file read back by Python's csv and json modules: names with commas,
// quotes, line breaks and bytes that are not UTF-8 come through as standard readers see them.
#include "engine/run_report_file.h"

#include <gtest/gtest.h>

#include "base/error.h"
#include "support/test_support.h"

namespace quillfen {
namespace {

// Three outcomes that stress the writers: a written file whose names hold a comma, quotes and a
// line break; a copy marked over the limit with a tab and backslash in its source; and a failed
// file whose source bytes are not UTF-8.
TRunReport SampleReport() {
  TRunReport report;
  TFileOutcome written;
  written.Kind = TFileOutcome::TKind::Written;
  written.Source = "a,\"b\"\nc.jpg";
  written.Target = "out/a,\"b\"\nc.jpg";
  written.SourceWidth = 1600;
  written.SourceHeight = 1067;
  written.Width = 1210;
  written.Height = 807;
  // Both formats write this rounded to four decimals, so the readers see 0.7563.
  written.Scale = 0.75626;
  written.OutputBytes = 100557;
  written.LimitBytes = 102400;
  written.Quality = 72;
  written.ExifKept = true;
  written.Milliseconds = 840;
  // Copied from the written outcome, so its target, sizes, quality and time repeat in its row;
  // only the source, the over-limit flag and the scale differ.
  TFileOutcome over = written;
  over.Source = "tab\there \\ back.jpg";
  over.OverLimit = true;
  over.Scale = 1;
  // The other fields stay as constructed, and the report shows them as 0, scale 1.0000 and exif
  // false.
  TFileOutcome failed;
  failed.Source = "bad\xFF\xFE.jpg";
  failed.Message = "Not a JPEG file: starts with 0x42 0x4d";
  report.Files = {written, over, failed};
  return report;
}

// The script gets the report path as its first argument. A nonzero exit fails the test but still
// returns the output, so the comparison shows what Python printed.
std::string Python(const std::string& script, const std::string& file) {
  const auto r =
      test::RunCommand("python3 -c " + test::ShellQuote(script) + " " + test::ShellQuote(file));
  EXPECT_EQ(r.ExitCode, 0) << r.Output;
  return r.Output;
}

TEST(RunReportFile, CsvRoundTripsThroughPythonsCsvReader) {
  test::TempDir dir;
  const std::string path = dir.File("r.csv");
  WriteRunReport(path, SampleReport());
  const std::string out = Python(
      "import csv,sys\n"
      "rows=list(csv.DictReader(open(sys.argv[1],newline='',encoding='utf-8',"
      "errors='surrogateescape')))\n"
      "print(len(rows))\n"
      "for r in rows: print(repr((r['source'],r['target'],r['status'],r['width'],r['scale'],"
      "r['bytes'],r['quality'],r['exif_kept'],r['message'])))\n",
      path);
  EXPECT_EQ(out,
            "3\n"
            "('a,\"b\"\\nc.jpg', 'out/a,\"b\"\\nc.jpg', 'written', '1210', '0.7563', '100557', "
            "'72', 'true', '')\n"
            "('tab\\there \\\\ back.jpg', 'out/a,\"b\"\\nc.jpg', 'over-limit', '1210', '1.0000', "
            "'100557', '72', 'true', '')\n"
            "('bad\\udcff\\udcfe.jpg', '', 'failed', '0', '1.0000', '0', '0', 'false', "
            "'Not a JPEG file: starts with 0x42 0x4d')\n");
}

TEST(RunReportFile, JsonLinesParseOneObjectPerFile) {
  test::TempDir dir;
  const std::string path = dir.File("r.JSONL");
  WriteRunReport(path, SampleReport());
  // The JSON file is read as strict UTF-8, so each line must be valid UTF-8 even where the CSV
  // held raw bytes.
  const std::string out = Python(
      "import json,sys\n"
      "for line in open(sys.argv[1],encoding='utf-8'):\n"
      "  r=json.loads(line)\n"
      "  print(repr((r['source'],r['status'],r['height'],r['scale'],r['limit_bytes'],"
      "r['exif_kept'],r['time_ms'])))\n",
      path);
  EXPECT_EQ(out,
            "('a,\"b\"\\nc.jpg', 'written', 807, 0.7563, 102400, True, 840)\n"
            "('tab\\there \\\\ back.jpg', 'over-limit', 807, 1.0, 102400, True, 840)\n"
            "('bad\xEF\xBF\xBD\xEF\xBF\xBD.jpg', 'failed', 0, 1.0, 0, False, 0)\n");
}

TEST(RunReportFile, OnlyCsvAndJsonLinesNamesAreAccepted) {
  EXPECT_EQ(ReportFormatOf("a/b.CSV"), TReportFormat::Csv);
  EXPECT_EQ(ReportFormatOf("x.jsonl"), TReportFormat::JsonLines);
  // Other extensions, a name that is only ".csv", a name without an extension and an empty name
  // are each refused.
  for (const char* bad : {"r.json", "r.txt", ".csv", "csv", ""})
    EXPECT_THROW(ReportFormatOf(bad), Error) << bad;
  test::TempDir dir;
  // Writing into a directory that does not exist throws instead of creating it.
  EXPECT_THROW(WriteRunReport(dir.File("missing/r.csv"), SampleReport()), Error);
}

}  // namespace
}  // namespace quillfen
