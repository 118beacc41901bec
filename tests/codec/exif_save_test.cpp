// The two metadata-keeping file writers with the real codecs: test pictures loaded, turned
// upright, written with their metadata, and checked with exiftool, djpeg and ImageMagick.
#include "codec/exif_save.h"

#include <gtest/gtest.h>

#include <cmath>

#include "codec/exif_fixtures.h"
#include "codec/exif_oracle.h"
#include "codec/exif_orientation.h"
#include "codec/exif_writer.h"
#include "support/test_support.h"

namespace quillfen {
namespace {

namespace fs = std::filesystem;
using test::TTagValues;

// Builds a test picture whose first channel rises by 4 per column and second by 4 per row, with
// the third fixed at 90. The casts to uint8 wrap past 63 pixels, but the 64 × 48 and 8 × 8
// pictures used below stay within 0..252.
TBitmap32 Gradient(int w, int h) {
  TBitmap32 image(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      image.SetPixel(
          x, y, Color32(static_cast<std::uint8_t>(x * 4), static_cast<std::uint8_t>(y * 4), 90));
  return image;
}

// Calling GTEST_SKIP in SetUp skips the test body, so every test of this fixture is skipped unless
// exiftool, djpeg and ImageMagick's convert are all installed.
class ExifSave : public testing::Test {
 protected:
  void SetUp() override {
    for (const char* program : {"exiftool", "djpeg", "convert"})
      if (!test::HaveProgram(program)) GTEST_SKIP() << program << " is not installed";
  }
};

// Each source is loaded and turned upright. It is saved through the library codec and, when
// neither side exceeds 1000 pixels, through the internal codec. One exiftool run then reads every
// source and output, and each output is checked against its own source's values.
TEST_F(ExifSave, PicturesComeOutUprightWithTheirMetadataThroughBothCodecs) {
  std::vector<std::string> sources;
  for (const auto& e : fs::directory_iterator(test::TestData("exif")))
    sources.push_back(e.path().string());
  for (const auto& e : fs::directory_iterator(test::TestData("orientation")))
    if (e.path().filename().string().rfind("pillow_hopper", 0) == 0)
      sources.push_back(e.path().string());
  // The big pictures go through the library codec only, to keep the test quick.
  for (int v : {3, 6, 8})
    sources.push_back(test::TestData("orientation/Landscape_" + std::to_string(v) + ".jpg"));

  test::TempDir dir;
  fs::create_directory(dir.Path() / "library");
  fs::create_directory(dir.Path() / "internal");
  std::vector<std::string> libraryOutputs, internalOutputs;
  // Both maps are keyed by bare file name, which joins each output in the library or internal
  // folder back to its source and to the upright size recorded for it.
  std::map<std::string, std::pair<int, int>> uprightSize;
  std::map<std::string, std::string> sourceOf;
  for (const auto& file : sources) {
    SCOPED_TRACE(file);
    TBitmap32 picture;
    LoadJpegFile(picture, file);
    TimgData data;
    ASSERT_TRUE(data.ReadMetadata(file));
    // After this call the picture's width and height are the ones both outputs must report as
    // ImageWidth and ImageHeight.
    ApplyExifOrientation(picture, data);
    uprightSize[test::FileName(file)] = {picture.Width(), picture.Height()};
    sourceOf[test::FileName(file)] = file;
    const std::string library = (dir.Path() / "library" / test::FileName(file)).string();
    SaveBitmapWithMetadata(data, picture, 85, true, library);
    libraryOutputs.push_back(library);
    // Pictures larger than 1000 on either side get no internal output, so internalOutputs can be
    // shorter than libraryOutputs.
    if (picture.Width() > 1000 || picture.Height() > 1000) continue;
    TJPEGImage image;
    image.AssignBitmap(picture);
    image.Quality = 85;
    image.Encode();
    const std::string internal = (dir.Path() / "internal" / test::FileName(file)).string();
    SaveJpegImageWithMetadata(data, image, internal, true);
    // The internal codec's file is the splice of its data behind the kept segments.
    const std::string written = test::ReadFile(internal);
    EXPECT_EQ(TJpegBytes(written.begin(), written.end()), SpliceMetadata(data, image.Data()));
    internalOutputs.push_back(internal);
  }

  const std::vector<std::string> kept = {"EXIF:Make", "EXIF:Model", "EXIF:DateTimeOriginal",
                                         "EXIF:Orientation"};
  std::vector<std::string> tags = kept;
  tags.insert(tags.end(), {"ExifImageWidth", "ExifImageHeight", "ImageWidth", "ImageHeight"});
  std::vector<std::string> all = sources;
  all.insert(all.end(), libraryOutputs.begin(), libraryOutputs.end());
  all.insert(all.end(), internalOutputs.begin(), internalOutputs.end());
  const auto oracle = test::ExifTool(tags, all);
  for (const auto* outputs : {&libraryOutputs, &internalOutputs}) {
    for (const auto& output : *outputs) {
      SCOPED_TRACE(output);
      const std::string name = test::FileName(output);
      const TTagValues& src = oracle.at(sourceOf.at(name));
      const TTagValues& out = oracle.at(output);
      const auto [w, h] = uprightSize.at(name);
      const std::string o = src.at("EXIF:Orientation");
      // Only orientations 3, 6 and 8 count as turned. Their outputs must carry Orientation 1, and
      // every other value, including exiftool's "-" for absent, must pass through as in the
      // source.
      const bool turned = o == "3" || o == "6" || o == "8";
      for (const auto& tag : kept)
        EXPECT_EQ(out.at(tag), tag == "EXIF:Orientation" && turned ? "1" : src.at(tag)) << tag;
      EXPECT_EQ(out.at("ImageWidth"), std::to_string(w));
      EXPECT_EQ(out.at("ImageHeight"), std::to_string(h));
      // A source without ExifImageWidth ("-") or with 0 keeps that value unchanged. Any other
      // value is rewritten to the upright size. For example, a 3000 × 2000 source with Orientation
      // 6 is turned to 2000 × 3000, so its output must read 2000 and 3000.
      const bool hadSize = src.at("ExifImageWidth") != "-" && src.at("ExifImageWidth") != "0";
      EXPECT_EQ(out.at("ExifImageWidth"), hadSize ? std::to_string(w) : src.at("ExifImageWidth"));
      EXPECT_EQ(out.at("ExifImageHeight"), hadSize ? std::to_string(h) : src.at("ExifImageHeight"));
    }
  }
  // Removes the sources from the front of `all`, leaving only the outputs of both codecs for the
  // decode check. The cast is needed because iterator arithmetic takes a signed difference.
  all.erase(all.begin(), all.begin() + static_cast<std::ptrdiff_t>(sources.size()));
  test::ExpectCleanDecodes(all);

  // The turned pictures look like the upright reference.
  TBitmap32 upright;
  // Landscape_1 is the reference needing no turn. The library outputs of the 3, 6 and 8 variants
  // must match its size exactly and differ from it at the corners by at most 8.
  LoadJpegFile(upright, test::TestData("orientation/Landscape_1.jpg"));
  for (int v : {3, 6, 8}) {
    SCOPED_TRACE(v);
    TBitmap32 written;
    LoadJpegFile(written,
                 (dir.Path() / "library" / ("Landscape_" + std::to_string(v) + ".jpg")).string());
    ASSERT_EQ(written.Width(), upright.Width());
    ASSERT_EQ(written.Height(), upright.Height());
    EXPECT_LE(test::CornerDifference(written, upright), 8);
  }
}

// Each of three GPS-tagged photos has its metadata saved onto a fresh 64 × 48 gradient rather than
// onto its own pixels. Latitude, longitude, altitude and date must then read exactly as in the
// source.
TEST_F(ExifSave, GpsPositionIsCarried) {
  test::TempDir dir;
  std::vector<std::string> sources, outputs;
  for (const char* photo : {"photos/exifr_IMG_20180725_163423.jpg",
                            "photos/ianare_HMD_Nokia_8.3_5G.jpg", "photos/mei_Nexus_4.jpg"}) {
    sources.push_back(test::TestData(photo));
    TimgData data;
    ASSERT_TRUE(data.ReadMetadata(sources.back()));
    outputs.push_back(dir.File(test::FileName(sources.back())));
    SaveBitmapWithMetadata(data, Gradient(64, 48), 80, true, outputs.back());
  }
  const std::vector<std::string> tags = {"GPS:GPSLatitude", "GPS:GPSLongitude", "GPS:GPSAltitude",
                                         "GPS:GPSDateStamp", "ExifImageWidth"};
  std::vector<std::string> all = sources;
  all.insert(all.end(), outputs.begin(), outputs.end());
  const auto oracle = test::ExifTool(tags, all);
  for (std::size_t i = 0; i < sources.size(); ++i) {
    SCOPED_TRACE(sources[i]);
    const TTagValues& src = oracle.at(sources[i]);
    const TTagValues& out = oracle.at(outputs[i]);
    // Makes sure every chosen source really carries a latitude, so the comparisons below cannot
    // pass because both sides are empty.
    EXPECT_NE(src.at("GPS:GPSLatitude"), "-");
    for (const auto& tag : tags) {
      if (tag == "ExifImageWidth") continue;
      EXPECT_EQ(out.at(tag), src.at(tag)) << tag;
    }
    // ExifImageWidth takes the new picture's width of 64 only where the source had the tag at all.
    EXPECT_EQ(out.at("ExifImageWidth"), src.at("ExifImageWidth") == "-" ? "-" : "64");
  }
  test::ExpectCleanDecodes(outputs);
}

// An empty bitmap makes the save throw. The existing file must keep its old content, and the
// container's EXIF bytes, which a save rewrites with the pixel size, must stay as read.
TEST(ExifSaveFailure, FailedEncodeOrWriteLeavesNothingHalfWritten) {
  test::TempDir dir;
  TimgData data;
  ASSERT_TRUE(data.ReadMetadataFromBytes(
      test::JpegHead(
          {test::ExifSegment(test::CameraTiff(false, 1, true, 3000, 2000)), test::Sos()}),
      "a.jpg"));
  const TByteString kept = data.ExifRef()->SegmentBytes;

  const std::string existing = dir.File("existing.jpg");
  test::WriteFile(existing, "old content");
  EXPECT_THROW(SaveBitmapWithMetadata(data, TBitmap32(), 80, true, existing), Error);
  EXPECT_EQ(test::ReadFile(existing), "old content");
  EXPECT_EQ(data.ExifRef()->SegmentBytes, kept);

  const std::string missingFolder = dir.File("no/such/folder/out.jpg");
  try {
    SaveBitmapWithMetadata(data, Gradient(8, 8), 80, true, missingFolder);
    ADD_FAILURE() << "no error";
  } catch (const Error& e) {
    EXPECT_NE(std::string(e.what()).find(missingFolder), std::string::npos) << e.what();
  }
  EXPECT_FALSE(fs::exists(missingFolder));
  // Exactly one entry, existing.jpg, remains in the folder, so the failed saves left no temporary
  // or partial file behind.
  EXPECT_EQ(std::distance(fs::directory_iterator(dir.Path()), fs::directory_iterator()), 1);
}

}  // namespace
}  // namespace quillfen
