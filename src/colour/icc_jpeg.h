// ICC profiles in JPEG files: the ICC_PROFILE chunks of APP2 segments, read and written.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "colour/icc_profile.h"

namespace quillfen {

/// Most profile bytes one APP2 segment carries: 65535 less the length bytes, the
/// "ICC_PROFILE\0" signature and the chunk number and count.
inline constexpr std::size_t kIccChunkSize = 65519;

/// The profile of a JPEG file, joined from its ICC_PROFILE chunks in the order of their
/// numbers. Empty when there is none or the chunks do not make one whole profile (a number
/// missing, repeated or out of range, counts that disagree).
TIccProfile ReadJpegIccProfile(std::span<const std::uint8_t> jpeg);

/// The number of colour components the JPEG's frame header names (1 grey, 3 YCbCr/RGB,
/// 4 CMYK/YCCK); 0 when no frame header is found before the scan.
int JpegComponentCount(std::span<const std::uint8_t> jpeg);

/// `jpeg` with `profile` written as numbered ICC_PROFILE chunks in APP2 segments after the
/// start-of-image marker and the APP0/APP1 segments that follow it. An empty profile, or one
/// too large for 255 chunks, gives `jpeg` as it is.
std::vector<std::uint8_t> WithIccProfile(const std::vector<std::uint8_t>& jpeg,
                                         std::span<const std::uint8_t> profile);

}  // namespace quillfen
