/*
 * Computes target paths with string work only. The folder rule and the name rule each supply a
 * part, and the second rule of each pair overrides the first when both are on. The joined path
 * then gets ".jpg" as its extension. The counter's step and clamp are defined here as well.
 */
#include "naming/target_name.h"

#include <algorithm>
#include <cstdint>
#include <limits>

#include "base/ascii_text.h"
#include "naming/string_op.h"

namespace quillfen {
namespace {

constexpr char kDigitPlace = '#';
constexpr const char* kTargetExtension = ".jpg";

std::size_t LastSeparator(const std::string& path) { return path.rfind(TStringOp::kSeparator); }

// The folder of a path up to and including its last separator; "./" for a bare file name,
// which lies in the current folder (an empty folder would mean the root).
std::string FolderOf(const std::string& path) {
  const std::size_t sep = LastSeparator(path);
  // E.g. "/pics/a.png" gives "/pics/".
  return sep == std::string::npos ? std::string("./") : path.substr(0, sep + 1);
}

std::string FileNameOf(const std::string& path) {
  const std::size_t sep = LastSeparator(path);
  return sep == std::string::npos ? path : path.substr(sep + 1);
}

std::string PrefixRuleName(const TConvertSettings& settings, const std::string& sourcePath) {
  const std::string fileName = FileNameOf(sourcePath);
  const std::string extension(FileExtension(fileName));
  // The extension is cut off the end of the name and put back after Suffix.
  const std::string stem = fileName.substr(0, fileName.size() - extension.size());
  return settings.Prefix + stem + settings.Suffix + extension;
}

// Replaces the extension of the path's last component by ".jpg", or appends it.
std::string WithTargetExtension(const std::string& path) {
  // Applied to the whole joined path, so under the prefix rule the source's extension is swapped
  // for ".jpg" here.
  return path.substr(0, path.size() - FileExtension(path).size()) + kTargetExtension;
}

}  // namespace

std::string CounterRuleName(const std::string& pattern, int counter) {
  const int width = TStringOp::CountChar(pattern, kDigitPlace);
  const std::size_t first = pattern.find(kDigitPlace);
  // InsertAt counts from 1; 0 arises only without any '#', and then the width check returns first.
  const int position = first == std::string::npos ? 0 : static_cast<int>(first) + 1;
  const std::string base = TStringOp::ReplaceAll(pattern, std::string(1, kDigitPlace), "");
  if (width == 0) return base;
  // Pattern "Compressed_####", counter 7: width 4, position 12, base "Compressed_", digits "0007",
  // result "Compressed_0007"; counter 12345 gives "Compressed_12345".
  const std::string number = std::to_string(std::max(counter, 0));
  const std::string digits =
      number.size() >= static_cast<std::size_t>(width)
          ? number
          : TStringOp::Repeat("0", width - static_cast<int>(number.size())) + number;
  return TStringOp::InsertAt(digits, base, position);
}

int NextCounter(int counter) {
  if (counter < 0) return 0;
  // At the largest int the counter stays put instead of wrapping negative.
  return counter < std::numeric_limits<int>::max() ? counter + 1 : counter;
}

int ClampedCounter(int counter) { return std::clamp(counter, 0, kMaxCounter); }

std::string BuildTargetFileName(const TConvertSettings& settings, const std::string& sourcePath,
                                int counter) {
  std::string folder;
  if (settings.DirSource) folder = FolderOf(sourcePath);
  // Checked after DirSource so the fixed folder wins when both are on.
  if (settings.DirFixed) folder = settings.DestDir;

  std::string name;
  if (settings.NamePrefix) name = PrefixRuleName(settings, sourcePath);
  // Checked after the prefix rule so the counter pattern wins when both are on.
  if (settings.NameCounter) name = CounterRuleName(settings.NumberName, counter);

  // E.g. DirSource, Prefix "comp_", empty Suffix, source "/pics/a.png": folder "/pics/", name
  // "comp_a.png", result "/pics/comp_a.jpg".
  return WithTargetExtension(TStringOp::TrailingSeparator(folder) + name);
}

}  // namespace quillfen
