/*
 * Implements the naming rules' text helpers on plain byte strings. ReplaceAll defers to the
 * message table's function of the same name, and the other helpers stand alone.
 */
#include "naming/string_op.h"

#include <algorithm>

#include "settings/messages.h"

namespace quillfen {

int TStringOp::CountChar(const std::string& text, char c) {
  return static_cast<int>(std::count(text.begin(), text.end(), c));
}

std::string TStringOp::ReplaceAll(const std::string& text, const std::string& search,
                                  const std::string& replacement) {
  // The message table's replace-all has exactly this scan; one implementation serves both.
  return quillfen::ReplaceAll(text, search, replacement);
}

std::string TStringOp::Repeat(const std::string& text, int count) {
  std::string result;
  // Returning before the reserve keeps a negative count out of the size multiplication.
  if (count <= 0) return result;
  result.reserve(text.size() * static_cast<std::size_t>(count));
  for (int i = 0; i < count; ++i) result += text;
  return result;
}

std::string TStringOp::RightPart(const std::string& text, int count) {
  if (count <= 0) return {};
  const auto n = static_cast<std::size_t>(count);
  // E.g. "abcdef" with 2 gives "ef"; with 10 it gives the whole text.
  return n >= text.size() ? text : text.substr(text.size() - n);
}

std::string TStringOp::InsertAt(const std::string& insert, const std::string& target,
                                int position) {
  // Position 1 also inserts at the start, since before is then 0.
  if (position < 1) return insert + target;
  const auto before = static_cast<std::size_t>(position) - 1;
  std::string result = target;
  // E.g. "ab" at position 5 in "xy": before is 4, "xy" is padded to "xy  ", and the result is "xy
  // ab".
  if (result.size() < before) result.resize(before, ' ');
  result.insert(before, insert);
  return result;
}

std::string TStringOp::TrailingSeparator(const std::string& text) {
  // A text already ending in "/" comes back unchanged, so "a/" never becomes "a//".
  if (!text.empty() && text.back() == kSeparator) return text;
  return text + kSeparator;
}

}  // namespace quillfen
