// The rebuilt EXIF segments: on the real camera files, read back by exiftool (the camera,
// the dates and the GPS position stay, the maker note and the thumbnail go), and on
// hand-made segments for the shapes the cut of the thumbnail cannot handle and for broken
// blocks.
#include "codec/exif_rebuild.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "codec/exif_bytes.h"
#include "codec/exif_lean.h"
#include "codec/exif_oracle.h"
#include "codec/exif_thumbnail.h"
#include "codec/exif_writer.h"
#include "support/test_support.h"

namespace quillfen {
namespace {

using test::TBytes;

// The shared camera files and photos that carry an EXIF segment, each read.
std::vector<std::pair<std::string, TimgData>> CameraFiles() {
  std::vector<std::pair<std::string, TimgData>> files;
  for (const char* folder : {"exif", "photos"})
    for (const std::string& name : test::TestDataFiles(folder, [](const std::string& p) {
           return p.ends_with(".jpg") || p.ends_with(".jpeg");
         })) {
      const std::string path = test::TestData(name);
      TimgData data;
      if (data.ReadMetadata(path) && data.ExifRef()) files.emplace_back(path, std::move(data));
    }
  return files;
}

// A small JPEG carrying `container`'s segments, written as `path`.
void WriteWith(const TimgData& container, const std::string& path) {
  static const TJpegBytes picture =
      EncodeJpeg(TBitmap32(16, 16, 0xFF808080), 75, TJpegCodec::Library);
  const TJpegBytes file = SpliceMetadata(container, picture);
  test::WriteFile(path, std::string(file.begin(), file.end()));
}

TEST(ExifRebuild, EssentialKeepsCameraDatesAndPlaceAndDropsTheRest) {
  if (!test::HaveProgram("exiftool")) GTEST_SKIP() << "exiftool missing";
  const auto files = CameraFiles();
  ASSERT_GE(files.size(), 20u);
  test::TempDir dir;
  std::vector<std::string> sources, outputs;
  for (const auto& [path, data] : files) {
    std::optional<TimgData> essential = EssentialExif(data);
    ASSERT_TRUE(essential) << path;
    UpdatePixelSize(*essential, 16, 16);
    EXPECT_FALSE(essential->IptcRef()) << path;
    EXPECT_FALSE(essential->CommentRef()) << path;
    EXPECT_LE(essential->ExifRef()->SegmentBytes.size(), data.ExifRef()->SegmentBytes.size())
        << path;
    // The source's metadata as the output carries it whole, beside the essential one.
    sources.push_back(dir.File("all_" + test::FileName(path)));
    WriteWith(data, sources.back());
    outputs.push_back(dir.File(test::FileName(path)));
    WriteWith(*essential, outputs.back());
  }
  // The EXIF group's values: IPTC, XMP and the maker notes give some of the same names.
  std::vector<std::string> kept;
  for (const char* t : {"Make", "Model", "LensModel", "DateTimeOriginal", "CreateDate",
                        "SubSecTimeOriginal", "OffsetTimeOriginal", "ExposureTime", "FNumber",
                        "ISO", "FocalLength", "GPSLatitude", "GPSLongitude", "Artist", "Copyright"})
    kept.push_back(std::string("EXIF:") + t);
  std::vector<std::string> tags = kept;
  for (const char* t : {"ThumbnailLength", "Orientation", "ExifImageWidth", "Warning", "Software"})
    tags.push_back(t);
  const auto before = test::ExifTool(tags, sources);
  const auto after = test::ExifTool(tags, outputs);
  ASSERT_EQ(after.size(), outputs.size());
  int withCamera = 0, withThumbnail = 0;
  for (std::size_t i = 0; i < sources.size(); ++i) {
    const auto& b = before.at(sources[i]);
    const auto& a = after.at(outputs[i]);
    // An entry without values is left out: exiftool shows an empty value as no value.
    const auto value = [](const std::string& v) { return v.empty() ? std::string("-") : v; };
    for (const std::string& t : kept)
      EXPECT_EQ(value(a.at(t)), value(b.at(t))) << sources[i] << " " << t;
    withCamera += b.at("EXIF:Make") != "-";
    withThumbnail += b.at("ThumbnailLength") != "-";
    EXPECT_EQ(a.at("ThumbnailLength"), "-") << sources[i];
    EXPECT_EQ(a.at("Software"), "-") << sources[i];
    EXPECT_TRUE(a.at("Orientation") == "-" || a.at("Orientation") == "1") << sources[i];
    EXPECT_EQ(a.at("ExifImageWidth"), "16") << sources[i];
    EXPECT_EQ(a.at("Warning"), "-") << sources[i];
  }
  EXPECT_GE(withCamera, 18);
  // The maker notes' tags: many before, none after.
  const auto makerNoteTags = [](const std::vector<std::string>& files) {
    std::string list;
    for (const std::string& f : files) list += " " + test::ShellQuote(f);
    return test::RunCommand("exiftool -q -q -s -MakerNotes:All" + list + " | grep -vc '^='").Output;
  };
  EXPECT_GT(std::stoi(makerNoteTags(sources)), 100);
  EXPECT_EQ(makerNoteTags(outputs), "0\n");
  EXPECT_GE(withThumbnail, 15);
}

// The thumbnail goes from every file that has one, also where data follows it in the block;
// everything else stays as exiftool reads it.
TEST(ExifRebuild, TheThumbnailIsDroppedWhereverItLies) {
  if (!test::HaveProgram("exiftool")) GTEST_SKIP() << "exiftool missing";
  test::TempDir dir;
  std::vector<std::string> sources, outputs;
  int rebuilt = 0;
  for (auto& [path, data] : CameraFiles()) {
    TimgData lean = data;
    const bool cut = ExifWithoutThumbnail(data.ExifRef()->SegmentBytes).has_value();
    if (!DropExifThumbnail(lean)) continue;
    rebuilt += !cut;
    EXPECT_LE(lean.ExifRef()->SegmentBytes.size(), data.ExifRef()->SegmentBytes.size()) << path;
    sources.push_back(dir.File("all_" + test::FileName(path)));
    WriteWith(data, sources.back());
    outputs.push_back(dir.File(test::FileName(path)));
    WriteWith(lean, outputs.back());
  }
  EXPECT_GE(sources.size(), 15u);
  EXPECT_GE(rebuilt, 2) << "no file had data behind its thumbnail";
  const std::vector<std::string> tags = {"Make",     "Model",       "DateTimeOriginal",
                                         "ISO",      "GPSLatitude", "MakerNoteVersion",
                                         "LensInfo", "Software",    "IPTC:Keywords"};
  const auto before = test::ExifTool(tags, sources);
  const auto after = test::ExifTool(tags, outputs);
  const auto thumbs = test::ExifTool({"ThumbnailLength"}, outputs);
  for (std::size_t i = 0; i < sources.size(); ++i) {
    for (const std::string& t : tags)
      EXPECT_EQ(after.at(outputs[i]).at(t), before.at(sources[i]).at(t)) << sources[i] << " " << t;
    EXPECT_EQ(thumbs.at(outputs[i]).at("ThumbnailLength"), "-") << sources[i];
  }
}

using test::Entry;
using test::Put16;
using test::Put32;

// An Intel-order segment whose thumbnail lies before the Make it carries: IFD0 at TIFF
// offset 8 with one entry (Make, 6 ASCII bytes at 70), IFD1 at 26 pointing at 12 bytes of
// thumbnail at 58, then the Make's bytes.
TBytes ThumbnailFirst() {
  TBytes b(8 + 76, 0);
  b[2] = 'E', b[3] = 'x', b[4] = 'i', b[5] = 'f';
  b[8] = 'I', b[9] = 'I', b[10] = 42;
  const std::size_t t = 8;
  Put32(b, t + 4, 8);
  Put16(b, t + 8, 1);
  Entry(b, t + 10, 0x010F, 2, 6, 70);
  Put32(b, t + 22, 26);  // link to IFD1
  Put16(b, t + 26, 2);
  Entry(b, t + 28, 0x0201, 4, 1, 58);
  Entry(b, t + 40, 0x0202, 4, 1, 12);
  for (int i = 0; i < 12; ++i) b[t + 58 + i] = static_cast<std::uint8_t>(0xD0 + i);
  for (int i = 0; i < 6; ++i) b[t + 70 + i] = static_cast<std::uint8_t>("Camra"[i]);
  b[0] = 0, b[1] = static_cast<std::uint8_t>(b.size());
  return b;
}

TEST(ExifRebuild, DataBehindTheThumbnailMovesUpAndIfdOneGoes) {
  const TBytes in = ThumbnailFirst();
  ASSERT_FALSE(ExifWithoutThumbnail(in)) << "the cut alone would lose the Make";
  const auto out = RebuildExif(in, TExifKeep::AllButThumbnail);
  ASSERT_TRUE(out);
  // Header, IFD0 with its one entry and no link, then the Make's six bytes.
  ASSERT_EQ(out->size(), 8u + 8 + 18 + 6);
  EXPECT_EQ((*out)[1], out->size());
  TimgData read;
  ASSERT_TRUE(read.ReadExifBlock(std::span(*out).subspan(8), "x.jpg"));
  EXPECT_EQ(read.ExifInfo->CameraMake, "Camra");
  EXPECT_EQ(read.ExifInfo->NextIfdOffset, 0u);
  EXPECT_FALSE(RebuildExif(*out, TExifKeep::AllButThumbnail)) << "no thumbnail left to drop";
}

// Broken blocks give no segment or a segment that reads back, never a read outside.
TEST(ExifRebuild, BrokenBlocksAreLeftOutNotFollowed) {
  struct TCase {
    const char* Name;
    void (*Spoil)(TBytes&);
    bool Rebuilt;      // the main directory is sound: a segment comes out
    const char* Make;  // the Make it carries
  };
  const TCase cases[] = {
      {"not EXIF", [](TBytes& b) { b[2] = 'X'; }, false, ""},
      {"no byte order", [](TBytes& b) { b[8] = 'X'; }, false, ""},
      {"IFD0 beyond the block", [](TBytes& b) { Put32(b, 8 + 4, 0x7FFFFFFFu); }, false, ""},
      {"IFD0 count past the end", [](TBytes& b) { Put16(b, 8 + 8, 0xFFFF); }, false, ""},
      {"Make's values beyond the block", [](TBytes& b) { Put32(b, 8 + 18, 0xFFFFFFF0u); }, true,
       ""},
      {"Make of a huge count", [](TBytes& b) { Put32(b, 8 + 14, 0x40000000u); }, true, ""},
      {"Make of an unknown type", [](TBytes& b) { Put16(b, 8 + 12, 99); }, true, ""},
      {"IFD1 beyond the block", [](TBytes& b) { Put32(b, 8 + 22, 0xFFFFFFF0u); }, true, "Camra"},
  };
  for (const TCase& c : cases) {
    TBytes b = ThumbnailFirst();
    c.Spoil(b);
    for (TExifKeep keep : {TExifKeep::AllButThumbnail, TExifKeep::Essential}) {
      const auto out = RebuildExif(b, keep);
      EXPECT_EQ(out.has_value(), c.Rebuilt) << c.Name;
      if (!out) continue;
      TimgData read;
      EXPECT_TRUE(read.ReadExifBlock(std::span(*out).subspan(8), "x.jpg")) << c.Name;
      EXPECT_EQ(read.ExifInfo->CameraMake, c.Make) << c.Name;
    }
  }
  EXPECT_FALSE(RebuildExif(TBytes(10, 0), TExifKeep::Essential)) << "too short";
}

}  // namespace
}  // namespace quillfen
