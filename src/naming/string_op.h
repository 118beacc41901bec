// The small text operations the naming rules are written in. Positions count from 1, as the
// rules state them; texts are byte strings (the characters they look for are all ASCII, which
// never occurs inside a UTF-8 sequence).
#pragma once

#include <string>

namespace quillfen {

/// Stateless text helpers; any thread may call them. None of them fails.
struct TStringOp {
  /// The path separator of this platform.
  static constexpr char kSeparator = '/';

  /// The number of places in `text` that hold `c`.
  static int CountChar(const std::string& text, char c);
  /// Every occurrence of `search` replaced by `replacement`, scanning left to right and going
  /// on behind each replacement, so inserted text is never searched again. An empty `search`
  /// changes nothing.
  static std::string ReplaceAll(const std::string& text, const std::string& search,
                                const std::string& replacement);
  /// `text` repeated `count` times; empty for a count of 0 or less.
  static std::string Repeat(const std::string& text, int count);
  /// The last `count` characters of `text`: the whole text when it is shorter, empty for a
  /// count of 0 or less.
  static std::string RightPart(const std::string& text, int count);
  /// `insert` put into `target` before `position` (counted from 1). A target shorter than
  /// position - 1 characters is first padded with blanks to that length; a position below 1
  /// inserts at the start.
  static std::string InsertAt(const std::string& insert, const std::string& target, int position);
  /// `text` with the separator appended unless it already ends with it ("" gives "/").
  static std::string TrailingSeparator(const std::string& text);
};

}  // namespace quillfen
