// The naming rules: the full path of the JPEG file written for a source file, computed from
// the options, the source's path and a counter value alone, without looking at the disk. A
// caller that converts files in parallel can so give out the names in list order first.
#pragma once

#include <string>

#include "naming/convert_settings.h"

namespace quillfen {

/// The counter rule: every '#' of `pattern` is removed, and one number as wide as all '#'
/// together (zero-padded, or only its last digits when it has more) stands where the first
/// '#' was. A pattern without '#' is the name itself. Negative numbers keep their sign among
/// the digits ("00-5"). Pure; never fails.
std::string CounterRuleName(const std::string& pattern, int counter);

/// The counter value after `counter`: one more, wrapping from the largest 32-bit value to
/// the smallest as a 32-bit counter does.
int NextCounter(int counter);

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
