// The EXIF-carrying writer in memory: the layout of the kept segments, the pixel-size update
// and the skip of the encoder's head segments.
#include "codec/exif_writer.h"

#include <gtest/gtest.h>

#include "codec/exif_fixtures.h"

namespace quillfen {
namespace {

using test::TBytes;

// Encoder output as libjpeg lays it out: SOI, APP0 JFIF, tables, scan, EOI.
TBytes EncoderOutput(std::initializer_list<TBytes> head) {
  // JpegHead supplies the SOI and the given head segments; the standard tables and the scan header
  // follow.
  TBytes b = test::JpegHead(head);
  for (const TBytes& s : {test::Dqt(), test::Sof0(), test::Dht(), test::Sos()})
    b.insert(b.end(), s.begin(), s.end());
  // Two bytes stand in for scan data, followed by the EOI marker FF D9.
  b.insert(b.end(), {0x12, 0x34, 0xFF, 0xD9});
  return b;
}

// The bytes of `b` from `at` on.
TBytes From(const TBytes& b, std::size_t at) { return TBytes(b.begin() + at, b.end()); }

TBytes Concat(std::initializer_list<TBytes> parts) {
  TBytes b;
  for (const TBytes& p : parts) b.insert(b.end(), p.begin(), p.end());
  return b;
}

// The result of ReadMetadataFromBytes is not checked here; tests that depend on a successful read
// assert it themselves.
TimgData Container(const TBytes& file) {
  TimgData data;
  data.ReadMetadataFromBytes(file, "source.jpg");
  return data;
}

// The expected output is SOI, then the source's EXIF segment, then the encoder's bytes after its
// own JFIF. The source's JFIF, APP2 and tables are dropped, and SplicedSize must predict the exact
// length without building the output.
TEST(ExifWriter, ExifSegmentFirstAndOtherSourceSegmentsDropped) {
  const TBytes exif = test::ExifSegment(test::CameraTiff(false, 1, true, 64, 48));
  const TBytes app2 = test::Segment(0xE2, {'I', 'C', 'C'});
  const TimgData data =
      Container(test::JpegHead({test::Jfif(), exif, app2, test::Dqt(), test::Sos()}));
  const TBytes encoded = EncoderOutput({test::Jfif()});
  const TBytes out = SpliceMetadata(data, encoded);
  // Two bytes of SOI plus the encoder's JFIF segment mark where its picture data begins.
  const std::size_t pictureStart = 2 + test::Jfif().size();
  EXPECT_EQ(out, Concat({{0xFF, 0xD8}, exif, From(encoded, pictureStart)}));
  // Offset 2 + exif.size() is the 0xFF of the first marker after the EXIF segment, so the byte
  // after it is the DQT code 0xDB.
  EXPECT_EQ(out[2 + exif.size() + 1], 0xDB);  // the encoder's DQT follows directly
  EXPECT_EQ(SplicedSize(data, encoded), out.size());
}

// With no EXIF segment, the source's own APP0 takes the place of the encoder's JFIF, and the
// comment follows it.
TEST(ExifWriter, JfifAndCommentWithoutExif) {
  const TBytes app0 = test::Segment(0xE0, {'J', 'F', 'I', 'F', 0, 1, 1, 1, 0, 72, 0, 72, 0, 0});
  const TBytes comment = test::Comment("kept words");
  const TimgData data = Container(test::JpegHead({app0, comment, test::Sos()}));
  const TBytes encoded = EncoderOutput({test::Jfif()});
  EXPECT_EQ(SpliceMetadata(data, encoded),
            Concat({{0xFF, 0xD8}, app0, comment, From(encoded, 2 + test::Jfif().size())}));
}

// A source with neither EXIF nor APP0 gets the fixed JFIF header in front of its comment. The
// encoder output here has no JFIF, so its picture data starts right after SOI.
TEST(ExifWriter, CommentOnlyGetsTheFixedJfifHeader) {
  const TBytes comment = test::Comment("only");
  const TimgData data = Container(test::JpegHead({comment, test::Sos()}));
  const TBytes encoded = EncoderOutput({});
  const TBytes jfif(kFixedJfifHeader.begin(), kFixedJfifHeader.end());
  // APP0 of length 16, "JFIF" with its null byte, version 1.02, units 1 (dots per inch), a density
  // of 0x012C = 300 on both axes, and no embedded thumbnail.
  EXPECT_EQ(jfif, (TBytes{0xFF, 0xE0, 0x00, 0x10, 'J', 'F', 'I', 'F', 0x00, 0x01, 0x02, 0x01, 0x01,
                          0x2C, 0x01, 0x2C, 0x00, 0x00}));
  EXPECT_EQ(SpliceMetadata(data, encoded), Concat({{0xFF, 0xD8}, jfif, comment, From(encoded, 2)}));
}

// The source holds comment, IPTC and EXIF in that order, but they are written as EXIF, IPTC,
// comment. The returned count is the written length without the 2 bytes of SOI.
TEST(ExifWriter, IptcBetweenExifAndComment) {
  const TBytes exif = test::ExifSegment(test::CameraTiff(true, 1, true, 64, 48));
  const TBytes iptc = test::Segment(0xED, {'P', 'h', 'o', 't', 'o', 's', 'h', 'o', 'p'});
  const TBytes comment = test::Comment("c");
  const TimgData data = Container(test::JpegHead({comment, iptc, exif, test::Sos()}));
  TJpegBytes stream;
  const std::int32_t written = WriteKeptSegments(data, stream);
  EXPECT_EQ(stream, Concat({{0xFF, 0xD8}, exif, iptc, comment}));
  EXPECT_EQ(written, static_cast<std::int32_t>(stream.size() - 2));
}

// The bytes of the kept EXIF segment at 1-based position `pos`.
TBytes FieldAt(const TimgData& data, int pos, int count) {
  // Positions are 1-based, so pos 1 is the segment's first byte at index 0.
  const auto& b = data.ExifRef()->SegmentBytes;
  return TBytes(b.begin() + pos - 1, b.begin() + pos - 1 + count);
}

// The expectations show that the first size argument lands in the height field and the second in
// the width field. Here 800 = 0x0320 becomes 20 03 00 00 and 533 = 0x0215 becomes 15 02 00 00,
// rewritten in place so the segment's length is unchanged.
TEST(ExifWriter, PixelSizeAsIntelLongIsRewrittenInPlace) {
  TimgData data = Container(test::JpegHead(
      {test::ExifSegment(test::CameraTiff(false, 1, true, 3000, 2000)), test::Sos()}));
  const std::size_t length = data.ExifRef()->SegmentBytes.size();
  UpdatePixelSize(data, 533, 800);
  const TImageInfo& info = *data.ExifInfo;
  EXPECT_EQ(FieldAt(data, info.WidthValuePos, 4), (TBytes{0x20, 0x03, 0x00, 0x00}));
  EXPECT_EQ(FieldAt(data, info.HeightValuePos, 4), (TBytes{0x15, 0x02, 0x00, 0x00}));
  EXPECT_EQ(data.ExifRef()->SegmentBytes.size(), length);
  // ExifInfo keeps the sizes parsed from the source, while the bytes in the segment are
  // overwritten.
  EXPECT_EQ(info.PixelWidth, 3000);  // the source's values stay
  EXPECT_EQ(info.PixelHeight, 2000);
  // A later render of the same container at the source's size gives the source's bytes back.
  UpdatePixelSize(data, 2000, 3000);
  // 3000 = 0x0BB8 in Intel order, the source's original bytes.
  EXPECT_EQ(FieldAt(data, info.WidthValuePos, 4), (TBytes{0xB8, 0x0B, 0x00, 0x00}));
}

// An SLONG fills the 4-byte value field exactly as a LONG does; a camera that stores the
// size that way must not have the output claim the source's size.
TEST(ExifWriter, PixelSizeAsSlongIsRewrittenLikeALong) {
  // Type 9 is the TIFF SLONG. The tags 0xA002 and 0xA003 carry the width and height, and t.Long
  // gives the 4 bytes in the builder's byte order, so both orders are checked against the same
  // encoding.
  for (bool bigEndian : {false, true}) {
    test::TTiffBuilder t(bigEndian);
    t.AddIfd({{0xA002, 9, 1, t.Long(3000)}, {0xA003, 9, 1, t.Long(2000)}});
    TimgData data = Container(test::JpegHead({test::ExifSegment(t.Bytes()), test::Sos()}));
    const TImageInfo& info = *data.ExifInfo;
    ASSERT_EQ(info.PixelWidth, 3000);
    ASSERT_EQ(info.PixelHeight, 2000);
    UpdatePixelSize(data, 533, 800);
    EXPECT_EQ(FieldAt(data, info.WidthValuePos, 4), t.Long(800)) << bigEndian;
    EXPECT_EQ(FieldAt(data, info.HeightValuePos, 4), t.Long(533)) << bigEndian;
  }
}

// In Motorola order a SHORT fills the first two bytes of the 4-byte field. Width 800 = 0x0320 is
// written as 03 20 and height 2000 = 0x07D0 as 07 D0 00 00.
TEST(ExifWriter, PixelSizeAsMotorolaShortKeepsTheFieldsPadding) {
  TBytes tiff = test::CameraTiff(true, 1, false, 3000, 2000);
  TimgData data = Container(test::JpegHead({test::ExifSegment(tiff), test::Sos()}));
  const TImageInfo& info = *data.ExifInfo;
  // Mark the two unused bytes of the width's field to see that they stay.
  data.ExifRef()->SegmentBytes[info.WidthValuePos + 1] = 0xAB;
  data.ExifRef()->SegmentBytes[info.WidthValuePos + 2] = 0xCD;
  UpdatePixelSize(data, 2000, 800);
  EXPECT_EQ(FieldAt(data, info.WidthValuePos, 4), (TBytes{0x03, 0x20, 0xAB, 0xCD}));
  EXPECT_EQ(FieldAt(data, info.HeightValuePos, 4), (TBytes{0x07, 0xD0, 0x00, 0x00}));
}

// With w = 3000 the requested size equals the source's and nothing changes. With w = 0 the source
// claims no width, so even a new size leaves the segment alone. A container with no EXIF segment
// at all must not throw.
TEST(ExifWriter, SameSizeOrNoSizeLeavesTheSegmentAsKept) {
  for (std::uint32_t w : {3000u, 0u}) {
    TimgData data = Container(test::JpegHead(
        {test::ExifSegment(test::CameraTiff(false, 1, true, w, 2000)), test::Sos()}));
    const TBytes before = data.ExifRef()->SegmentBytes;
    UpdatePixelSize(data, 2000, w == 0 ? 800 : 3000);
    EXPECT_EQ(data.ExifRef()->SegmentBytes, before);
  }
  TimgData none = Container(test::JpegHead({test::Comment("x"), test::Sos()}));
  EXPECT_NO_THROW(UpdatePixelSize(none, 10, 10));
}

// PictureDataStart returns the offset after SOI and the head segments it skips. The cases fit at
// most one each of JFIF APP0, APP1, APP13 and comment, in that order; a segment out of that order
// or repeated ends the skip.
TEST(ExifWriter, HeadSkipOfTheEncoderOutput) {
  const TBytes app1 = test::Segment(0xE1, {1, 2, 3});
  const TBytes app13 = test::Segment(0xED, {4});
  const TBytes com = test::Comment("c");
  const std::size_t jfif = test::Jfif().size();
  EXPECT_EQ(PictureDataStart(EncoderOutput({test::Jfif()})), 2 + jfif);
  EXPECT_EQ(PictureDataStart(EncoderOutput({})), 2u);
  EXPECT_EQ(PictureDataStart(EncoderOutput({test::Jfif(), app1, app13, com})),
            2 + jfif + app1.size() + app13.size() + com.size());
  EXPECT_EQ(PictureDataStart(EncoderOutput({app1, com})), 2 + app1.size() + com.size());
  // Out of order or repeated: the rest stays in the picture data.
  EXPECT_EQ(PictureDataStart(EncoderOutput({test::Jfif(), com, app1})), 2 + jfif + com.size());
  EXPECT_EQ(PictureDataStart(EncoderOutput({test::Jfif(), test::Jfif()})), 2 + jfif);
}

TEST(ExifWriter, EncoderOutputThatIsNoJpegIsAnError) {
  const TimgData data;
  EXPECT_THROW(SpliceMetadata(data, {}), Error);
  EXPECT_THROW(SpliceMetadata(data, {0x89, 'P', 'N', 'G'}), Error);
  // The APP0 declares a length of 0x0100 = 256 bytes, but only one byte follows it. SplicedSize
  // must reject this input just as SpliceMetadata does.
  TBytes cut = {0xFF, 0xD8, 0xFF, 0xE0, 0x01, 0x00, 'J'};  // APP0 longer than the data
  EXPECT_THROW(SpliceMetadata(data, cut), Error);
  EXPECT_THROW(SplicedSize(data, cut), Error);
}

// A TIFF source yields parsed EXIF values (width 100 from tag 0x0100, orientation 6 from 0x0112),
// yet the output carries only the fixed JFIF header in place of the encoder's JFIF, with no EXIF
// segment.
TEST(ExifWriter, TiffContainerGivesTheFixedJfifHeaderAndNoExifBlock) {
  test::TTiffBuilder t(false);
  t.AddIfd({t.LongEntry(0x0100, 100), t.LongEntry(0x0101, 50), t.Short(0x0112, 6)});
  TimgData data;
  ASSERT_TRUE(data.ReadMetadataFromBytes(t.Bytes(), "scan.tif"));
  ASSERT_NE(data.ExifRef(), nullptr);
  EXPECT_EQ(data.ExifInfo->PixelWidth, 100);
  const TBytes encoded = EncoderOutput({test::Jfif()});
  const TBytes jfif(kFixedJfifHeader.begin(), kFixedJfifHeader.end());
  EXPECT_EQ(SpliceMetadata(data, encoded),
            Concat({{0xFF, 0xD8}, jfif, From(encoded, 2 + test::Jfif().size())}));
}

}  // namespace
}  // namespace quillfen
