/*
 * Runs exiftool, djpeg and ImageMagick's convert through the shell and checks or parses their text
 * output. ExifTool makes one run for all files and maps each output row, keyed by its folder and
 * file name joined with a slash, to the asked tags in the order given. ExpectCleanDecodes runs
 * each decoder once over the whole list.
 */
#include "codec/exif_oracle.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

#include "support/test_support.h"

namespace quillfen::test {

std::map<std::string, TTagValues> ExifTool(const std::vector<std::string>& tags,
                                           const std::vector<std::string>& files) {
  // -T gives one tab-separated row per file and -n keeps numbers unconverted; Directory and
  // FileName lead each row so the row can be keyed by its path.
  std::string command = "exiftool -T -n -Directory -FileName";
  for (const auto& t : tags) command += " -" + t;
  for (const auto& f : files) command += " " + ShellQuote(f);
  const auto r = RunCommand(command + " 2>/dev/null");
  std::map<std::string, TTagValues> result;
  std::istringstream lines(r.Output);
  std::string line;
  while (std::getline(lines, line)) {
    std::istringstream fields(line);
    std::string folder, name, value;
    std::getline(fields, folder, '\t');
    std::getline(fields, name, '\t');
    name = folder + "/" + name;
    for (const auto& t : tags) {
      std::getline(fields, value, '\t');
      result[name][t] = value;
    }
  }
  return result;
}

void ExpectCleanDecodes(const std::vector<std::string>& files) {
  std::string list;
  for (const auto& f : files) list += " " + ShellQuote(f);
  // A failing djpeg adds a "failed:" line to the output, so empty output means every file decoded.
  const auto djpeg = RunCommand(
      "for f in" + list + "; do djpeg -outfile /dev/null \"$f\" || echo \"failed: $f\"; done");
  EXPECT_EQ(djpeg.ExitCode, 0);
  EXPECT_EQ(djpeg.Output, "");
  const auto magick = RunCommand("convert" + list + " null:");
  EXPECT_EQ(magick.ExitCode, 0);
  EXPECT_EQ(magick.Output, "");
}

std::string FileName(const std::string& path) {
  return std::filesystem::path(path).filename().string();
}

}  // namespace quillfen::test
