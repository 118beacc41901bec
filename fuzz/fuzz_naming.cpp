// Fuzzes the naming rules with arbitrary source paths and options, and checks what must hold
// for every input: the name ends in ".jpg", the counter rule puts one digit in the place of
// each '#', and a source's file name never moves the target out of the folder that the folder
// rule chose.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "naming/string_op.h"
#include "naming/target_name.h"

namespace {

// Splits the input at NUL bytes into up to `count` texts; missing ones are empty.
std::vector<std::string> Fields(const std::uint8_t* data, std::size_t size, std::size_t count) {
  std::vector<std::string> fields(count);
  std::size_t field = 0;
  for (std::size_t i = 0; i < size && field < count; ++i) {
    if (data[i] == 0)
      ++field;
    else
      fields[field] += static_cast<char>(data[i]);
  }
  return fields;
}

void Require(bool condition) {
  if (!condition) std::abort();
}

std::string FolderPart(const std::string& path) {
  const std::size_t sep = path.rfind('/');
  return sep == std::string::npos ? std::string() : path.substr(0, sep + 1);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace quillfen;
  if (size < 5) return 0;
  const std::uint8_t flags = data[0];
  std::int32_t counter = 0;
  for (int i = 0; i < 4; ++i) counter = static_cast<std::int32_t>((counter << 8) | data[1 + i]);
  const std::vector<std::string> f = Fields(data + 5, size - 5, 5);

  TConvertSettings s;
  s.DirSource = flags & 1;
  s.DirFixed = flags & 2;
  s.NamePrefix = flags & 4;
  s.NameCounter = flags & 8;
  const std::string& source = f[0];
  s.Prefix = f[1];
  s.Suffix = f[2];
  s.NumberName = f[3];
  s.DestDir = f[4];

  const std::string target = BuildTargetFileName(s, source, counter);
  Require(target.size() >= 4 && target.compare(target.size() - 4, 4, ".jpg") == 0);

  // The digits take the places of the '#' (a number longer than them adds its extra digits),
  // no '#' is left, and the text before the first '#' is unchanged.
  const std::string counted = CounterRuleName(s.NumberName, counter);
  const std::size_t first = s.NumberName.find('#');
  if (first != std::string::npos) {
    const auto width = static_cast<std::size_t>(TStringOp::CountChar(s.NumberName, '#'));
    const std::size_t digits = std::to_string(std::max(counter, 0)).size();
    Require(counted.size() == s.NumberName.size() + (digits > width ? digits - width : 0));
    Require(TStringOp::CountChar(counted, '#') == 0);
    Require(counted.compare(0, first, s.NumberName, 0, first) == 0);
  } else {
    Require(counted == s.NumberName);
  }

  // With no "/" in the user's own name parts, only the folder rule decides the folder.
  const bool plainNameParts = (s.Prefix + s.Suffix + s.NumberName).find('/') == std::string::npos;
  if (plainNameParts && s.DirFixed)
    Require(FolderPart(target) == TStringOp::TrailingSeparator(s.DestDir));
  if (plainNameParts && s.DirSource && !s.DirFixed) {
    const std::string folder = FolderPart(source);
    Require(FolderPart(target) == (folder.empty() ? std::string("./") : folder));
  }
  return 0;
}
