// The reader and writer on the real test pictures, with exiftool, djpeg and ImageMagick as
// oracles: the metadata read agrees with exiftool's, and every output keeps the source's
// camera, dates and GPS position, carries the written pixel size and decodes cleanly.
#include <gtest/gtest.h>

#include <map>
#include <sstream>

#include "codec/exif_oracle.h"
#include "codec/exif_writer.h"
#include "support/test_support.h"

namespace quillfen {
namespace {

namespace fs = std::filesystem;
using test::ExifTool;
using test::ExpectCleanDecodes;
using test::FileName;
using test::TTagValues;

std::vector<std::string> SourcePictures() {
  std::vector<std::string> files;
  for (const char* folder : {"exif", "orientation", "photos"})
    for (const auto& e : fs::directory_iterator(test::TestData(folder)))
      files.push_back(e.path().string());
  std::sort(files.begin(), files.end());
  return files;
}

const std::vector<std::string> kKeptTags = {
    // Group names keep exiftool to the EXIF block (ExifTool.jpg has a second camera make
    // in another block, Canon_DIGITAL_IXUS_400.jpg its orientation only in XMP).
    "EXIF:Make",       "EXIF:Model",       "EXIF:DateTimeOriginal",
    "GPS:GPSLatitude", "GPS:GPSLongitude", "EXIF:Orientation",
    "Warning"};

std::vector<std::string> OracleTags() {
  std::vector<std::string> tags = kKeptTags;
  tags.insert(tags.end(), {"ExifImageWidth", "ExifImageHeight", "ExifByteOrder", "ImageWidth"});
  return tags;
}

// A small picture as an encoder gives it (SOI, APP0, tables, scan, EOI), by ImageMagick.
TJpegBytes EncodedPicture(const test::TempDir& dir, const std::string& imageMagickPicture) {
  const std::string file = dir.File("picture.jpg");
  const auto r =
      test::RunCommand("convert " + imageMagickPicture + " -quality 85 " + test::ShellQuote(file));
  if (r.ExitCode != 0) throw std::runtime_error("convert failed: " + r.Output);
  const std::string bytes = test::ReadFile(file);
  return TJpegBytes(bytes.begin(), bytes.end());
}

class ExifFiles : public testing::Test {
 protected:
  void SetUp() override {
    for (const char* program : {"exiftool", "djpeg", "convert"})
      if (!test::HaveProgram(program)) GTEST_SKIP() << program << " is not installed";
  }
};

TEST_F(ExifFiles, ReaderAgreesWithExifTool) {
  const auto oracle = ExifTool(OracleTags(), SourcePictures());
  for (const auto& file : SourcePictures()) {
    SCOPED_TRACE(file);
    const TTagValues& expected = oracle.at(file);
    TimgData data;
    ASSERT_TRUE(data.ReadMetadata(file));
    EXPECT_EQ(data.StatusText, "<none>");
    ASSERT_TRUE(data.ExifInfo);
    const TImageInfo& info = *data.ExifInfo;
    EXPECT_EQ(data.BigEndian ? "MM" : "II", expected.at("ExifByteOrder"));
    const TTagEntry orientation = info.EntryByDescription("Orientation");
    EXPECT_EQ(orientation.TagId ? std::to_string(info.RawAsInteger(orientation.RawBytes)) : "-",
              expected.at("EXIF:Orientation"));
    EXPECT_EQ(info.PixelWidth ? std::to_string(info.PixelWidth) : "-",
              expected.at("ExifImageWidth") == "0" ? "-" : expected.at("ExifImageWidth"));
    EXPECT_EQ(info.PixelHeight ? std::to_string(info.PixelHeight) : "-",
              expected.at("ExifImageHeight") == "0" ? "-" : expected.at("ExifImageHeight"));
    std::string make = info.CameraMake;
    make.erase(make.find_last_not_of(' ') + 1);  // exiftool drops trailing blanks
    EXPECT_EQ(make.empty() ? "-" : make, expected.at("EXIF:Make"));
  }
}

TEST_F(ExifFiles, OutputKeepsTheMetadataAndDecodesCleanly) {
  test::TempDir dir;
  const TJpegBytes picture = EncodedPicture(dir, "-size 48x32 gradient:red-blue");
  fs::create_directory(dir.Path() / "out");
  const std::vector<std::string> sources = SourcePictures();
  std::vector<std::string> outputs;
  for (const auto& file : sources) {
    TimgData data;
    ASSERT_TRUE(data.ReadMetadata(file)) << file;
    UpdatePixelSize(data, 32, 48);
    const TJpegBytes out = SpliceMetadata(data, picture);
    outputs.push_back((dir.Path() / "out" / FileName(file)).string());
    test::WriteFile(outputs.back(), std::string(out.begin(), out.end()));
  }

  std::vector<std::string> all = sources;
  all.insert(all.end(), outputs.begin(), outputs.end());
  const auto oracle = ExifTool(OracleTags(), all);
  int withGps = 0;
  for (std::size_t i = 0; i < outputs.size(); ++i) {
    SCOPED_TRACE(sources[i]);
    const TTagValues& src = oracle.at(sources[i]);
    const TTagValues& out = oracle.at(outputs[i]);
    for (const auto& tag : kKeptTags) {
      if (tag == "Warning" && out.at(tag) == "-") continue;  // the XMP that was dropped
      EXPECT_EQ(out.at(tag), src.at(tag)) << tag;
    }
    withGps += src.at("GPS:GPSLatitude") != "-";
    EXPECT_EQ(out.at("ImageWidth"), "48");
    // The written size where the source's EXIF gave one; an absent or zero size stays so.
    const bool hadSize = src.at("ExifImageWidth") != "-" && src.at("ExifImageWidth") != "0";
    EXPECT_EQ(out.at("ExifImageWidth"), hadSize ? "48" : src.at("ExifImageWidth"));
    EXPECT_EQ(out.at("ExifImageHeight"), hadSize ? "32" : src.at("ExifImageHeight"));
  }
  ExpectCleanDecodes(outputs);
  EXPECT_GE(withGps, 3);  // the GPS positions of the photos were carried
}

TEST_F(ExifFiles, TiffSourcesGiveAWellFormedJpeg) {
  test::TempDir dir;
  const TJpegBytes picture = EncodedPicture(dir, "-size 16x16 xc:gray");
  int walked = 0;
  std::vector<std::string> outputs;
  for (const auto& e : fs::directory_iterator(test::TestData("tiff"))) {
    SCOPED_TRACE(e.path().string());
    TimgData data;
    ASSERT_TRUE(data.ReadMetadata(e.path().string()));
    EXPECT_FALSE(data.FromTiff);
    ASSERT_TRUE(data.ExifInfo);
    walked += data.ExifInfo->PixelWidth > 0;
    UpdatePixelSize(data, 16, 16);
    const TJpegBytes out = SpliceMetadata(data, picture);
    EXPECT_TRUE(std::equal(kFixedJfifHeader.begin(), kFixedJfifHeader.end(), out.begin() + 2));
    outputs.push_back(dir.File(e.path().stem().string() + ".jpg"));
    test::WriteFile(outputs.back(), std::string(out.begin(), out.end()));
  }
  ExpectCleanDecodes(outputs);
  // The first directory is found where each header puts it, also far into the file.
  EXPECT_GE(walked, 15);
}

TEST_F(ExifFiles, TiffWidthComesFromTheDirectoryTheHeaderNames) {
  // pillow_hopper.tif keeps its first directory at offset 0xC008, behind the pixels.
  TimgData data;
  ASSERT_TRUE(data.ReadMetadata(test::TestData("tiff/pillow_hopper.tif")));
  EXPECT_EQ(data.ExifInfo->PixelWidth, 128);
  EXPECT_EQ(data.ExifInfo->PixelHeight, 128);
  EXPECT_EQ(data.StatusText, "<none>");
}

TEST_F(ExifFiles, IptcDatasetsAreDecoded) {
  TimgData data;
  ASSERT_TRUE(data.ReadMetadata(test::TestData("exif/pillow_iptc.jpg")));
  ASSERT_TRUE(data.IptcInfo);
  ASSERT_NE(data.IptcRef(), nullptr);
  const auto oracle = ExifTool({"City", "Country-PrimaryLocationName", "Caption-Abstract"},
                               {test::TestData("exif/pillow_iptc.jpg")});
  int found = 0;
  for (const auto& d : data.IptcInfo->Datasets) {
    EXPECT_EQ(d.Record == 1 || d.Record == 2, true);
    const std::string value(d.Value.begin(), d.Value.end());
    for (const auto& [tag, expected] : oracle.at(test::TestData("exif/pillow_iptc.jpg")))
      if (expected != "-" && value == expected) ++found;
  }
  EXPECT_GE(found, 1);
}

}  // namespace
}  // namespace quillfen
