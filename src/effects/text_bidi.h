// The order in which the pieces of a caption line are shaped and placed: the Unicode
// bidirectional algorithm (FriBidi) gives every character its embedding level, the script
// of every character is resolved, and the line is cut into runs of one level, one script
// and one face, listed in visual order (left to right).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace quillfen {

/// A piece of a line shaped as one: code points [Start, End) of the line, all with the same
/// direction, script and face.
struct TTextRun {
  std::size_t Start = 0;
  std::size_t End = 0;
  bool RightToLeft = false;
  std::uint32_t Script = 0;  ///< an ISO 15924 tag as HarfBuzz spells it (hb_script_t)
  int Face = 0;              ///< the caller's face key of the run's characters
};

/// Cuts `line` (one paragraph; its base direction taken from its first strong character,
/// left to right when it has none) into runs and returns them in visual order, left to
/// right. `faces[i]` is the caller's face key of code point i (missing keys count as 0); a
/// run never spans two keys. Characters of no script of their own (blanks, digits,
/// punctuation, combining marks) take the script of the character before them, or at the
/// start of the line of the first one after them. Trailing blanks take the line's own
/// direction, as the algorithm's rule L1 says. An empty line gives no run.
std::vector<TTextRun> ItemiseLine(const std::u32string& line, const std::vector<int>& faces);

}  // namespace quillfen
