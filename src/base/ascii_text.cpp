/*
 * Case-blind helpers built on the one-character LowerAscii and UpperAscii, so only A-Z and a-z
 * fold and every other byte compares as it is.
 */
#include "base/ascii_text.h"

#include <algorithm>

namespace quillfen {

std::string LowerAscii(std::string text) {
  for (char& c : text) c = LowerAscii(c);
  return text;
}

std::string UpperAscii(std::string text) {
  for (char& c : text) c = UpperAscii(c);
  return text;
}

bool SameText(std::string_view a, std::string_view b) {
  // Passing both ends makes std::equal check the lengths as well, so "ab" and "ABC" differ.
  return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                    [](char x, char y) { return LowerAscii(x) == LowerAscii(y); });
}

bool LessNoCase(std::string_view a, std::string_view b) {
  return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
    // The casts make bytes from 0x80 up sort after ASCII whatever the sign of char, as std::string
    // orders them.
    return static_cast<unsigned char>(LowerAscii(x)) < static_cast<unsigned char>(LowerAscii(y));
  });
}

std::string_view FileExtension(std::string_view path) {
  const std::size_t slash = path.find_last_of('/');
  const std::size_t nameStart = slash == std::string_view::npos ? 0 : slash + 1;
  const std::size_t dot = path.find_last_of('.');
  // A dot before the last slash belongs to a folder: "dir.v2/readme" has no extension.
  if (dot == std::string_view::npos || dot < nameStart) return {};
  return path.substr(dot);
}

}  // namespace quillfen
