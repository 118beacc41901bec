#include "engine/render.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "codec/jpeg_codec.h"
#include "engine/source_loader.h"
#include "image/error.h"
#include "support/test_support.h"

namespace quillfen {
namespace {

TBitmap32 Gradient(int w, int h) {
  TBitmap32 image(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      image.SetPixel(x, y,
                     Color32(static_cast<std::uint8_t>(x * 255 / std::max(w - 1, 1)),
                             static_cast<std::uint8_t>(y * 255 / std::max(h - 1, 1)),
                             static_cast<std::uint8_t>((x + y) & 0xFF)));
  return image;
}

TFrameGeometry Margins10(bool outside) {
  return TFrameGeometry{outside, [](int, int) { return TMargins{10, 10, 10, 10}; }};
}

TEST(RenderGeometry, ResizeWithFrameOutsideLeavesRoomForTheMargins) {
  TRenderSettings r;
  r.Resize = true;
  r.ResizeWidth = 800;
  r.ResizeHeight = 600;
  r.Frame = true;
  const TBitmap32 canvas = BuildCanvas(TBitmap32(3000, 2000, 0xFF808080), r, Margins10(true));
  EXPECT_EQ(canvas.Width(), 800);
  EXPECT_EQ(canvas.Height(), 540);
  EXPECT_EQ(canvas.Pixel(9, 9), 0u);             // margin: transparent black
  EXPECT_EQ(canvas.Pixel(10, 10), 0xFF808080u);  // picture from (10, 10), 780 x 520
  EXPECT_EQ(canvas.Pixel(789, 529), 0xFF808080u);
  EXPECT_EQ(canvas.Pixel(790, 530), 0u);
}

TEST(RenderGeometry, NoResizeWithFrameOutsideGrowsTheCanvasByTheMargins) {
  TRenderSettings r;
  r.Frame = true;
  const TBitmap32 source = Gradient(100, 80);
  const TBitmap32 canvas = BuildCanvas(source, r, Margins10(true));
  ASSERT_EQ(canvas.Width(), 120);
  ASSERT_EQ(canvas.Height(), 100);
  EXPECT_EQ(canvas.Pixel(0, 0), 0u);
  EXPECT_EQ(canvas.Pixel(10, 10), source.Pixel(0, 0));
  EXPECT_EQ(canvas.Pixel(109, 89), source.Pixel(99, 79));
}

TEST(RenderGeometry, FrameInsideOrOffAndSmallSourcesKeepThePicture) {
  TRenderSettings r;
  r.Resize = true;
  r.ResizeWidth = 800;
  r.ResizeHeight = 600;
  const TBitmap32 small = Gradient(640, 480);
  EXPECT_TRUE(BuildCanvas(small, r, {}).SamePixels(small));  // never enlarged, copied unchanged
  r.Frame = true;
  EXPECT_TRUE(BuildCanvas(small, r, Margins10(false)).SamePixels(small));
  r.ResizeWidth = 4;
  r.ResizeHeight = 0;  // no box in force
  const TBitmap32 big = Gradient(1000, 700);
  EXPECT_TRUE(BuildCanvas(big, r, Margins10(false)).SamePixels(big));
}

TEST(RenderGeometry, TinyBoxWithFrameOutsideIsAClearResult) {
  TRenderSettings r;
  r.Resize = true;
  r.Frame = true;
  const TBitmap32 source = Gradient(50, 40);
  // Both sizes 0: no box in force, so the picture keeps its size inside the margins.
  const TBitmap32 canvas = BuildCanvas(source, r, Margins10(true));
  EXPECT_EQ(canvas.Width(), 70);
  EXPECT_EQ(canvas.Height(), 60);
  // Margins that fill the whole box: an error, not an empty picture.
  r.ResizeWidth = 20;
  r.ResizeHeight = 600;
  EXPECT_THROW(BuildCanvas(source, r, Margins10(true)), Error);
}

class Render : public testing::Test {
 protected:
  TRenderContext ctx;
};

TEST_F(Render, WithoutASourceNothingHappens) {
  ctx.NewSizeText = "unchanged";
  ctx.RenderImage(true);
  EXPECT_EQ(ctx.NewSizeText, "unchanged");
  EXPECT_TRUE(ctx.View.Bitmap.Empty());
}

TEST_F(Render, FixedQualityPreviewShowsTheDecodedJpegAndRemovesTheTemporaryFile) {
  ctx.FSource = Gradient(321, 123);
  ctx.RenderImage(true);
  EXPECT_EQ(ctx.JpgQualText, "90%");
  EXPECT_EQ(ctx.View.Bitmap.Width(), 321);
  EXPECT_EQ(ctx.View.Bitmap.Height(), 123);
  EXPECT_EQ(ctx.NewSize, static_cast<std::int64_t>(ctx.Jpeg.size()));
  EXPECT_NE(ctx.NewSizeText.find(" KB"), std::string::npos);
  EXPECT_FALSE(std::filesystem::exists(ctx.TempFileName()));
  TBitmap32 decoded;
  DecodeJpegBytes(decoded, ctx.Jpeg, "x");
  EXPECT_TRUE(decoded.SamePixels(ctx.View.Bitmap));
}

TEST_F(Render, FinalModeLeavesTheJpegInTheTemporaryFile) {
  ctx.FSource = Gradient(64, 48);
  ctx.Recipe.JPGQual = 70;
  ctx.RenderImage(false);
  const std::string written = test::ReadFile(ctx.TempFileName());
  EXPECT_EQ(written, std::string(ctx.Jpeg.begin(), ctx.Jpeg.end()));
  EXPECT_EQ(ctx.JpgQualText, "70%");
}

TEST_F(Render, SearchOnARealPhotoFindsTheHighestQualityThatFits) {
  LoadJpegFile(ctx.FSource, test::TestData("photos/mei_Nexus_4.jpg"));
  ctx.Recipe.Resize = true;
  ctx.Recipe.ResizeWidth = 800;
  ctx.Recipe.ResizeHeight = 800;
  ctx.Recipe.Reduce = true;
  ctx.Recipe.ReduceToKB = 60;
  for (const bool internal : {false, true}) {
    ctx.Recipe.InternalJPG = internal;
    ctx.RenderImage(false);
    const int q = ctx.Recipe.JPGQual;
    ASSERT_GT(q, 10);
    ASSERT_LT(q, 99);
    EXPECT_LE(ctx.Jpeg.size(), 60u * 1024);
    EXPECT_EQ(test::ReadFile(ctx.TempFileName()).size(), ctx.Jpeg.size());
    // One quality higher would not fit: encode the same canvas at q + 1.
    TRenderContext again;
    again.FSource = ctx.FSource;
    again.Recipe = ctx.Recipe;
    again.Recipe.Reduce = false;
    again.Recipe.JPGQual = q + 1;
    again.RenderImage(true);
    EXPECT_GT(again.Jpeg.size(), 60u * 1024) << "quality " << q + 1 << " also fits";
    EXPECT_EQ(ctx.View.Bitmap.Width(), 600);
    EXPECT_EQ(ctx.View.Bitmap.Height(), 800);
  }
}

}  // namespace
}  // namespace quillfen

namespace quillfen {
namespace {

class NoQuestions : public TFrontEnd {
 public:
  void ShowMessage(const std::string&) override {}
  bool AskOverwrite(const std::string&, const std::string&) override { return false; }
};

std::string ExifTag(const std::string& file, const std::string& tag) {
  auto r = test::RunCommand("exiftool -s3 -n -" + tag + " " + test::ShellQuote(file));
  while (!r.Output.empty() && (r.Output.back() == '\n' || r.Output.back() == '\r'))
    r.Output.pop_back();
  return r.Output;
}

TEST(RenderWithMetadata, OutputCarriesTheSourcesExifWithTheNewSizeAndUpright) {
  if (!test::HaveProgram("exiftool")) GTEST_SKIP() << "exiftool missing";
  test::TempDir dir;
  const std::string source = test::TestData("orientation/Landscape_6.jpg");
  for (const bool exif : {true, false}) {
    TRenderContext ctx;
    NoQuestions front;
    ctx.Recipe.Resize = true;
    ctx.Recipe.ResizeWidth = 800;
    ctx.Recipe.ResizeHeight = 600;
    ctx.Recipe.Exif = exif;
    LoadSourceImage(ctx, source, front);
    ctx.RenderImage(false);
    const std::string out = dir.File(exif ? "with.jpg" : "without.jpg");
    WriteFileAtomically(out, ctx.Jpeg);
    EXPECT_EQ(ctx.View.Bitmap.Width(), 800);
    EXPECT_EQ(ctx.View.Bitmap.Height(), 533);
    if (exif) {
      EXPECT_EQ(ExifTag(out, "Make"), ExifTag(source, "Make"));
      EXPECT_EQ(ExifTag(out, "DateTimeOriginal"), ExifTag(source, "DateTimeOriginal"));
      EXPECT_EQ(ExifTag(out, "Orientation"), "1");
      // This source has no pixel size in its EXIF block (so none is added); a camera file
      // that has one gets the written size.
      EXPECT_EQ(ExifTag(out, "ExifImageWidth"), "");
    } else {
      EXPECT_EQ(ExifTag(out, "Orientation"), "");
    }
  }
}

TEST(RenderWithMetadata, CameraPixelSizeFollowsTheWrittenPicture) {
  if (!test::HaveProgram("exiftool")) GTEST_SKIP() << "exiftool missing";
  test::TempDir dir;
  TRenderContext ctx;
  NoQuestions front;
  ctx.Recipe.Resize = true;
  ctx.Recipe.ResizeWidth = 64;
  LoadSourceImage(ctx, test::TestData("exif/Nikon_D70.jpg"), front);
  ctx.RenderImage(false);
  const std::string out = dir.File("d70.jpg");
  WriteFileAtomically(out, ctx.Jpeg);
  EXPECT_EQ(ExifTag(out, "Model"), "NIKON D70");
  EXPECT_EQ(ExifTag(out, "ExifImageWidth"), "64");
  EXPECT_EQ(ExifTag(out, "ExifImageHeight"), std::to_string(ctx.View.Bitmap.Height()));
}

TEST(RenderDecorations, PreviewLayersGiveWhatTheFinalRenderMerges) {
  const TBitmap32 source = [] {
    TBitmap32 s(240, 160);
    for (int y = 0; y < 160; ++y)
      for (int x = 0; x < 240; ++x)
        s.SetPixel(
            x, y, Color32(static_cast<std::uint8_t>(x), static_cast<std::uint8_t>(y * 3 / 2), 128));
    return s;
  }();
  auto setUp = [&](TRenderContext& ctx) {
    ctx.FSource = source;
    ctx.Recipe.Frame = true;
    ctx.Recipe.Text = true;
    ctx.Recipe.Sharpen = 150;
    ctx.Recipe.JPGQual = 100;
    ctx.FrameSettings.Blur = true;
    ctx.TextOptions.Settings.Text = "Quillfen";
  };
  TRenderContext preview, final;
  setUp(preview);
  setUp(final);
  preview.RenderImage(true);
  preview.RenderImage(true);  // a second preview reuses the layers
  EXPECT_EQ(preview.View.Layers.Count(), 3u);
  final.RenderImage(false);
  EXPECT_EQ(final.View.Layers.Count(), 0u);
  // Both pictures went through JPEG at quality 100, once below the layers and once with
  // them merged in, so they agree up to the codec's rounding.
  const TBitmap32 merged = MergeLayers(preview.View);
  ASSERT_EQ(merged.Width(), final.View.Bitmap.Width());
  ASSERT_EQ(merged.Height(), final.View.Bitmap.Height());
  double total = 0;
  for (std::size_t i = 0; i < merged.PixelCount(); ++i)
    for (int shift = 0; shift < 24; shift += 8)
      total += std::abs(static_cast<int>((merged.Bits()[i] >> shift) & 0xFF) -
                        static_cast<int>((final.View.Bitmap.Bits()[i] >> shift) & 0xFF));
  EXPECT_LT(total / (merged.PixelCount() * 3.0), 2.0);
  // The text makes a difference: without it the final picture is another one.
  TRenderContext plain;
  setUp(plain);
  plain.Recipe.Text = false;
  plain.RenderImage(false);
  EXPECT_FALSE(plain.View.Bitmap.SamePixels(final.View.Bitmap));
}

}  // namespace
}  // namespace quillfen
