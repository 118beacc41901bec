// ASCII text helpers. Names, keys, switches and extensions of this program compare without
// regard to case the way Windows' SameText does: only A-Z and a-z fold, every other byte
// (UTF-8 sequences included) stays as it is, whatever the locale.
#pragma once

#include <string>
#include <string_view>

namespace quillfen {

/// `c` with A-Z turned into a-z.
constexpr char LowerAscii(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}
/// `c` with a-z turned into A-Z.
constexpr char UpperAscii(char c) {
  return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

/// `text` with A-Z turned into a-z.
std::string LowerAscii(std::string text);
/// `text` with a-z turned into A-Z.
std::string UpperAscii(std::string text);

/// True when `a` and `b` are equal but for ASCII case.
bool SameText(std::string_view a, std::string_view b);

/// Orders `a` before `b` as their lower-case forms compare (bytes as unsigned values, like
/// std::string): "apple" < "Banana" < "cherry".
bool LessNoCase(std::string_view a, std::string_view b);

/// The extension of the last component of `path` ("/" separates components): from its last
/// "." on, dot included, case kept ("photo.Tar.GZ" -> ".GZ", ".jpg" -> ".jpg"); empty when
/// the last component has no ".".
std::string_view FileExtension(std::string_view path);

}  // namespace quillfen
