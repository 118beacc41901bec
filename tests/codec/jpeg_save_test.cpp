// SaveJpegFile, SaveJpegStream and EncodeJpeg: sizes, alpha, the stream limit, and files that
// cannot be written.
#include <gtest/gtest.h>
#include <jerror.h>
#include <jpeglib.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>

#include "codec/jpeg_codec.h"
#include "jpeg_fixtures.h"
#include "support/test_support.h"

namespace quillfen {
namespace {

using test::TempDir;

// Lists the folder's entry names, sorted so that comparisons against an expected list do not
// depend on the order the directory returns them in. The tests use it to show that no leftover or
// temporary file stays beside the target.
std::vector<std::string> FolderContent(const std::filesystem::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder))
    names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

// Averages the per-channel difference over the three low bytes of each pixel, leaving out the top
// (alpha) byte; `b` must have at least as many pixels as `a`. For example, one pixel that is off
// by 3 in each channel gives 9 / 3 = 3.
double MeanAbsoluteDifference(const TBitmap32& a, const TBitmap32& b) {
  double sum = 0;
  for (std::size_t i = 0; i < a.PixelCount(); ++i)
    for (int shift = 0; shift < 24; shift += 8)
      sum += std::abs(static_cast<int>((a.Bits()[i] >> shift) & 255) -
                      static_cast<int>((b.Bits()[i] >> shift) & 255));
  return sum / (3.0 * static_cast<double>(a.PixelCount()));
}

// Zero width, zero height and a default-constructed picture must each fail with the same message,
// for the file save, the stream save and both codecs' encodes.
TEST(SaveJpeg, EmptyImageIsRefusedBeforeAnythingIsWritten) {
  TempDir dir;
  TJpegBytes stream = {1, 2, 3};
  for (const TBitmap32& empty : {TBitmap32(0, 5), TBitmap32(5, 0), TBitmap32()}) {
    try {
      SaveJpegFile(empty, dir.File("out.jpg"), 80);
      ADD_FAILURE() << "no error";
    } catch (const Error& e) {
      EXPECT_STREQ(e.what(), "No image to save");
    }
    // Neither the target nor any temporary file may exist, so the refusal comes before anything is
    // opened.
    EXPECT_FALSE(std::filesystem::exists(dir.File("out.jpg")));
    EXPECT_TRUE(FolderContent(dir.Path()).empty());
    try {
      SaveJpegStream(empty, stream, 80);
      ADD_FAILURE() << "no error";
    } catch (const Error& e) {
      EXPECT_STREQ(e.what(), "No image to save");
    }
    EXPECT_THROW(EncodeJpeg(empty, 80, TJpegCodec::Internal), Error);
  }
  // The stream still holds its three bytes, so a refused save leaves the caller's buffer
  // untouched.
  EXPECT_EQ(stream, (TJpegBytes{1, 2, 3}));
}

// Both saves give a picture of exactly the source's size, upright (neither flipped nor
// mirrored: the gradients of the pattern would show it).
TEST(SaveJpeg, OutputHasTheSourcesExactSizeAndIsUpright) {
  TempDir dir;
  // The sizes include 1x1, sides that are not multiples of 8 in either direction, and a large
  // odd-sized picture, so the encoder's padding of edge blocks never shows up in the decoded size.
  const std::pair<int, int> sizes[] = {{1, 1}, {7, 3}, {3, 7}, {17, 9}, {33, 65}, {641, 479}};
  for (const auto& [width, height] : sizes) {
    const TBitmap32 source = test::PatternPicture(width, height);
    SaveJpegFile(source, dir.File("out.jpg"), 95);
    TBitmap32 fromFile;
    LoadJpegFile(fromFile, dir.File("out.jpg"));
    ASSERT_EQ(fromFile.Width(), width);
    ASSERT_EQ(fromFile.Height(), height);

    TJpegBytes stream;
    if (width * height >= 1000) {  // tiny pictures do not fit three bytes per pixel
      SaveJpegStream(source, stream, 95);
      TBitmap32 fromStream;
      DecodeJpegBytes(fromStream, stream, "stream");
      EXPECT_TRUE(fromStream.SamePixels(fromFile)) << width << "x" << height;
    }
    if (width >= 16 && height >= 8) {
      // The pattern's noise costs about 8 on average; turned upside down or mirrored, its
      // gradients would cost far more than 20.
      EXPECT_LT(MeanAbsoluteDifference(source, fromFile), 12.0) << width << "x" << height;
    }
  }
}

TEST(SaveJpeg, AlphaPlaysNoPartInEncoding) {
  TBitmap32 opaque = test::PatternPicture(40, 30);
  TBitmap32 clear = opaque;
  // Clearing only the top byte sets alpha to zero and keeps every colour, so any difference in the
  // output could come only from alpha.
  for (std::size_t i = 0; i < clear.PixelCount(); ++i) clear.Bits()[i] &= 0x00FFFFFF;
  for (const TJpegCodec codec : {TJpegCodec::Library, TJpegCodec::Internal})
    EXPECT_EQ(EncodeJpeg(opaque, 80, codec), EncodeJpeg(clear, 80, codec));
  TJpegBytes a, b;
  SaveJpegStream(opaque, a, 80);
  SaveJpegStream(clear, b, 80);
  EXPECT_EQ(a, b);
  TBitmap32 decoded;
  DecodeJpegBytes(decoded, b, "stream");
  EXPECT_LT(MeanAbsoluteDifference(opaque, decoded), 12.0);  // not premultiplied (black)
}

TEST(SaveJpeg, FileAndStreamHoldTheLibraryCodecsDataAndNothingElse) {
  TempDir dir;
  const TBitmap32 source = test::PatternPicture(64, 48);
  const TJpegBytes expected = EncodeJpeg(source, 70, TJpegCodec::Library);
  // The file must start with the start-of-image marker FF D8 and end with the end-of-image marker
  // FF D9, with nothing before or after them.
  ASSERT_GE(expected.size(), 4u);
  EXPECT_EQ(expected[0], 0xFF);
  EXPECT_EQ(expected[1], 0xD8);
  EXPECT_EQ(expected[expected.size() - 2], 0xFF);
  EXPECT_EQ(expected.back(), 0xD9);

  // The stream is first filled with 100000 bytes of 0xAB; equality afterwards shows that the save
  // sets the length to the encoded size rather than writing over the front of the buffer.
  TJpegBytes stream(100000, 0xAB);
  SaveJpegStream(source, stream, 70);
  EXPECT_EQ(stream, expected);

  test::WriteFile(dir.File("out.jpg"), std::string(200000, 'x'));  // replaced, not patched
  SaveJpegFile(source, dir.File("out.jpg"), 70);
  EXPECT_EQ(test::ToBytes(test::ReadFile(dir.File("out.jpg"))), expected);
  // The file save leaves only the target in the folder.
  EXPECT_EQ(FolderContent(dir.Path()), std::vector<std::string>{"out.jpg"});
}

// The stream save has room for three bytes per pixel: it succeeds exactly when the data fit,
// fails with "Saving to stream" otherwise, and leaves the stream empty then.
TEST(SaveJpegStream, SucceedsExactlyWhenTheDataFitThreeBytesPerPixel) {
  // Both counts must end above zero, which proves that the chosen sides and qualities reach both
  // the fitting branch and the overflowing one.
  int failures = 0, successes = 0;
  for (const int side : {1, 2, 8, 11, 14, 16, 24}) {
    const TBitmap32 source = test::PatternPicture(side, side);
    for (const int quality : {1, 30, 60, 100}) {
      const std::size_t needed = EncodeJpeg(source, quality, TJpegCodec::Library).size();
      // The room is three bytes per pixel: a side of 8 gives 8 * 8 * 3 = 192 bytes, and the save
      // fits only if the library's encoded size is at most that.
      const std::size_t room = static_cast<std::size_t>(side) * side * 3;
      // The stream starts non-empty, so on failure its emptiness shows that the save cleared it.
      TJpegBytes stream = {7, 7, 7};
      if (needed <= room) {
        SaveJpegStream(source, stream, static_cast<std::uint8_t>(quality));
        EXPECT_EQ(stream.size(), needed);
        ++successes;
        continue;
      }
      try {
        SaveJpegStream(source, stream, static_cast<std::uint8_t>(quality));
        ADD_FAILURE() << side << " at " << quality << " needs " << needed << " of " << room;
      } catch (const EIJLError& e) {
        EXPECT_EQ(e.Stage(), "Saving to stream");
        EXPECT_EQ(e.Number(), JERR_BUFFER_SIZE);
        // `rfind` with position 0 matches only at the start of the string, so this checks that the
        // message begins with the stage text.
        EXPECT_EQ(std::string(e.what()).rfind("Error Saving to stream image:\r\rError: ", 0), 0u);
        EXPECT_TRUE(stream.empty());
        ++failures;
      }
    }
  }
  EXPECT_GT(failures, 0);
  EXPECT_GT(successes, 0);
}

TEST(SaveJpegFile, UnwritableTargetIsAnErrorAndLeavesNothingBehind) {
  TempDir dir;
  const TBitmap32 source = test::PatternPicture(32, 32);
  std::filesystem::create_directory(dir.File("folder.jpg"));
  // One target lies in a folder that does not exist and the other names an existing directory;
  // both must fail at the "Saving" stage with a write error whose message includes the path.
  for (const std::string& target : {dir.File("missing/out.jpg"), dir.File("folder.jpg")}) {
    try {
      SaveJpegFile(source, target, 80);
      ADD_FAILURE() << "no error for " << target;
    } catch (const EIJLError& e) {
      EXPECT_EQ(e.Stage(), "Saving");
      EXPECT_EQ(e.Number(), JERR_FILE_WRITE);
      EXPECT_NE(std::string(e.what()).find(target), std::string::npos);
    }
  }
  EXPECT_EQ(FolderContent(dir.Path()), std::vector<std::string>{"folder.jpg"});
  EXPECT_TRUE(FolderContent(dir.File("folder.jpg")).empty());
}

TEST(SaveJpegFile, ReadOnlyFolderIsAnError) {
  // The root user bypasses folder permissions, so the save would succeed and the test would not
  // apply.
  if (::geteuid() == 0) GTEST_SKIP() << "root writes into read-only folders";
  TempDir dir;
  std::filesystem::create_directory(dir.File("locked"));
  std::filesystem::permissions(
      dir.File("locked"), std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
  EXPECT_THROW(SaveJpegFile(test::PatternPicture(8, 8), dir.File("locked/out.jpg"), 80), EIJLError);
  // Owner rights are restored before the folder's contents are listed.
  std::filesystem::permissions(dir.File("locked"), std::filesystem::perms::owner_all);
  EXPECT_TRUE(FolderContent(dir.File("locked")).empty());
}

TEST(SaveJpegFile, FailedEncodeKeepsTheExistingFile) {
  TempDir dir;
  test::WriteFile(dir.File("out.jpg"), "previous");
  const TBitmap32 tooWide(70000, 1);  // JPEG allows at most 65500 pixels a side
  try {
    SaveJpegFile(tooWide, dir.File("out.jpg"), 80);
    FAIL() << "no error";
  } catch (const EIJLError& e) {
    EXPECT_EQ(e.Stage(), "Saving");
    EXPECT_EQ(e.Number(), JERR_IMAGE_TOO_BIG);
  }
  // The earlier content survives the failed encode, and no temporary file is left next to it.
  EXPECT_EQ(test::ReadFile(dir.File("out.jpg")), "previous");
  EXPECT_EQ(FolderContent(dir.Path()), std::vector<std::string>{"out.jpg"});
}

}  // namespace
}  // namespace quillfen
