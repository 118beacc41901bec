// ICC colour profiles of source pictures: which profiles the program acts on, whether one is
// just sRGB, and profiles made for the colour spaces HEIF and AVIF name by numbers.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace quillfen {

using TIccProfile = std::vector<std::uint8_t>;

/// The profile's header holds together: at least 132 bytes, its size field equal to the
/// data's length and the "acsp" signature in place. A truncated profile fails.
bool IsWellFormedIccProfile(std::span<const std::uint8_t> profile);

/// A well-formed RGB input, display or colour-space profile that LittleCMS can open.
bool IsUsableRgbProfile(std::span<const std::uint8_t> profile);

/// The profile describes sRGB: a matrix/TRC profile whose colorants and tone curves agree
/// with LittleCMS's sRGB within a small tolerance (the many sRGB profiles in circulation
/// differ in their bytes, not in their meaning).
bool IsSrgbProfile(std::span<const std::uint8_t> profile);

/// The profile a picture's colours need acting on: `found` when it is a usable RGB profile
/// other than sRGB, otherwise empty (no profile, a damaged one, sRGB, or one of another
/// colour space such as a CMYK profile on an RGB picture). Bytes after the length the
/// profile's header declares are padding and left out.
TIccProfile ProfileToActOn(std::span<const std::uint8_t> found);

/// A well-formed CMYK profile (the profile of a CMYK JPEG's inks).
bool IsCmykProfile(std::span<const std::uint8_t> profile);

/// A profile for an ITU-T H.273 colour description (HEIF/AVIF nclx): `primaries` 1 (BT.709),
/// 9 (BT.2020), 11 (DCI-P3), 12 (P3-D65), with `transfer` 1/6/14/15 (BT.709), 4 (gamma 2.2),
/// 5 (gamma 2.8), 8 (linear) or 13 (sRGB). Empty when the description is sRGB or
/// unspecified, and for values not listed (PQ and HLG among them), which are taken as sRGB.
TIccProfile IccProfileForNclx(int primaries, int transfer);

}  // namespace quillfen
