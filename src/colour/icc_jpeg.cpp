/*
 * Reads and writes ICC profiles that are split over the APP2 segments of a JPEG.
 * ReadJpegIccProfile walks the head's segments in strict mode and keeps each chunk in a map keyed
 * by its number, so the chunks join in numeric order whatever order the file holds them in.
 * WithIccProfile copies the file up to the end of its leading APP0/APP1 segments, writes the
 * numbered chunks, and then appends the rest unchanged.
 */
#include "colour/icc_jpeg.h"

#include <algorithm>
#include <array>
#include <map>

#include "base/jpeg_segments.h"

namespace quillfen {

namespace {

constexpr std::array<std::uint8_t, 12> kSignature = {'I', 'C', 'C', '_', 'P', 'R',
                                                     'O', 'F', 'I', 'L', 'E', 0};
constexpr std::uint8_t kApp2 = 0xE2;
// Signature, chunk number and chunk count before the profile bytes.
constexpr std::size_t kChunkHead = kSignature.size() + 2;

// A payload counts as a chunk only when it holds the whole signature plus the number and count
// bytes, so payload[12] and payload[13] are always readable.
bool IsChunk(std::span<const std::uint8_t> payload) {
  return payload.size() >= kChunkHead &&
         std::equal(kSignature.begin(), kSignature.end(), payload.begin());
}

}  // namespace

TIccProfile ReadJpegIccProfile(std::span<const std::uint8_t> jpeg) {
  if (jpeg.size() < 4 || !StartsWithJpegSoi(jpeg)) return {};
  std::map<int, std::span<const std::uint8_t>> chunks;
  int count = 0;
  TJpegSegmentWalker walker(jpeg, TJpegSegmentWalker::TMode::Strict);
  TJpegSegment segment;
  // The profile stands before the scan; a head that ends early still gives its chunks.
  for (TJpegStep step; (step = walker.Next(segment)) != TJpegStep::EndOfHead;) {
    // If the data ends inside the head, the walk stops but keeps the chunks already gathered; any
    // step other than a segment empties the result.
    if (step == TJpegStep::OutOfData) break;
    if (step != TJpegStep::Segment) return {};
    const std::span<const std::uint8_t> payload = segment.Payload;
    if (segment.Marker == kApp2 && IsChunk(payload)) {
      // For example, chunks 1/2 and 2/2 pass; a second 1/2, a 0/2, a 3/2, or an x/3 after a 1/2
      // each empty the result.
      const int number = payload[12];
      const int total = payload[13];
      if (number < 1 || number > total || (count != 0 && total != count) || chunks.count(number))
        return {};
      count = total;
      chunks[number] = payload.subspan(kChunkHead);
    }
  }
  // The numbers are unique and all lie in 1..count, so a map size equal to count proves that none
  // is missing.
  if (count == 0 || static_cast<int>(chunks.size()) != count) return {};
  TIccProfile profile;
  for (const auto& [number, bytes] : chunks)
    profile.insert(profile.end(), bytes.begin(), bytes.end());
  return profile;
}

int JpegComponentCount(std::span<const std::uint8_t> jpeg) {
  if (jpeg.size() < 4 || !StartsWithJpegSoi(jpeg)) return 0;
  TJpegSegmentWalker walker(jpeg, TJpegSegmentWalker::TMode::Strict);
  TJpegSegment segment;
  while (walker.Next(segment) == TJpegStep::Segment) {
    // Precision, height, width, then the component count.
    if (IsJpegFrameMarker(segment.Marker))
      return segment.Payload.size() >= 6 ? segment.Payload[5] : 0;
  }
  return 0;
}

std::vector<std::uint8_t> WithIccProfile(const std::vector<std::uint8_t>& jpeg,
                                         std::span<const std::uint8_t> profile) {
  // Ceiling division: a 70000-byte profile needs (70000 + 65518) / 65519 = 2 chunks, and the
  // second holds 4481 bytes.
  const std::size_t chunks = (profile.size() + kIccChunkSize - 1) / kIccChunkSize;
  if (profile.empty() || chunks > 255 || jpeg.size() < 2) return jpeg;
  // After SOI and the APP0/APP1 segments (JFIF, EXIF) at the head.
  std::size_t at = 2;
  // A segment's length field counts itself but not the marker, so the next segment starts at at +
  // 2 + length; a length that runs past the end stops the skip there.
  while (at + 4 <= jpeg.size() && jpeg[at] == 0xFF &&
         (jpeg[at + 1] == 0xE0 || jpeg[at + 1] == 0xE1)) {
    const std::size_t next = at + 2 + std::size_t{jpeg[at + 2]} * 256 + jpeg[at + 3];
    if (next > jpeg.size()) break;
    at = next;
  }
  std::vector<std::uint8_t> out(jpeg.begin(), jpeg.begin() + static_cast<std::ptrdiff_t>(at));
  out.reserve(jpeg.size() + profile.size() + chunks * (4 + kChunkHead));
  for (std::size_t i = 0; i < chunks; ++i) {
    const std::span<const std::uint8_t> part = profile.subspan(
        i * kIccChunkSize, std::min(kIccChunkSize, profile.size() - i * kIccChunkSize));
    // The segment length counts its two length bytes, the 14 header bytes and the data, so a full
    // chunk gives 2 + 14 + 65519 = 65535.
    const std::size_t length = 2 + kChunkHead + part.size();
    out.insert(out.end(), {0xFF, kApp2, static_cast<std::uint8_t>(length >> 8),
                           static_cast<std::uint8_t>(length & 0xFF)});
    out.insert(out.end(), kSignature.begin(), kSignature.end());
    out.push_back(static_cast<std::uint8_t>(i + 1));
    out.push_back(static_cast<std::uint8_t>(chunks));
    out.insert(out.end(), part.begin(), part.end());
  }
  out.insert(out.end(), jpeg.begin() + static_cast<std::ptrdiff_t>(at), jpeg.end());
  return out;
}

}  // namespace quillfen
