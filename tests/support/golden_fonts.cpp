/*
 * Tells whether the fonts that fontconfig resolves are the ones the golden pictures were drawn
 * with, judged by file name and exact byte size. An empty string means a match; any other result
 * is a message naming what was expected and what was found.
 */
#include "support/golden_fonts.h"

#include <cstdint>
#include <filesystem>
#include <system_error>

namespace quillfen::test {
namespace {

struct TGoldenFont {
  const char* File;
  std::uintmax_t Size;
  const char* Package;
};

constexpr TGoldenFont kGoldenFonts[] = {
    {"LiberationSans-Regular.ttf", 139512, "fonts-liberation 1:1.07.4-11"},
    {"LiberationSans-Bold.ttf", 137052, "fonts-liberation 1:1.07.4-11"},
    {"LiberationSans-Italic.ttf", 162036, "fonts-liberation 1:1.07.4-11"},
    {"LiberationSans-BoldItalic.ttf", 135124, "fonts-liberation 1:1.07.4-11"},
    {"DejaVuSans.ttf", 759720, "fonts-dejavu-core 2.37-6"},
};

}  // namespace

std::string GoldenFontMismatch(const std::string& path) {
  const std::filesystem::path file(path);
  const std::string name = file.filename().string();
  for (const TGoldenFont& golden : kGoldenFonts) {
    // A name found in the table must have exactly the listed size. A wrong size or an unreadable
    // file gives a specific message. A name not in the table, or an empty path, gives the general
    // one.
    if (name != golden.File) continue;
    std::error_code ec;
    const std::uintmax_t size = std::filesystem::file_size(file, ec);
    if (!ec && size == golden.Size) return "";
    return "the expected pictures were drawn with " + name + " of " + golden.Package + " (" +
           std::to_string(golden.Size) + " bytes), but fontconfig gives " + path +
           (ec ? ", which cannot be read" : " of " + std::to_string(size) + " bytes") +
           ": another version draws other pixels";
  }
  return "the expected pictures were drawn with Liberation Sans of fonts-liberation and "
         "DejaVu Sans of fonts-dejavu-core; fontconfig gives " +
         (path.empty() ? std::string("no font at all") : path);
}

std::string GoldenFontMismatch(const std::vector<std::string>& paths) {
  // The first mismatching path decides the result, and an empty list counts as a match.
  for (const std::string& path : paths)
    if (std::string why = GoldenFontMismatch(path); !why.empty()) return why;
  return "";
}

}  // namespace quillfen::test
