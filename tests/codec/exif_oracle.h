// exiftool, djpeg and ImageMagick as oracles for the metadata tests.
#pragma once

#include <map>
#include <string>
#include <vector>

namespace quillfen::test {

/// exiftool's values of `tags` (numbers as numbers, "-" when absent) for each file, by the
/// file's path as given (it must name a folder). One exiftool run for all files.
using TTagValues = std::map<std::string, std::string>;
std::map<std::string, TTagValues> ExifTool(const std::vector<std::string>& tags,
                                           const std::vector<std::string>& files);

/// Expects djpeg and ImageMagick to decode every file without a warning (one process each).
void ExpectCleanDecodes(const std::vector<std::string>& files);

/// The file name of a path, without its folder.
std::string FileName(const std::string& path);

}  // namespace quillfen::test
