// ICC profiles in JPEG heads: split into numbered APP2 chunks of at most 65519 profile bytes,
// placed after the JFIF/EXIF segments, and joined back only when the chunks are complete.
#include "colour/icc_jpeg.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace quillfen {
namespace {

using TBytes = std::vector<std::uint8_t>;

// Builds one marker segment whose big-endian length counts its own two bytes plus the payload; a
// 14-byte payload gives FF E0 00 10.
TBytes Segment(std::uint8_t marker, const TBytes& payload) {
  const std::size_t length = payload.size() + 2;
  TBytes s = {0xFF, marker, static_cast<std::uint8_t>(length >> 8),
              static_cast<std::uint8_t>(length & 0xFF)};
  s.insert(s.end(), payload.begin(), payload.end());
  return s;
}

TBytes Chunk(int number, int count, const TBytes& part) {
  // The explicit length 12 keeps the NUL after the 11 letters of "ICC_PROFILE". This puts the
  // chunk number at segment offset 16 (marker 2 + length 2 + signature 12) and the count at offset
  // 17.
  const std::string signature("ICC_PROFILE", 12);
  TBytes payload(signature.begin(), signature.end());
  payload.push_back(static_cast<std::uint8_t>(number));
  payload.push_back(static_cast<std::uint8_t>(count));
  payload.insert(payload.end(), part.begin(), part.end());
  return Segment(0xE2, payload);
}

// Wraps the segments between SOI and a minimal scan (length 2, two data bytes) followed by EOI, so
// a reader meets them before the scan.
TBytes Jpeg(const std::vector<TBytes>& segments) {
  TBytes out = {0xFF, 0xD8};
  for (const TBytes& s : segments) out.insert(out.end(), s.begin(), s.end());
  const TBytes tail = {0xFF, 0xDA, 0x00, 0x02, 0x12, 0x34, 0xFF, 0xD9};
  out.insert(out.end(), tail.begin(), tail.end());
  return out;
}

TBytes Pattern(std::size_t size) {
  TBytes b(size);
  // The i / 251 term shifts the byte values so the pattern does not repeat every 256 bytes. A
  // chunk joined at the wrong offset then changes the result.
  for (std::size_t i = 0; i < size; ++i) b[i] = static_cast<std::uint8_t>(i * 7 + i / 251);
  return b;
}

TEST(IccJpeg, WritesNumberedChunksAfterTheHeadAndReadsThemBack) {
  const TBytes app0 = Segment(0xE0, TBytes(14, 1));
  const TBytes app1 = Segment(0xE1, TBytes(30, 2));
  const TBytes dqt = Segment(0xDB, TBytes(65, 3));
  const TBytes jpeg = Jpeg({app0, app1, dqt});
  // Sizes give one byte, exactly one full chunk, one byte over (two chunks, the second one byte
  // long), and 140000 bytes, which is three chunks (131038 + 8962).
  for (std::size_t size : {std::size_t{1}, kIccChunkSize, kIccChunkSize + 1, std::size_t{140000}}) {
    SCOPED_TRACE(size);
    const TBytes profile = Pattern(size);
    const TBytes out = WithIccProfile(jpeg, profile);
    // Ceiling division, e.g. (140000 + 65518) / 65519 = 3.
    const std::size_t chunks = (size + kIccChunkSize - 1) / kIccChunkSize;
    // Walk the head: SOI, APP0, APP1, then the chunks in order, then DQT as before.
    std::size_t pos = 2 + app0.size() + app1.size();
    ASSERT_TRUE(
        std::equal(jpeg.begin(), jpeg.begin() + static_cast<std::ptrdiff_t>(pos), out.begin()));
    for (std::size_t n = 1; n <= chunks; ++n) {
      ASSERT_EQ(out[pos + 1], 0xE2);
      // The length includes its own two bytes, so the next segment starts at pos + 2 + length.
      const std::size_t length = out[pos + 2] * 256u + out[pos + 3];
      EXPECT_LE(length, 0xFFFFu);
      EXPECT_EQ(out[pos + 16], n);
      EXPECT_EQ(out[pos + 17], chunks);
      pos += 2 + length;
    }
    // Everything after the last chunk must be the original bytes from DQT to EOI.
    EXPECT_TRUE(
        std::equal(out.begin() + static_cast<std::ptrdiff_t>(pos), out.end(),
                   jpeg.begin() + 2 + static_cast<std::ptrdiff_t>(app0.size() + app1.size())));
    EXPECT_EQ(ReadJpegIccProfile(out), profile);
  }
  // An empty profile adds no segment.
  EXPECT_EQ(WithIccProfile(jpeg, {}), jpeg);
}

TEST(IccJpeg, JoinsChunksByTheirNumbersAndRefusesIncompleteSets) {
  const TBytes a = Pattern(100), b = Pattern(50);
  TBytes ab = a;
  ab.insert(ab.end(), b.begin(), b.end());
  struct TCase {
    const char* What;
    std::vector<TBytes> Segments;
    TBytes Expected;
  };
  const TCase cases[] = {
      {"in order", {Chunk(1, 2, a), Chunk(2, 2, b)}, ab},
      {"out of order", {Chunk(2, 2, b), Segment(0xDB, TBytes(5)), Chunk(1, 2, a)}, ab},
      {"a chunk missing", {Chunk(1, 2, a)}, {}},
      {"a number repeated", {Chunk(1, 2, a), Chunk(1, 2, b)}, {}},
      {"counts disagree", {Chunk(1, 2, a), Chunk(2, 3, b)}, {}},
      {"number 0", {Chunk(0, 1, a)}, {}},
      {"number above the count", {Chunk(2, 1, a)}, {}},
      {"no chunks", {Segment(0xE2, TBytes(20, 'x'))}, {}},
  };
  for (const TCase& c : cases)
    EXPECT_EQ(ReadJpegIccProfile(Jpeg(c.Segments)), c.Expected) << c.What;
  // A segment running past the end of the data gives nothing, never a read outside it.
  TBytes cut = Jpeg({Chunk(1, 1, a)});
  // 40 bytes keep SOI, the 4-byte segment head, the 14 bytes of signature, number and count, and
  // 20 of the 100 profile bytes, while the declared length still counts all 100.
  cut.resize(40);
  EXPECT_TRUE(ReadJpegIccProfile(cut).empty());
}

TEST(IccJpeg, CountsTheFrameHeadersComponents) {
  const auto frame = [](std::uint8_t marker, std::uint8_t components) {
    // Payload holds precision 8, height 16 and width 16, then the component count at payload byte
    // 5.
    return Segment(marker, {8, 0, 16, 0, 16, components, 1, 0x11, 0});
  };
  EXPECT_EQ(JpegComponentCount(Jpeg({Segment(0xE0, TBytes(14)), frame(0xC0, 3)})), 3);
  EXPECT_EQ(JpegComponentCount(Jpeg({Segment(0xC4, TBytes(20)), frame(0xC2, 4)})), 4);
  EXPECT_EQ(JpegComponentCount(Jpeg({frame(0xC1, 1)})), 1);
  EXPECT_EQ(JpegComponentCount(Jpeg({Segment(0xDB, TBytes(65))})), 0);  // none before the scan
  TBytes cut = Jpeg({frame(0xC0, 3)});
  // Eight bytes end inside the frame header, before its count byte at offset 11.
  cut.resize(8);
  EXPECT_EQ(JpegComponentCount(cut), 0);
}

}  // namespace
}  // namespace quillfen
