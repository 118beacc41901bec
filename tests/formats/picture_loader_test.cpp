// Choosing the decoder by extension, the unknown-extension error, missing files, decoding
// from memory and the guard against pictures announcing too many pixels.
#include "formats/picture_loader.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "codec/jpeg_codec.h"
#include "formats/decoder.h"
#include "support/test_support.h"

namespace quillfen {
namespace {

// PictureExtension takes the text from the last dot of the last path component and upper-cases it,
// dot included. So "archive.tar.gz" gives ".GZ", and the dot in the directory "a.b/" does not
// count, which is why "noextension" gives an empty string.
TEST(PictureExtension, IsTheUpperCaseTailOfTheFileName) {
  EXPECT_EQ(PictureExtension("/photos/holiday.Jpeg"), ".JPEG");
  EXPECT_EQ(PictureExtension("a.b/c.tiff"), ".TIFF");
  EXPECT_EQ(PictureExtension("a.b/noextension"), "");
  EXPECT_EQ(PictureExtension("archive.tar.gz"), ".GZ");
}

// Case is ignored, but otherwise the lookup must match exactly. ".avif" joins ".heic", ".heif" and
// ".hif" as Heif, and PhotoDeluxe's ".pdd" counts as Psd.
TEST(PictureFormatOfExtension, KnowsEveryExtensionInAnyCase) {
  const std::pair<const char*, TPictureFormat> known[] = {
      {".jpg", TPictureFormat::Jpeg},  {".JPEG", TPictureFormat::Jpeg},
      {".Jpe", TPictureFormat::Jpeg},  {".jfif", TPictureFormat::Jpeg},
      {".BMP", TPictureFormat::Bmp},   {".Png", TPictureFormat::Png},
      {".TIF", TPictureFormat::Tiff},  {".tiff", TPictureFormat::Tiff},
      {".psd", TPictureFormat::Psd},   {".PDD", TPictureFormat::Psd},
      {".Psp", TPictureFormat::Psp},   {".PspImage", TPictureFormat::Psp},
      {".heic", TPictureFormat::Heif}, {".HEIF", TPictureFormat::Heif},
      {".Hif", TPictureFormat::Heif},  {".avif", TPictureFormat::Heif},
      {".WebP", TPictureFormat::Webp}, {".jxl", TPictureFormat::Jxl},
  };
  for (const auto& [extension, format] : known)
    EXPECT_EQ(PictureFormatOfExtension(extension), format) << extension;
  // Each of these must give nullopt: a longer extension (".avifs"), the empty string, a bare dot,
  // a name without its dot ("PNG") and one with a trailing space (".PNG ").
  for (const char* other : {".GIF", ".avifs", "", ".", "PNG", ".PNG "})
    EXPECT_EQ(PictureFormatOfExtension(other), std::nullopt) << other;
}

// Copies a shared test image under another name into `dir`.
std::string CopyAs(const test::TempDir& dir, const std::string& source, const std::string& name) {
  const std::string path = dir.File(name);
  // With default options, std::filesystem::copy_file throws if the target already exists, so each
  // name may be used only once per TempDir.
  std::filesystem::copy_file(test::TestData(source), path);
  return path;
}

// The copies differ from the reference only in name. Matching pixels therefore show that the case
// of the extension does not change which decoder is picked.
TEST(LoadPicture, ChoosesTheDecoderByExtensionWithoutRegardToCase) {
  test::TempDir dir;
  TBitmap32 expected;
  LoadPicture(test::TestData("png/basn6a08.png"), expected);
  for (const char* name : {"a.Png", "b.PNG", "c.png"}) {
    TBitmap32 picture;
    LoadPicture(CopyAs(dir, "png/basn6a08.png", name), picture);
    EXPECT_TRUE(picture.SamePixels(expected)) << name;
  }
  TBitmap32 tiff;
  LoadPicture(CopyAs(dir, "tiff/pillow_hopper.tif", "B.TIFF"), tiff);
  EXPECT_EQ(tiff.Width(), 128);
  // PhotoDeluxe's .pdd is the Photoshop format.
  TBitmap32 psd, pdd;
  LoadPicture(test::TestData("psd/devil_rgb24.psd"), psd);
  LoadPicture(CopyAs(dir, "psd/devil_rgb24.psd", "picture.Pdd"), pdd);
  EXPECT_TRUE(pdd.SamePixels(psd));
}

TEST(LoadPicture, NamesAnUnknownExtensionAndLoadsNothing) {
  test::TempDir dir;
  const std::string path = CopyAs(dir, "png/basn6a08.png", "scan.gif");
  // The target is pre-filled with a known colour so the check after the error can prove the failed
  // load left it untouched.
  TBitmap32 target(2, 2, Color32(9, 9, 9));
  try {
    LoadPicture(path, target);
    ADD_FAILURE() << "no error";
  } catch (const EUnknownPictureType& error) {
    EXPECT_EQ(error.Extension(), ".GIF");
  }
  EXPECT_TRUE(target.SamePixels(TBitmap32(2, 2, Color32(9, 9, 9))));
  // "no_extension" was never created, yet the error is still EUnknownPictureType rather than a
  // missing-file error. So the extension is judged before the file is opened.
  EXPECT_THROW(LoadPicture(dir.File("no_extension"), target), EUnknownPictureType);
}

TEST(LoadPicture, AMissingFileIsAnErrorNamingIt) {
  test::TempDir dir;
  // The extension is valid, so any failure must come from the file being absent. The spaces in the
  // name are checked to appear verbatim in the message.
  const std::string path = dir.File("deleted after listing.png");
  TBitmap32 target(1, 1, Color32(1, 2, 3));
  try {
    LoadPicture(path, target);
    ADD_FAILURE() << "no error";
  } catch (const EUnknownPictureType&) {
    ADD_FAILURE() << "wrong kind of error";
  } catch (const Error& error) {
    EXPECT_NE(std::string(error.what()).find(path), std::string::npos) << error.what();
  }
  EXPECT_TRUE(target.SamePixels(TBitmap32(1, 1, Color32(1, 2, 3))));
}

TEST(LoadPicture, AFileOfAnotherFormatIsAnError) {
  test::TempDir dir;
  TBitmap32 target;
  // Each copy carries a known extension but the content of another format, so the decoder picked
  // by name is handed bytes it cannot parse. The bitmap must still be empty after all four
  // failures.
  const std::string files[] = {CopyAs(dir, "png/basn6a08.png", "not_really.bmp"),
                               CopyAs(dir, "bmp/g/rgb24.bmp", "not_really.psd"),
                               CopyAs(dir, "psd/devil_rgb24.psd", "not_really.tif"),
                               CopyAs(dir, "tiff/pillow_hopper.tif", "not_really.psp")};
  for (const std::string& file : files) EXPECT_THROW(LoadPicture(file, target), Error) << file;
  EXPECT_TRUE(target.Empty());
}

TEST(DecodePicture, DecodesFromMemoryLikeFromAFile) {
  // The whole file is read into memory and passed with its format named explicitly, so no
  // extension is involved. The result must equal the decode from the file path and must not be
  // empty.
  const std::string bytes = test::ReadFile(test::TestData("bmp/g/pal4rle.bmp"));
  TBitmap32 fromMemory, fromFile;
  DecodePicture(TPictureFormat::Bmp, TPictureBytes(bytes.begin(), bytes.end()), "pal4rle",
                fromMemory);
  LoadPicture(test::TestData("bmp/g/pal4rle.bmp"), fromFile);
  EXPECT_TRUE(fromMemory.SamePixels(fromFile));
  EXPECT_FALSE(fromMemory.Empty());
}

// Every decoder refuses a picture above the configured limit before decoding it.
class PixelLimitTest : public testing::TestWithParam<const char*> {};

TEST_P(PixelLimitTest, RefusesMorePixelsThanTheLimit) {
  const std::string path = test::TestData(GetParam());
  TBitmap32 full;
  LoadPicture(path, full);
  // The product is taken in 64 bits so that large dimensions cannot overflow int before being
  // compared with the limit.
  const std::int64_t pixels = std::int64_t{full.Width()} * full.Height();
  TBitmap32 target;
  LoadPicture(path, target, TDecodeOptions{pixels});  // exactly at the limit: fine
  try {
    LoadPicture(path, target, TDecodeOptions{pixels - 1});
    ADD_FAILURE() << "no error";
  } catch (const Error& error) {
    EXPECT_NE(std::string(error.what()).find("too large"), std::string::npos) << error.what();
  }
}

// There is one sample each for the BMP, PNG, TIFF, PSD and PSP decoders; JPEG has its own guard
// tests further down.
INSTANTIATE_TEST_SUITE_P(EveryDecoder, PixelLimitTest,
                         testing::Values("bmp/g/rgb24.bmp", "png/basi3p08.png",
                                         "tiff/pillow_tiff_tiled_raw.tif", "psd/devil_cmyk.psd",
                                         "psp/devil_PSP_LZ77.psp"));

TEST(JpegSizeProbe, FindsTheFrameHeaderPastOtherSegments) {
  struct TCase {
    const char* File;
    int Width, Height;
  };
  // Thirty segments before the frame; a progressive frame; a frame before the tables.
  for (const TCase& c :
       {TCase{"exif/ExifTool.jpg", 8, 8}, TCase{"exif/32-lens_data.jpeg", 200, 133},
        TCase{"exif/devil_grey.jpg", 79, 79}}) {
    const std::string bytes = test::ReadFile(test::TestData(c.File));
    // The probe is called directly on the raw bytes with kMaxPixels, so only its walk over the
    // markers is under test and the limit plays no part.
    const formats::TPictureSize size = formats::ProbeJpegSize(
        formats::TByteSpan(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()),
        formats::TDecodeContext{c.File, kMaxPixels});
    EXPECT_EQ(size.Width, c.Width) << c.File;
    EXPECT_EQ(size.Height, c.Height) << c.File;
  }
}

TEST(JpegSizeProbe, GuardsJpegFilesToo) {
  TBitmap32 target;
  try {
    // The limit is one below 1800 × 1200 = 2,160,000 pixels, so any larger picture is refused
    // before anything reaches the target, which stays empty.
    LoadPicture(test::TestData("orientation/Landscape_1.jpg"), target,
                TDecodeOptions{1800 * 1200 - 1});
    ADD_FAILURE() << "no error";
  } catch (const Error& error) {
    EXPECT_NE(std::string(error.what()).find("too large"), std::string::npos) << error.what();
  }
  EXPECT_TRUE(target.Empty());
  // Stray bytes before a marker are skipped as libjpeg skips them, so the probe finds the
  // frame that the decoder then reads.
  const std::string broken = test::TestData("corrupt/pillow_photoshop-200dpi-broken.jpg");
  // The same target, still empty after the refused load, must now receive the 200 × 200 picture.
  LoadPicture(broken, target);
  EXPECT_EQ(target.Width(), 200);
  EXPECT_EQ(target.Height(), 200);
}

TEST(LoadPicture, ReadsJpegUnderEveryExtensionThroughTheInternalDecoder) {
  test::TempDir dir;
  const std::string source = "exif/Canon_40D.jpg";
  const std::string bytes = test::ReadFile(test::TestData(source));
  TBitmap32 expected;
  // DecodeJpegBytes gives the reference without any file name. Each copy below spells the JPEG
  // extension differently, and all must decode to identical pixels.
  DecodeJpegBytes(expected, TJpegBytes(bytes.begin(), bytes.end()), source);
  // An ASSERT is used so the loop does not compare against a reference that failed to decode.
  ASSERT_EQ(expected.Width(), 100);
  for (const char* name : {"holiday.Jpeg", "HOLIDAY.JPG", "scan.jpe", "photo.JFIF"}) {
    TBitmap32 picture;
    LoadPicture(CopyAs(dir, source, name), picture);
    EXPECT_TRUE(picture.SamePixels(expected)) << name;
  }
}

}  // namespace
}  // namespace quillfen
