// Bounds-checked byte reading and the JPEG head walk: reads that do not fit fail without
// moving, and damaged heads stop the walk with the reason.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "base/byte_cursor.h"
#include "base/jpeg_segments.h"

namespace quillfen {
namespace {

using TBytes = std::vector<std::uint8_t>;

TEST(ByteCursor, ReadsNumbersAndRefusesWhatDoesNotFit) {
  const TBytes data = {0x12, 0x34, 0x56, 0x78, 0x9A};
  // The cursor reads over five bytes.
  TByteCursor in(data);
  std::uint32_t value = 0;
  // 0x12 0x34 read big-endian give 0x1234. The next two bytes, 0x56 0x78, read little-endian give
  // 0x7856.
  ASSERT_TRUE(in.BigEndian(2, value));
  EXPECT_EQ(value, 0x1234u);
  ASSERT_TRUE(in.LittleEndian(2, value));
  EXPECT_EQ(value, 0x7856u);
  EXPECT_FALSE(in.BigEndian(2, value));  // one byte left
  // The failed read left the cursor where it was.
  EXPECT_EQ(in.Position(), 4u);
  std::span<const std::uint8_t> bytes;
  EXPECT_FALSE(in.Bytes(2, bytes));
  EXPECT_FALSE(in.Skip(2));
  EXPECT_EQ(in.Remaining(), 1u);
  EXPECT_TRUE(in.Seek(5));  // the end itself is a position
  EXPECT_FALSE(in.Seek(6));
  std::uint8_t byte = 0;
  EXPECT_FALSE(in.U8(byte));
  // These helpers read a span directly, without a cursor, in either byte order.
  EXPECT_EQ(BigEndianNumber(std::span(data).first(4)), 0x12345678u);
  EXPECT_EQ(LittleEndianNumber(std::span(data).first(4)), 0x78563412u);
}

// The steps of a whole walk, with the markers of its segments.
struct TWalk {
  std::vector<std::uint8_t> Markers;
  TJpegStep Last = TJpegStep::Segment;
};

// Calls Next until it returns anything other than Segment. It records each segment's marker and
// keeps the step that stopped the walk.
TWalk Walk(const TBytes& jpeg, TJpegSegmentWalker::TMode mode) {
  TWalk walk;
  TJpegSegmentWalker walker(jpeg, mode);
  TJpegSegment segment;
  while ((walk.Last = walker.Next(segment)) == TJpegStep::Segment)
    walk.Markers.push_back(segment.Marker);
  return walk;
}

TEST(JpegSegmentWalker, StopsWithTheReasonAndReadsLikeLibjpegWhenLenient) {
  using enum TJpegStep;
  using TMode = TJpegSegmentWalker::TMode;
  // Each case gives the bytes and the markers and final step expected in strict and in lenient
  // mode. An SOS (0xDA) ends the head as EndOfHead and is not counted among the markers. A length
  // counts its own two bytes: 3 leaves one payload byte, and 9 asks for seven bytes where only two
  // follow.
  const struct {
    const char* what;
    TBytes jpeg;
    TWalk strict, lenient;
  } cases[] = {
      {"app0, fill bytes, frame, scan",
       {0xFF, 0xD8, 0xFF, 0xE0, 0, 3, 7, 0xFF, 0xFF, 0xC0, 0, 2, 0xFF, 0xDA, 0, 2},
       {{0xE0, 0xC0}, EndOfHead},
       {{0xE0, 0xC0}, EndOfHead}},
      {"stray byte before a marker",
       {0xFF, 0xD8, 0x00, 0xFF, 0xE1, 0, 2, 0xFF, 0xD9, 0, 0},
       {{}, StrayByte},
       {{0xE1}, EndOfHead}},
      {"restart marker without a length",
       {0xFF, 0xD8, 0xFF, 0xD0, 0xFF, 0xE1, 0, 2, 0xFF, 0xD9, 0, 0},
       {{}, Overrun},
       {{0xE1}, EndOfHead}},
      {"length below two", {0xFF, 0xD8, 0xFF, 0xE1, 0, 1, 0, 0}, {{}, BadLength}, {{}, BadLength}},
      {"length past the end", {0xFF, 0xD8, 0xFF, 0xE1, 0, 9, 1, 2}, {{}, Overrun}, {{}, Overrun}},
      {"ends inside a length field", {0xFF, 0xD8, 0xFF, 0xE1, 0}, {{}, OutOfData}, {{}, OutOfData}},
      // A strict walk needs four bytes at a marker, so a final bare EOI ends it as data.
      {"bare end of image", {0xFF, 0xD8, 0xFF, 0xD9}, {{}, OutOfData}, {{}, EndOfHead}},
  };
  for (const auto& c : cases) {
    ASSERT_TRUE(StartsWithJpegSoi(c.jpeg)) << c.what;
    // The same bytes are walked in both modes so the two outcomes can be compared directly.
    const TWalk strict = Walk(c.jpeg, TMode::Strict);
    const TWalk lenient = Walk(c.jpeg, TMode::Lenient);
    EXPECT_EQ(strict.Markers, c.strict.Markers) << c.what;
    EXPECT_EQ(strict.Last, c.strict.Last) << c.what;
    EXPECT_EQ(lenient.Markers, c.lenient.Markers) << c.what;
    EXPECT_EQ(lenient.Last, c.lenient.Last) << c.what;
  }
  // A single 0xFF is too short for an SOI, and a PNG signature does not start with one.
  EXPECT_FALSE(StartsWithJpegSoi(TBytes{0xFF}));
  EXPECT_FALSE(StartsWithJpegSoi(TBytes{0x89, 'P', 'N', 'G'}));
}

TEST(JpegSegmentWalker, HandsOverThePayloadAfterTheLength) {
  // A C2 frame whose length of 5 leaves the three payload bytes 8, 0, 3, followed by an SOS.
  const TBytes jpeg = {0xFF, 0xD8, 0xFF, 0xC2, 0, 5, 8, 0, 3, 0xFF, 0xDA, 0, 2};
  TJpegSegmentWalker walker(jpeg, TJpegSegmentWalker::TMode::Strict);
  TJpegSegment segment;
  ASSERT_EQ(walker.Next(segment), TJpegStep::Segment);
  EXPECT_TRUE(IsJpegFrameMarker(segment.Marker));
  EXPECT_EQ(TBytes(segment.Payload.begin(), segment.Payload.end()), (TBytes{8, 0, 3}));
  EXPECT_EQ(walker.Next(segment), TJpegStep::EndOfHead);
  // The EndOfHead step still fills in the marker that ended the head.
  EXPECT_EQ(segment.Marker, 0xDA);
  // C4, C8 and CC lie in the C0 to CF range but are not frame markers, and neither are DB or E0.
  for (std::uint8_t notFrame : {0xC4, 0xC8, 0xCC, 0xDB, 0xE0})
    EXPECT_FALSE(IsJpegFrameMarker(notFrame));
}

}  // namespace
}  // namespace quillfen
