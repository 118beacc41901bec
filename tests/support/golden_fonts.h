// The font files the expected pictures were drawn with. Pictures of text (golden images,
// checksums of captioned renders) hold for those exact files only: another version of a
// face, or another face, draws other pixels. A test that cannot get them is skipped with the
// reason, not failed; the test environment's own fontconfig configuration
// (tests/environment/fonts.conf.in) makes that rare.
#pragma once

#include <string>
#include <vector>

namespace quillfen::test {

/// Why text drawn from the font file `path` cannot match the expected pictures, or "" when it
/// can. They were drawn with Liberation Sans of fonts-liberation 1:1.07.4-11 and DejaVu Sans
/// of fonts-dejavu-core 2.37-6; a file is known by its name and size.
std::string GoldenFontMismatch(const std::string& path);

/// The first reason GoldenFontMismatch gives for any of `paths`, or "" when all of them match.
std::string GoldenFontMismatch(const std::vector<std::string>& paths);

}  // namespace quillfen::test
