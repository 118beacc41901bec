// The EXIF reader on small fixtures built here: the segment scan, the directory walk and its
// defences against damaged blocks, and the byte-level reads and writes.
#include <gtest/gtest.h>

#include <limits>

#include "codec/exif_data.h"
#include "codec/exif_fixtures.h"
#include "support/test_support.h"

namespace quillfen {
namespace {

using test::TBytes;
using test::TTiffBuilder;

// Reads a JPEG head from memory under a .jpg name unless a test gives another.
bool Read(TimgData& data, const TBytes& bytes, const std::string& name = "x.jpg") {
  return data.ReadMetadataFromBytes(bytes, name);
}

// Tag names of the decoded entries in TagList order, which is the order the walk found them.
std::vector<std::string> Names(const TImageInfo& info) {
  std::vector<std::string> names;
  for (const auto& e : info.TagList) names.push_back(e.TagName);
  return names;
}

TEST(ExifScan, KeepsHeadSegmentsAndStopsAtStartOfScan) {
  TimgData data;
  const TBytes exif = test::ExifSegment(test::CameraTiff(true, 1, true, 64, 48));
  ASSERT_TRUE(Read(data, test::JpegHead({test::Jfif(), exif, test::Dqt(), test::Sof0(), test::Dht(),
                                         test::Sos(), test::Comment("after")})));
  EXPECT_EQ(data.SegmentCount(), 6);
  EXPECT_EQ(data.HeaderRef(), &data.Segments()[0]);
  EXPECT_EQ(data.ExifRef(), &data.Segments()[1]);
  EXPECT_EQ(data.CommentRef(), nullptr);  // it lies after the scan
  EXPECT_EQ(data.StatusText, "<none>");
  // Segment bytes are the length bytes and the payload, exactly as in the file.
  EXPECT_EQ(data.ExifRef()->SegmentBytes, TBytes(exif.begin() + 2, exif.end()));
  EXPECT_EQ(data.ExifRef()->MarkerCode, 0xE1);
  // The two length bytes count themselves but not FF and the code, so SegmentLength is the built
  // segment's size minus 2.
  EXPECT_EQ(data.ExifRef()->SegmentLength, static_cast<int>(exif.size() - 2));
  ASSERT_TRUE(data.ExifInfo);
  EXPECT_EQ(data.ExifInfo->CameraMake, "Quillfen Camera");
  EXPECT_EQ(data.ExifInfo->PixelWidth, 64);
  EXPECT_EQ(data.ExifInfo->PixelHeight, 48);
}

// The EXIF segment is fifth of six here; it is neither kept nor decoded, so the five kept are
// JFIF, two DQT, SOF0 and SOS, and the read reports false.
TEST(ExifScan, ExifBlockInTheFifthSegmentIsNotTaken) {
  TimgData data;
  const TBytes exif = test::ExifSegment(test::CameraTiff(true, 6, true, 64, 48));
  EXPECT_FALSE(Read(data, test::JpegHead({test::Jfif(), test::Dqt(), test::Dqt(), test::Sof0(),
                                          exif, test::Sos()})));
  EXPECT_EQ(data.SegmentCount(), 5);
  EXPECT_EQ(data.ExifRef(), nullptr);
  EXPECT_FALSE(data.ExifInfo);
}

// A comment segment alone makes the read succeed without any EXIF, while a JFIF header alone does
// not, as the next test shows.
TEST(ExifScan, CommentAloneCountsButGivesNoExifInfo) {
  TimgData data;
  EXPECT_TRUE(Read(data, test::JpegHead({test::Jfif(), test::Comment("hello"), test::Sos()})));
  EXPECT_FALSE(data.ExifInfo);
  ASSERT_NE(data.CommentRef(), nullptr);
  EXPECT_EQ(data.CommentRef()->MarkerCode, 0xFE);
}

// The header segment is still kept, and StatusText says why the read failed.
TEST(ExifScan, JfifHeaderAloneDoesNotCount) {
  TimgData data;
  EXPECT_FALSE(Read(data, test::JpegHead({test::Jfif(), test::Dqt(), test::Sos()})));
  EXPECT_NE(data.HeaderRef(), nullptr);
  EXPECT_EQ(data.StatusText, "Not an EXIF file");
}

// Only the first APP1 is kept; the second is not stored, so DQT moves to index 1 and three
// segments remain instead of four.
TEST(ExifScan, SecondApp1IsDroppedAndItsPlaceReused) {
  TimgData data;
  const TBytes exif = test::ExifSegment(test::CameraTiff(false, 1, true, 64, 48));
  const TBytes xmp = test::Segment(0xE1, {'h', 't', 't', 'p', ':', '/', '/'});
  ASSERT_TRUE(Read(data, test::JpegHead({exif, xmp, test::Dqt(), test::Sos()})));
  ASSERT_EQ(data.SegmentCount(), 3);
  EXPECT_EQ(data.Segments()[0].MarkerCode, 0xE1);
  EXPECT_EQ(data.Segments()[1].MarkerCode, 0xDB);
  EXPECT_EQ(data.Segments()[2].MarkerCode, 0xDA);
}

// The first APP1 is kept and decoded even without the Exif identifier, giving an info with no tags
// rather than no info.
TEST(ExifScan, FirstApp1IsKeptEvenWhenItIsNoExifBlock) {
  TimgData data;
  const TBytes xmp = test::Segment(0xE1, {'h', 't', 't', 'p', ':', '/', '/', 'n', 's'});
  ASSERT_TRUE(Read(data, test::JpegHead({xmp, test::Sos()})));
  ASSERT_NE(data.ExifRef(), nullptr);
  ASSERT_TRUE(data.ExifInfo);
  EXPECT_EQ(data.ExifInfo->TagCount(), 0);
}

// The bytes are FF D8, then FF FF FF FE followed by the comment's length and text: the extra FF
// bytes come before the FE code and must be passed over.
TEST(ExifScan, FillBytesBeforeAMarkerAreSkipped) {
  TimgData data;
  TBytes bytes = {0xFF, 0xD8, 0xFF, 0xFF, 0xFF};
  const TBytes comment = test::Comment("x");
  bytes.insert(bytes.end(), comment.begin() + 1, comment.end());
  EXPECT_TRUE(Read(data, bytes));
  EXPECT_NE(data.CommentRef(), nullptr);
}

// Twenty-five APP2 to APP11 segments and a trailing comment, with the EXIF segment inserted right
// after FF D8 so it is first; the scan stops at kMaxSegments and never reaches the comment.
TEST(ExifScan, StopsAfterTwentySegments) {
  TimgData data;
  TBytes bytes = {0xFF, 0xD8};
  for (int i = 0; i < 25; ++i) {
    const TBytes s = test::Segment(static_cast<std::uint8_t>(0xE2 + i % 10), {1, 2, 3});
    bytes.insert(bytes.end(), s.begin(), s.end());
  }
  const TBytes comment = test::Comment("late");
  bytes.insert(bytes.end(), comment.begin(), comment.end());
  const TBytes exif = test::ExifSegment(test::CameraTiff(false, 1, true, 8, 8));
  bytes.insert(bytes.begin() + 2, exif.begin(), exif.end());
  EXPECT_TRUE(Read(data, bytes));
  EXPECT_EQ(data.SegmentCount(), TimgData::kMaxSegments);
  EXPECT_EQ(data.CommentRef(), nullptr);
}

// Damaged heads end the read with false and never throw.
struct DamagedHead {
  const char* Name;
  TBytes Bytes;
};

class ExifDamagedHead : public testing::TestWithParam<DamagedHead> {};

TEST_P(ExifDamagedHead, ReadGivesFalse) {
  TimgData data;
  EXPECT_FALSE(Read(data, GetParam().Bytes));
}

// Appends raw bytes after a head, to build segments the fixture helpers cannot express.
TBytes WithTail(TBytes head, const TBytes& tail) {
  head.insert(head.end(), tail.begin(), tail.end());
  return head;
}

// Each case is one kind of damage: empty input, no FF D8, a length under 2, a length past the
// data, input ending inside a length, TIFF offsets pointing past the block, and a TIFF header with
// no IFD0 offset.
INSTANTIATE_TEST_SUITE_P(
    Cases, ExifDamagedHead,
    testing::Values(DamagedHead{"Empty", {}}, DamagedHead{"NoStartOfImage", test::Comment("x")},
                    DamagedHead{"LengthBelowTwo", WithTail(test::JpegHead({test::Comment("x")}),
                                                           {0xFF, 0xFE, 0x00, 0x01, 0xAA})},
                    DamagedHead{"LengthBeyondEnd", WithTail(test::JpegHead({test::Comment("x")}),
                                                            {0xFF, 0xE2, 0x01, 0x00, 0xAA})},
                    DamagedHead{"EndsInsideLength",
                                WithTail(test::JpegHead({test::Comment("x")}), {0xFF, 0xE2, 0x01})},
                    DamagedHead{"FirstDirectoryOutsideBlock",
                                [] {
                                  TBytes tiff = test::CameraTiff(false, 1, true, 8, 8);
                                  // Byte 4 is the low byte of the little-endian IFD0 offset 8,
                                  // which becomes 240 against a 96-byte block.
                                  tiff[4] = 0xF0;  // IFD0 offset far beyond the block
                                  return test::JpegHead({test::ExifSegment(tiff), test::Sos()});
                                }()},
                    DamagedHead{"FirstDirectoryValueOutsideBlock",
                                [] {
                                  TBytes tiff = test::CameraTiff(false, 1, true, 8, 8);
                                  // IFD0 starts at 8 and Make's value field lies 2 + 8 bytes in,
                                  // so bytes 18 and 19 are the low bytes of Make's out-of-line
                                  // offset 50, which becomes 0xF0F0.
                                  tiff[8 + 2 + 8] = 0xF0;  // Make's value offset
                                  tiff[8 + 2 + 9] = 0xF0;
                                  return test::JpegHead({test::ExifSegment(tiff), test::Sos()});
                                }()},
                    DamagedHead{
                        "TiffHeaderCutShort",
                        test::JpegHead({test::ExifSegment({'I', 'I', 42, 0}), test::Sos()})}),
    [](const auto& info) { return std::string(info.param.Name); });

// A head ending right after its segments, with no start of scan, still reads true.
TEST(ExifScan, FileEndingAfterTheKeptSegmentsStillCounts) {
  TimgData data;
  EXPECT_TRUE(Read(data, test::JpegHead({test::Comment("x")})));
}

// Byte 5 of the segment is the x of the Exif identifier (after FF, E1 and two length bytes) and
// byte 10 is the first byte-order byte; either damage keeps the segment but yields no tags.
TEST(ExifDecode, WrongHeadersKeepTheSegmentWithAStatus) {
  TimgData data;
  TBytes wrongId = test::ExifSegment(test::CameraTiff(false, 1, true, 8, 8));
  wrongId[5] = 'X';
  EXPECT_TRUE(Read(data, test::JpegHead({wrongId, test::Sos()})));
  EXPECT_NE(data.ExifRef(), nullptr);
  EXPECT_EQ(data.ExifInfo->TagCount(), 0);

  TBytes wrongOrder = test::ExifSegment(test::CameraTiff(false, 1, true, 8, 8));
  wrongOrder[10] = 'X';
  TimgData data2;
  ASSERT_TRUE(data2.ReadMetadataFromBytes(test::JpegHead({wrongOrder, test::Sos()}), "a.jpg"));
  EXPECT_EQ(data2.ExifInfo->TagCount(), 0);
}

// Orientation 6 stored as a Motorola SHORT: raw bytes 00 06, decoded as 6, with text from the
// tag's value codes.
TEST(ExifDecode, MotorolaOrientationSixAsShort) {
  TimgData data;
  ASSERT_TRUE(Read(data, test::JpegHead({test::ExifSegment(test::CameraTiff(true, 6, false, 8, 8)),
                                         test::Sos()})));
  EXPECT_TRUE(data.BigEndian);
  const TTagEntry entry = data.ExifInfo->EntryByDescription("Orientation");
  ASSERT_EQ(entry.TagId, 0x0112);
  EXPECT_EQ(entry.RawBytes, (TBytes{0x00, 0x06}));
  EXPECT_EQ(entry.FieldType, 3);
  EXPECT_EQ(data.ExifInfo->RawAsInteger(entry.RawBytes), 6u);
  EXPECT_EQ(entry.ValueText, "CounterClockwise 90\xC2\xB0");
  // PutWord16 writes at one-based RawPos, so bytes RawPos - 1 and RawPos get 00 01; it changes
  // SegmentBytes only, not the decoded entries.
  data.PutWord16(*data.ExifRef(), 1, entry.RawPos);
  const auto& bytes = data.ExifRef()->SegmentBytes;
  EXPECT_EQ(bytes[entry.RawPos - 1], 0x00);
  EXPECT_EQ(bytes[entry.RawPos], 0x01);
  // The decoded entry keeps its old raw value.
  EXPECT_EQ(data.ExifInfo->EntryByDescription("orientation").RawBytes, (TBytes{0x00, 0x06}));
}

// CameraTiff with longSize true stores the width as LONG, hence WidthValueType 4.
TEST(ExifDecode, IntelOrderReadsAndWritesLowByteFirst) {
  TimgData data;
  ASSERT_TRUE(
      Read(data, test::JpegHead({test::ExifSegment(test::CameraTiff(false, 8, true, 3000, 2000)),
                                 test::Sos()})));
  EXPECT_FALSE(data.BigEndian);
  const TTagEntry entry = data.ExifInfo->EntryByDescription("ORIENTATION");
  EXPECT_EQ(entry.RawBytes, (TBytes{0x08, 0x00}));
  EXPECT_EQ(data.ExifInfo->PixelWidth, 3000);
  EXPECT_EQ(data.ExifInfo->WidthValueType, 4);
  // In Intel order PutLong32 writes 0x01020304 low byte first into the four bytes from index
  // RawPos - 1.
  data.PutLong32(*data.ExifRef(), 0x01020304, entry.RawPos);
  const auto& bytes = data.ExifRef()->SegmentBytes;
  EXPECT_EQ(TBytes(bytes.begin() + entry.RawPos - 1, bytes.begin() + entry.RawPos + 3),
            (TBytes{4, 3, 2, 1}));
  // A 16-bit write at position size would need the byte past the end and at position 0 the byte
  // before the start, so both throw EExifRange.
  EXPECT_THROW(data.PutWord16(*data.ExifRef(), 1, static_cast<int>(bytes.size())), EExifRange);
  EXPECT_THROW(data.PutWord16(*data.ExifRef(), 1, 0), EExifRange);
}

// Five raw bytes are 0x0102030405 in Motorola order and 0x0504030201 in Intel order; keeping the
// low 32 bits drops the 01 or the 05, and empty raw gives 0.
TEST(ExifDecode, RawAsIntegerFollowsTheByteOrder) {
  TImageInfo info;
  const TBytes raw = {0x01, 0x02, 0x03, 0x04, 0x05};
  info.BigEndian = true;
  EXPECT_EQ(info.RawAsInteger(raw), 0x02030405u);  // low 32 bits kept
  EXPECT_EQ(info.RawAsInteger(TBytes{0x00, 0x06}), 6u);
  EXPECT_EQ(info.RawAsInteger({}), 0u);
  info.BigEndian = false;
  EXPECT_EQ(info.RawAsInteger(raw), 0x04030201u);
  EXPECT_EQ(info.RawAsInteger(TBytes{0x06, 0x00}), 6u);
}

TEST(ExifDecode, ReadsOutsideTheBlockThrowRangeErrors) {
  // Positions are one-based: ReadWord16(3) reads 03 04, ReadLong32(1) reads all four bytes, and
  // any read needing byte 0 or byte 5 throws.
  tEndInd block;
  block.BlockBytes = {1, 2, 3, 4};
  block.BigEndian = true;
  EXPECT_EQ(block.ReadWord16(3), 0x0304);
  EXPECT_EQ(block.ReadLong32(1), 0x01020304u);
  EXPECT_THROW(block.ReadWord16(4), EExifRange);
  EXPECT_THROW(block.ReadLong32(2), EExifRange);
  EXPECT_THROW(block.ReadWord16(0), EExifRange);
  EXPECT_THROW(block.ReadWord16(-1), EExifRange);
}

// A block with every kind of directory: IFD0 -> EXIF -> interoperability, IFD0 -> GPS, and
// a sub-directory.
TBytes FullTiff(bool big) {
  // IFD0 entries 3, 4 and 5 (SubIFDs, EXIF and GPS pointers) and EXIF entry 3 (interoperability
  // pointer) start as 0 and are patched once every directory's offset is known.
  TTiffBuilder t(big);
  const std::uint32_t ifd0 =
      t.AddIfd({t.LongEntry(0x0100, 4000), t.LongEntry(0x0101, 3000), t.Ascii(0x010F, "Make"),
                t.LongEntry(0x014A, 0), t.LongEntry(0x8769, 0), t.LongEntry(0x8825, 0)});
  const std::uint32_t exif = t.AddIfd({t.Ascii(0x9003, "2024:01:02 03:04:05"), t.Short(0xA002, 800),
                                       t.Short(0xA003, 600), t.LongEntry(0xA005, 0)});
  const std::uint32_t interop = t.AddIfd({t.Ascii(0x0001, "R98")});
  const std::uint32_t gps =
      t.AddIfd({t.Ascii(0x0001, "N"), t.Rationals(0x0002, {{50, 1}, {17, 1}, {5864, 100}})});
  const std::uint32_t sub = t.AddIfd({t.Short(0x0103, 6)});
  t.PatchLong(TTiffBuilder::ValueField(ifd0, 3), sub);
  t.PatchLong(TTiffBuilder::ValueField(ifd0, 4), exif);
  t.PatchLong(TTiffBuilder::ValueField(ifd0, 5), gps);
  t.PatchLong(TTiffBuilder::ValueField(exif, 3), interop);
  return t.Bytes();
}

// A pointer entry is listed after the entries of the directory it leads to: Compression from the
// sub-directory comes before SubIFDs, and the EXIF entries, with their interoperability directory,
// come before ExifOffset.
TEST(ExifWalk, ListsTheEntriesOfEveryDirectoryInTheOrderFound) {
  for (bool big : {false, true}) {
    TimgData data;
    ASSERT_TRUE(Read(data, test::JpegHead({test::ExifSegment(FullTiff(big)), test::Sos()})));
    const TImageInfo& info = *data.ExifInfo;
    EXPECT_EQ(Names(info),
              (std::vector<std::string>{"ImageWidth", "ImageLength", "Make", "Compression",
                                        "SubIFDs", "DateTimeOriginal", "ExifImageWidth",
                                        "ExifImageLength", "InteropIndex", "InteroperabilityOffset",
                                        "ExifOffset", "GPSLatitudeRef", "GPSLatitude", "GPSInfo"}));
    // The EXIF directory's size came last, so it is the one the writer updates.
    EXPECT_EQ(info.PixelWidth, 800);
    EXPECT_EQ(info.PixelHeight, 600);
    EXPECT_EQ(info.WidthValueType, 3);
    EXPECT_EQ(info.DateTimeOriginal, "2024:01:02 03:04:05");
    const TTagEntry lat = info.EntryByDescription("GPSLatitude");
    // Three rationals of 8 bytes each make 24 bytes, and 5864/100 prints as 58.64.
    EXPECT_EQ(lat.ByteCount, 24);
    EXPECT_EQ(lat.ValueText, "50 17 58.64");
    EXPECT_EQ(info.EntryByDescription("exif image width").ValueText, "800");
    // An unknown description gives an empty entry with TagId and RawPos 0; the lookup above
    // matched a description written in lower case.
    EXPECT_EQ(info.EntryByDescription("No Such Tag").TagId, 0);
    EXPECT_EQ(info.EntryByDescription("No Such Tag").RawPos, 0);
  }
}

// The EXIF directory's three pointers lead back to IFD0 or to itself; they are listed as entries
// but their targets are not walked again, so each directory's entries appear once.
TEST(ExifWalk, DirectoriesPointingBackAreNotEnteredAgain) {
  TTiffBuilder t(false);
  const std::uint32_t ifd0 = t.AddIfd({t.Short(0x0112, 1), t.LongEntry(0x8769, 0)});
  const std::uint32_t exif =
      t.AddIfd({t.LongEntry(0xA005, 0), t.LongEntry(0x8769, 0), t.LongEntry(0x8825, 0)});
  t.PatchLong(TTiffBuilder::ValueField(ifd0, 1), exif);
  t.PatchLong(TTiffBuilder::ValueField(exif, 0), ifd0);  // back to the first directory
  t.PatchLong(TTiffBuilder::ValueField(exif, 1), exif);  // to itself
  t.PatchLong(TTiffBuilder::ValueField(exif, 2), exif);  // itself again, as GPS
  TimgData data;
  ASSERT_TRUE(Read(data, test::JpegHead({test::ExifSegment(t.Bytes()), test::Sos()})));
  EXPECT_EQ(Names(*data.ExifInfo),
            (std::vector<std::string>{"Orientation", "InteroperabilityOffset", "ExifOffset",
                                      "GPSInfo", "ExifOffset"}));
}

TEST(ExifWalk, DamagedNestedDirectoryEndsOnlyItsOwnWalk) {
  TTiffBuilder t(true);
  const std::uint32_t ifd0 =
      t.AddIfd({t.LongEntry(0x8769, 0x7FFFFFF0), t.LongEntry(0x8825, 0), t.Short(0x0112, 3)});
  // A GPS directory whose second value offset points outside the block.
  const std::uint32_t gps = t.AddIfd({t.Ascii(0x0001, "S"), t.Rationals(0x0002, {{1, 1}})});
  t.PatchLong(TTiffBuilder::ValueField(ifd0, 1), gps);
  t.PatchLong(TTiffBuilder::ValueField(gps, 1), 0x00FFFFFF);
  TimgData data;
  ASSERT_TRUE(Read(data, test::JpegHead({test::ExifSegment(t.Bytes()), test::Sos()})));
  EXPECT_EQ(Names(*data.ExifInfo),
            (std::vector<std::string>{"ExifOffset", "GPSLatitudeRef", "GPSInfo", "Orientation"}));
  EXPECT_EQ(data.StatusText, "<none>");
}

TEST(ExifWalk, OversizedDirectoryIsNotWalked) {
  TTiffBuilder t(false);
  t.AddIfd({t.Short(0x0112, 6)});
  TBytes tiff = t.Bytes();
  // The Intel count at offset 8 becomes 0x7FFF, 32767 entries needing 393204 bytes, far beyond the
  // block, so no entry is read.
  tiff[8] = 0xFF;  // count 0x??FF: far more entries than the block holds
  tiff[9] = 0x7F;
  TimgData data;
  EXPECT_TRUE(Read(data, test::JpegHead({test::ExifSegment(tiff), test::Sos()})));
  EXPECT_EQ(data.ExifInfo->TagCount(), 0);
}

TEST(ExifWalk, ValueReachingBeyondTheBlockIsCut) {
  TTiffBuilder t(false);
  t.AddIfd({t.Short(0x0112, 1), t.Ascii(0x010E, "a long description")});
  TBytes tiff = t.Bytes();
  // The 19-byte text plus one pad byte end the block; dropping 10 bytes removes the pad and the
  // last 9 text bytes, leaving the 10 bytes "a long des".
  tiff.erase(tiff.end() - 10, tiff.end());  // the text loses its last 10 bytes with the block's end
  TimgData data;
  ASSERT_TRUE(Read(data, test::JpegHead({test::ExifSegment(tiff), test::Sos()})));
  const TTagEntry text = data.ExifInfo->EntryByDescription("Image Description");
  EXPECT_EQ(text.ByteCount, 10);
  EXPECT_EQ(text.ValueText, "a long des");
}

TEST(ExifWalk, ExifImageSizeWinsOverAnImageWidthListedAfterIt) {
  // Some phones list the EXIF pointer before ImageWidth in the first directory.
  TTiffBuilder t(false);
  const std::uint32_t ifd0 =
      t.AddIfd({t.LongEntry(0x8769, 0), t.Short(0x0100, 4048), t.Short(0x0101, 3036)});
  const std::uint32_t exif = t.AddIfd({t.Short(0xA002, 4000), t.Short(0xA003, 3000)});
  t.PatchLong(TTiffBuilder::ValueField(ifd0, 0), exif);
  TimgData data;
  ASSERT_TRUE(Read(data, test::JpegHead({test::ExifSegment(t.Bytes()), test::Sos()})));
  EXPECT_EQ(data.ExifInfo->PixelWidth, 4000);
  EXPECT_EQ(data.ExifInfo->PixelHeight, 3000);
  // WidthValuePos is one-based in SegmentBytes: the TIFF offset of the value field, plus 8 for the
  // length bytes and the six-byte Exif identifier, plus 1.
  EXPECT_EQ(data.ExifInfo->WidthValuePos, static_cast<int>(TTiffBuilder::ValueField(exif, 0)) + 9);
}

TEST(ExifWalk, PixelSizeOnlyFromSingleShortOrLong) {
  TTiffBuilder t(false);
  // A width stored as two LONGs lies out of line: its value field holds an offset, which the
  // writer must never overwrite, so it gives no pixel size.
  TTiffBuilder::TEntry twoLongs{0xA002, 4, 2, t.Long(640)};
  const TBytes second = t.Long(480);
  twoLongs.Value.insert(twoLongs.Value.end(), second.begin(), second.end());
  // A height stored as RATIONAL is neither SHORT nor LONG, so it gives no size either, yet both
  // entries are still listed.
  t.AddIfd({twoLongs, t.Rationals(0xA003, {{480, 1}})});
  TimgData data;
  ASSERT_TRUE(Read(data, test::JpegHead({test::ExifSegment(t.Bytes()), test::Sos()})));
  EXPECT_EQ(data.ExifInfo->PixelWidth, 0);
  EXPECT_EQ(data.ExifInfo->PixelHeight, 0);
  EXPECT_EQ(data.ExifInfo->TagCount(), 2);
}

// 0x90000000 (2415919104) and 0xFFFFFFFF exceed the int32 range; both are stored as its maximum.
TEST(ExifWalk, NumbersBeyondTheIntegerRangeAreClamped) {
  TTiffBuilder t(true);
  t.AddIfd({t.LongEntry(0x9209, 0x90000000), t.LongEntry(0xA002, 0xFFFFFFFF)});
  TimgData data;
  ASSERT_TRUE(Read(data, test::JpegHead({test::ExifSegment(t.Bytes()), test::Sos()})));
  EXPECT_EQ(data.ExifInfo->FlashValue, std::numeric_limits<std::int32_t>::max());
  EXPECT_EQ(data.ExifInfo->PixelWidth, std::numeric_limits<std::int32_t>::max());
}

// As these cases show, a space goes before a capital that follows a lower-case letter, so the GPS
// run of capitals stays joined and In35mm stays whole.
TEST(ExifTags, DescriptionsAreMadeFromNames) {
  EXPECT_EQ(DescriptionFromName("ExifImageWidth"), "Exif Image Width");
  EXPECT_EQ(DescriptionFromName("Orientation"), "Orientation");
  EXPECT_EQ(DescriptionFromName("GPSLatitude"), "GPSLatitude");
  EXPECT_EQ(DescriptionFromName("FocalLengthIn35mmFilm"), "Focal Length In35mm Film");
  // Tag 0x0002 is GPSLatitude for the GPS kind but InteropVersion for the Exif kind, so a lookup
  // depends on the kind; an unknown tag gives an entry with TagId 0.
  const TTagEntry& orientation = FindTagDefinition(TDirectoryKind::Exif, 0x0112);
  EXPECT_EQ(orientation.TagName, "Orientation");
  EXPECT_EQ(orientation.ValueCodes,
            "1:Normal,3:Rotated 180\xC2\xB0,6:CounterClockwise 90\xC2\xB0,8:Clockwise 90\xC2\xB0");
  EXPECT_EQ(FindTagDefinition(TDirectoryKind::Gps, 0x0002).TagName, "GPSLatitude");
  EXPECT_EQ(FindTagDefinition(TDirectoryKind::Exif, 0x0002).TagName, "InteropVersion");
  EXPECT_EQ(FindTagDefinition(TDirectoryKind::Exif, 0x1234).TagId, 0);
}

TEST(ExifRead, ChoosesTheFormatByExtensionInAnyCase) {
  test::TempDir dir;
  const TBytes jpeg =
      test::JpegHead({test::ExifSegment(test::CameraTiff(false, 6, true, 8, 8)), test::Sos()});
  const std::string bytes(jpeg.begin(), jpeg.end());
  for (const char* name : {"HOLIDAY.JPG", "holiday.Jpeg", "a.jpe"}) {
    test::WriteFile(dir.File(name), bytes);
    TimgData data;
    EXPECT_TRUE(data.ReadMetadata(dir.File(name))) << name;
    EXPECT_EQ(data.SourceName, dir.File(name));
    EXPECT_EQ(data.SourceSize, static_cast<std::int64_t>(bytes.size()));
    EXPECT_NE(data.SourceDate, std::filesystem::file_time_type{});
  }
  test::WriteFile(dir.File("a.png"), bytes);
  TimgData data;
  EXPECT_FALSE(data.ReadMetadata(dir.File("a.png")));
  EXPECT_EQ(data.SegmentCount(), 0);
  EXPECT_FALSE(data.ExifInfo);
  EXPECT_FALSE(data.ReadMetadata(dir.File("missing.jpg")));
  EXPECT_FALSE(data.ReadMetadata(dir.Path().string()));  // a folder
}

// A second read on the same object forgets the first file's EXIF, comment and info: only DQT and
// SOS remain and the read reports false.
TEST(ExifRead, ARefillForgetsThePreviousFile) {
  TimgData data;
  ASSERT_TRUE(Read(data, test::JpegHead({test::ExifSegment(test::CameraTiff(false, 6, true, 8, 8)),
                                         test::Comment("c"), test::Sos()})));
  EXPECT_FALSE(Read(data, test::JpegHead({test::Dqt(), test::Sos()})));
  EXPECT_EQ(data.ExifRef(), nullptr);
  EXPECT_EQ(data.CommentRef(), nullptr);
  EXPECT_FALSE(data.ExifInfo);
  EXPECT_EQ(data.SegmentCount(), 2);
}

}  // namespace
}  // namespace quillfen
