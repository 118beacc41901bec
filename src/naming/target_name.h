// The naming rules: the full path of the JPEG file written for a source file, computed from
// the options, the source's path and a counter value alone, without looking at the disk. A
// caller that converts files in parallel can so give out the names in list order first.
#pragma once

#include <string>

#include "naming/convert_settings.h"

namespace quillfen {

/// The highest counter a run starts from; a stored value outside 0 .. kMaxCounter is taken
/// as the nearest end of that range.
constexpr int kMaxCounter = 999'999'999;

/// The counter rule: every '#' of `pattern` is removed, and one number at least as wide as all
/// '#' together (zero-padded; all its digits when it has more, so that a number past the
/// digits grows the name instead of reusing an earlier one) stands where the first '#' was.
/// A pattern without '#' is the name itself. A negative number counts as 0. Pure; never fails.
std::string CounterRuleName(const std::string& pattern, int counter);

/// The counter value after `counter`: one more (0 after a negative one), staying at the
/// largest int rather than wrapping.
int NextCounter(int counter);

/// `counter` within 0 .. kMaxCounter.
int ClampedCounter(int counter);

/// The target path for `sourcePath`, using `counter` when the counter rule is on:
/// 1. folder: the source's folder (up to its last "/") with `DirSource`; `DestDir` as given
///    with `DirFixed`, which wins; empty when both are off. A source path without any "/"
///    lies in the current folder, "./".
/// 2. name: `Prefix`, the source's name without its extension, `Suffix`, the extension with
///    its dot, with `NamePrefix`; the counter rule with `NameCounter`, which wins; empty when
///    both are off.
/// 3. folder with one trailing "/" (an empty folder gives "/" alone) followed by the name.
/// 4. the last path component's extension (from its last '.') replaced by ".jpg", or ".jpg"
///    appended when it has no '.'.
/// Only "/" separates folders: a ':' or '\' in a file name is an ordinary character. Pure;
/// any thread may call it; never fails.
std::string BuildTargetFileName(const TConvertSettings& settings, const std::string& sourcePath,
                                int counter);

}  // namespace quillfen
