// Turning a loaded picture upright by its EXIF orientation: fixtures for the byte-level
// rules, the orientation test pictures (decoded by ImageMagick, turned by us) for the turns.
#include "codec/exif_orientation.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <sstream>

#include "codec/exif_fixtures.h"
#include "image/turn.h"
#include "support/test_support.h"

namespace quillfen {
namespace {

using test::TBytes;
using test::TTiffBuilder;

// Red holds each pixel's column and green its row, so after a turn every pixel shows where it came
// from; the byte casts keep this exact only while both sides stay below 256.
TBitmap32 Numbered(int w, int h) {
  TBitmap32 image(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      image.SetPixel(x, y, Color32(static_cast<std::uint8_t>(x), static_cast<std::uint8_t>(y), 0));
  return image;
}

// Builds a block whose IFD0 holds Make and then the given entry, wraps it in an APP1 segment
// before a start of scan and reads it as a JPEG head; the read's result is not checked.
TimgData WithOrientation(bool big, TTiffBuilder::TEntry entry) {
  TTiffBuilder t(big);
  t.AddIfd({t.Ascii(0x010F, "Cam"), entry});
  TimgData data;
  data.ReadMetadataFromBytes(test::JpegHead({test::ExifSegment(t.Bytes()), test::Sos()}), "a.jpg");
  return data;
}

// The value field of the Orientation entry as the kept segment holds it now.
TBytes OrientationField(const TimgData& data) {
  // RawPos is one-based in the segment bytes, so RawPos - 1 is the first byte of the entry's
  // 4-byte value field; taking the whole field also checks the bytes beside the value.
  const TTagEntry e = data.ExifInfo->EntryByDescription("Orientation");
  const auto& b = data.ExifRef()->SegmentBytes;
  return TBytes(b.begin() + e.RawPos - 1, b.begin() + e.RawPos - 1 + 4);
}

TEST(ExifOrientation, TurnsForThreeSixEightAndWritesOneInTheEntrysWidth) {
  struct Case {
    bool Big;
    std::uint16_t Type;
    TBytes Value, After;
  };
  // Orientation 6 in both byte orders as SHORT, LONG and BYTE; After is the full value field once
  // 1 is written in the entry's width, e.g. Motorola SHORT 00 06 becomes 00 01 00 00 and BYTE 06
  // becomes 01 00 00 00.
  const Case cases[] = {
      {true, 3, {0, 6}, {0, 1, 0, 0}},       {false, 3, {6, 0}, {1, 0, 0, 0}},
      {true, 4, {0, 0, 0, 6}, {0, 0, 0, 1}}, {false, 4, {6, 0, 0, 0}, {1, 0, 0, 0}},
      {true, 1, {6}, {1, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    TimgData data = WithOrientation(c.Big, {0x0112, c.Type, 1, c.Value});
    TBitmap32 picture = Numbered(4, 3);
    // The returned value is the orientation acted on; turning the 4x3 picture makes it 3 wide.
    EXPECT_EQ(ApplyExifOrientation(picture, data), 6);
    EXPECT_EQ(picture.Width(), 3);
    EXPECT_EQ(picture.Pixel(2, 0), Numbered(4, 3).Pixel(0, 0));  // top-left went top-right
    EXPECT_EQ(OrientationField(data), c.After);
    // The segment now says 1: a second call turns nothing.
    EXPECT_EQ(ApplyExifOrientation(picture, data), 0);
    EXPECT_EQ(picture.Width(), 3);
  }
}

TEST(ExifOrientation, EveryOtherValueChangesNothing) {
  // 2, 4, 5 and 7 are never turned, 0 and 9 are out of range, and 0x0600 has the bytes of 6 in the
  // other order; each must leave pixels and segment bytes as they were.
  for (std::uint16_t v : {0, 1, 2, 4, 5, 7, 9, 0x0600}) {
    TimgData data = WithOrientation(true, TTiffBuilder(true).Short(0x0112, v));
    const TBytes before = data.ExifRef()->SegmentBytes;
    TBitmap32 picture = Numbered(4, 3);
    EXPECT_EQ(ApplyExifOrientation(picture, data), 0) << v;
    EXPECT_TRUE(picture.SamePixels(Numbered(4, 3)));
    EXPECT_EQ(data.ExifRef()->SegmentBytes, before);
  }
}

TEST(ExifOrientation, NoExifOrNoOrientationChangesNothing) {
  TBitmap32 picture = Numbered(4, 3);
  TimgData none;
  none.ReadMetadataFromBytes(test::JpegHead({test::Comment("x"), test::Sos()}), "a.jpg");
  EXPECT_EQ(ApplyExifOrientation(picture, none), 0);
  // 0x0110 is not the Orientation tag 0x0112, so this block has EXIF but no Orientation entry.
  TimgData noTag = WithOrientation(false, TTiffBuilder(false).Short(0x0110, 6));
  EXPECT_EQ(ApplyExifOrientation(picture, noTag), 0);
  EXPECT_TRUE(picture.SamePixels(Numbered(4, 3)));
}

// The stored pixels of a test picture, decoded small by ImageMagick (no turn) in one
// process. Turning commutes with that scaling, so the small picture shows what the turn does.
TBitmap32 StoredPixels(const std::string& file) {
  // jpeg:size lets the JPEG decoder shrink while decoding, -scale then fits the result in 180x180,
  // and the picture comes back as a binary PPM on standard output.
  const auto r = test::RunCommand("convert -define jpeg:size=225x225 " + test::ShellQuote(file) +
                                  " -scale 180x180 -depth 8 ppm:-");
  std::istringstream in(r.Output);
  std::string magic;
  int w = 0, h = 0, maxValue = 0;
  in >> magic >> w >> h >> maxValue;
  // Skips the single whitespace byte that ends the PPM header.
  in.get();
  std::string pixels(static_cast<std::size_t>(w) * h * 3, '\0');
  in.read(pixels.data(), static_cast<std::streamsize>(pixels.size()));
  // Checked after reading, so a failed run, a non-8-bit PPM or too few pixel bytes throws instead
  // of yielding a partial picture.
  if (r.ExitCode != 0 || magic != "P6" || maxValue != 255 || !in)
    throw std::runtime_error("convert failed: " + file);
  TBitmap32 image(w, h);
  for (std::size_t i = 0; i < image.PixelCount(); ++i)
    image.Bits()[i] = Color32(static_cast<std::uint8_t>(pixels[3 * i]),
                              static_cast<std::uint8_t>(pixels[3 * i + 1]),
                              static_cast<std::uint8_t>(pixels[3 * i + 2]));
  return image;
}

TEST(ExifOrientation, TestPicturesComeOutLikeTheUprightReference) {
  if (!test::HaveProgram("convert")) GTEST_SKIP() << "ImageMagick is not installed";
  const TBitmap32 upright = StoredPixels(test::TestData("orientation/Landscape_1.jpg"));
  for (int v = 2; v <= 8; ++v) {
    SCOPED_TRACE("Landscape_" + std::to_string(v));
    const std::string file = test::TestData("orientation/Landscape_" + std::to_string(v) + ".jpg");
    TimgData data;
    ASSERT_TRUE(data.ReadMetadata(file));
    const TBytes before = data.ExifRef()->SegmentBytes;
    TBitmap32 picture = StoredPixels(file);
    const TBitmap32 stored = picture;
    // Only 3, 6 and 8 are turned; the other values must leave pixels and segment bytes exactly as
    // stored.
    const bool turns = v == 3 || v == 6 || v == 8;
    EXPECT_EQ(ApplyExifOrientation(picture, data), turns ? v : 0);
    const TTagEntry entry = data.ExifInfo->EntryByDescription("Orientation");
    ASSERT_EQ(entry.RawBytes, (TBytes{0, static_cast<std::uint8_t>(v)}));  // Motorola SHORT
    const auto& after = data.ExifRef()->SegmentBytes;
    if (turns) {
      ASSERT_EQ(picture.Width(), upright.Width());
      ASSERT_EQ(picture.Height(), upright.Height());
      // Both are small copies of differently compressed files of one picture.
      EXPECT_LE(test::CornerDifference(picture, upright), 8);
      // In Motorola order the low byte is the second, at one-based RawPos, so 00 0v must now read
      // 00 01.
      EXPECT_EQ(after[entry.RawPos - 1], 0);
      EXPECT_EQ(after[entry.RawPos], 1);
      EXPECT_EQ(
          std::count(after.begin(), after.end(), 0) - std::count(before.begin(), before.end(), 0),
          0);  // 00 0v became 00 01: one byte changed, nothing else
    } else {
      EXPECT_TRUE(picture.SamePixels(stored));
      EXPECT_EQ(after, before);
    }
  }
}

TEST(ExifOrientation, UnturnedPicturesDoNotMatchTheReference) {
  // The comparison above is strong enough to see a missing or wrong turn.
  if (!test::HaveProgram("convert")) GTEST_SKIP() << "ImageMagick is not installed";
  const TBitmap32 upright = StoredPixels(test::TestData("orientation/Landscape_1.jpg"));
  TBitmap32 upsideDown = StoredPixels(test::TestData("orientation/Landscape_3.jpg"));
  // The 40 needed here is well above the 8 allowed for a match, so a turn left out or done the
  // wrong way fails clearly.
  EXPECT_GT(test::CornerDifference(upsideDown, upright), 40);
  TBitmap32 six = StoredPixels(test::TestData("orientation/Landscape_6.jpg"));
  TurnCounterClockwise90(six);  // the wrong way round
  EXPECT_GT(test::CornerDifference(six, upright), 40);
}

TEST(ExifOrientation, IntelOrderTestPicturesAgreeAfterTheirTurns) {
  if (!test::HaveProgram("convert")) GTEST_SKIP() << "ImageMagick is not installed";
  std::vector<TBitmap32> turned;
  for (int v : {3, 6, 8}) {
    const std::string file =
        test::TestData("orientation/pillow_hopper_orientation_" + std::to_string(v) + ".jpg");
    TimgData data;
    ASSERT_TRUE(data.ReadMetadata(file));
    // These files are in Intel order, so they cover the little-endian write that the Motorola
    // Landscape files do not.
    EXPECT_FALSE(data.BigEndian);
    TBitmap32 picture = test::DecodeWithImageMagick(file);
    EXPECT_EQ(ApplyExifOrientation(picture, data), v);
    // Read back in the block's own byte order, the written field must give 1.
    EXPECT_EQ(data.ExifInfo->RawAsInteger(OrientationField(data)), 1u);
    turned.push_back(picture);
  }
  // All three show one picture, so after their turns each must match the first.
  EXPECT_LE(test::CornerDifference(turned[0], turned[1]), 8);
  EXPECT_LE(test::CornerDifference(turned[0], turned[2]), 8);
}

}  // namespace
}  // namespace quillfen
