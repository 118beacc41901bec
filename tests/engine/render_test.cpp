#include "engine/render.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <filesystem>
#include <functional>
#include <mutex>
#include <thread>

#include "base/error.h"
#include "codec/jpeg_codec.h"
#include "engine/file_ops.h"
#include "engine/render_geometry.h"
#include "engine/source_loader.h"
#include "image/row_bands.h"
#include "support/test_front_end.h"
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

std::shared_ptr<const TSourcePicture> Source(TBitmap32 picture) {
  auto source = std::make_shared<TSourcePicture>();
  source->Picture = std::move(picture);
  return source;
}

class RenderJob : public testing::Test {
 protected:
  std::optional<TRenderResult> Run() { return Render(job, worker, control); }
  TRenderJob job;
  TRenderWorker worker;
  TRenderControl control;
};

TEST_F(RenderJob, WithoutASourceNothingIsRendered) {
  EXPECT_FALSE(Run());
  job.Source = Source(TBitmap32());
  EXPECT_FALSE(Run());
}

TEST_F(RenderJob, FixedQualityPreviewShowsTheDecodedJpegAndRemovesTheTemporaryFile) {
  job.Source = Source(Gradient(321, 123));
  std::vector<TRenderStage> stages;
  control.OnStage = [&](TRenderStage stage) { stages.push_back(stage); };
  const auto result = Run();
  ASSERT_TRUE(result);
  EXPECT_EQ(stages, (std::vector<TRenderStage>{TRenderStage::Resize, TRenderStage::Sharpen,
                                               TRenderStage::Decorate, TRenderStage::Encode,
                                               TRenderStage::Decode}));
  EXPECT_EQ(result->QualityText, "90%");
  EXPECT_EQ(result->View.Bitmap.Width(), 321);
  EXPECT_EQ(result->View.Bitmap.Height(), 123);
  EXPECT_EQ(result->Size, static_cast<std::int64_t>(result->Jpeg.size()));
  EXPECT_NE(result->SizeText.find(" KB"), std::string::npos);
  EXPECT_FALSE(std::filesystem::exists(worker.TempFileName()));
  TBitmap32 decoded;
  DecodeJpegBytes(decoded, result->Jpeg, "x");
  EXPECT_TRUE(decoded.SamePixels(result->View.Bitmap));
}

// A batch writes the bytes and never looks at the view: it skips the decode back, and gets the
// same file and the same sizes as a render that decodes.
TEST_F(RenderJob, ARenderWithoutItsViewWritesTheSameBytesAndSkipsTheDecode) {
  job.Source = Source(Gradient(640, 480));
  job.Preview = false;
  job.Recipe.Resize = true;
  job.Recipe.ResizeWidth = 300;
  job.Recipe.Reduce = true;
  job.Recipe.ReduceToKB = 8;
  const auto decoded = Run();
  ASSERT_TRUE(decoded);
  std::filesystem::remove(worker.TempFileName());  // the final render's scratch file
  job.DecodeView = false;
  std::vector<TRenderStage> stages;
  control.OnStage = [&](TRenderStage stage) { stages.push_back(stage); };
  const auto written = Run();
  ASSERT_TRUE(written);
  EXPECT_EQ(stages.back(), TRenderStage::Encode);
  EXPECT_EQ(written->Jpeg, decoded->Jpeg);
  EXPECT_EQ(written->Quality, decoded->Quality);
  EXPECT_EQ(written->View.Bitmap.Width(), decoded->View.Bitmap.Width());
  EXPECT_EQ(written->View.Bitmap.Height(), decoded->View.Bitmap.Height());
  EXPECT_FALSE(std::filesystem::exists(worker.TempFileName()));
}

// The preview keeps its resampled canvas between renders of one source: each render must
// still give what a fresh worker gives, also after changes that move or resize the picture.
TEST_F(RenderJob, PreviewAfterARecipeChangeMatchesAFreshRender) {
  job.Source = Source(Gradient(700, 500));
  job.Recipe.Resize = true;
  job.Recipe.ResizeWidth = job.Recipe.ResizeHeight = 300;
  job.Frame.Inside = false;
  const auto change = [](TRenderJob& j, int step) {
    switch (step) {
      case 0:
        j.Recipe.Sharpen = 120;
        break;
      case 1:
        j.Recipe.JPGQual = 40;
        break;
      case 2:
        j.Recipe.Frame = true;
        break;  // outside: the picture moves in a larger canvas
      case 3:
        j.Recipe.ResizeWidth = 200;
        break;
      case 4:
        j.Source = Source(Gradient(500, 700));
        break;
      case 5:
        j.Recipe.Resize = false;  // the picture keeps its size: a plain copy, not kept
        break;
      case 6:
        j.Recipe.Resize = true;
        break;
    }
  };
  ASSERT_TRUE(Run());
  for (int step = 0; step < 7; ++step) {
    change(job, step);
    const auto kept = Run();
    TRenderWorker fresh;
    const auto expected = Render(job, fresh, control);
    ASSERT_TRUE(kept && expected);
    EXPECT_EQ(kept->Jpeg, expected->Jpeg) << "after change " << step;
  }
}

TEST_F(RenderJob, FinalModeLeavesTheJpegInTheTemporaryFile) {
  job.Source = Source(Gradient(64, 48));
  job.Recipe.JPGQual = 70;
  job.Preview = false;
  const auto result = Run();
  ASSERT_TRUE(result);
  const std::string written = test::ReadFile(worker.TempFileName());
  EXPECT_EQ(written, std::string(result->Jpeg.begin(), result->Jpeg.end()));
  EXPECT_EQ(result->QualityText, "70%");
}

TEST_F(RenderJob, SearchOnARealPhotoFindsTheHighestQualityThatFits) {
  TBitmap32 photo;
  LoadJpegFile(photo, test::TestData("photos/mei_Nexus_4.jpg"));
  job.Source = Source(std::move(photo));
  job.Preview = false;
  job.Recipe.Resize = true;
  job.Recipe.ResizeWidth = 800;
  job.Recipe.ResizeHeight = 800;
  job.Recipe.Reduce = true;
  job.Recipe.ReduceToKB = 60;
  for (const bool internal : {false, true}) {
    job.Recipe.InternalJPG = internal;
    std::vector<int> tried;
    control.OnEncode = [&](int q, std::size_t) { tried.push_back(q); };
    const auto result = Run();
    ASSERT_TRUE(result);
    const int q = result->Quality;
    ASSERT_GT(q, 10);
    ASSERT_LT(q, 99);
    EXPECT_EQ(tried.back(), q);
    EXPECT_EQ(tried.front(), 95);
    EXPECT_LE(result->Jpeg.size(), 60u * 1024);
    EXPECT_EQ(test::ReadFile(worker.TempFileName()).size(), result->Jpeg.size());
    // One quality higher would not fit: encode the same canvas at q + 1.
    TRenderJob again = job;
    again.Recipe.Reduce = false;
    again.Recipe.JPGQual = q + 1;
    TRenderControl quiet;
    const auto higher = Render(again, worker, quiet);
    ASSERT_TRUE(higher);
    EXPECT_GT(higher->Jpeg.size(), 60u * 1024) << "quality " << q + 1 << " also fits";
    EXPECT_EQ(result->View.Bitmap.Width(), 600);
    EXPECT_EQ(result->View.Bitmap.Height(), 800);
  }
}

// Cancels from another thread once the render begins a stage (or has made a given encode of
// the search) and counts what the render still does after that.
TEST_F(RenderJob, ACancelFromAnotherThreadEndsTheRenderWithinOneStepWithoutAResult) {
  TBitmap32 photo;
  LoadJpegFile(photo, test::TestData("photos/mei_Nexus_4.jpg"));
  job.Source = Source(std::move(photo));
  job.Preview = false;
  job.Recipe.Resize = true;
  job.Recipe.ResizeWidth = job.Recipe.ResizeHeight = 1600;
  job.Recipe.Reduce = true;
  job.Recipe.ReduceToKB = 1;  // steps all the way down to 10
  struct TCase {
    std::optional<TRenderStage> Stage;
    int Encode;  // cancel after this encode when Stage is empty
    int StagesAfter, EncodesAfter;
  };
  for (const TCase& c : {TCase{TRenderStage::Sharpen, 0, 0, 0},
                         TCase{TRenderStage::Encode, 0, 0, 1}, TCase{std::nullopt, 3, 0, 0}}) {
    std::mutex lock;
    std::condition_variable signal;
    bool reached = false, cancelled = false;
    int stagesAfter = 0, encodesAfter = 0, encodes = 0;
    // The render waits at the point until the other thread has cancelled it, so what runs
    // after the cancel is exactly what the render does before it looks at the flag again.
    auto point = [&](bool here, int& counter) {
      std::unique_lock guard(lock);
      if (cancelled) ++counter;
      if (!here || reached) return;
      reached = true;
      signal.notify_all();
      signal.wait(guard, [&] { return cancelled; });
    };
    TRenderControl fresh;
    fresh.OnStage = [&](TRenderStage stage) { point(c.Stage == stage, stagesAfter); };
    fresh.OnEncode = [&](int, std::size_t) {
      point(!c.Stage && ++encodes == c.Encode, encodesAfter);
    };
    std::thread canceller([&] {
      std::unique_lock guard(lock);
      signal.wait(guard, [&] { return reached; });
      fresh.Cancel();
      cancelled = true;
      signal.notify_all();
    });
    const auto result = Render(job, worker, fresh);
    canceller.join();
    EXPECT_FALSE(result);
    EXPECT_TRUE(fresh.Cancelled());
    EXPECT_EQ(stagesAfter, c.StagesAfter);
    EXPECT_EQ(encodesAfter, c.EncodesAfter);
  }
}

// A final render of `path` loaded as the loader does, with `recipe`.
TRenderResult RenderFile(const std::string& path, const TRenderSettings& recipe) {
  test::NoQuestions front;
  TRenderJob job;
  job.Source = std::make_shared<const TSourcePicture>(LoadSource(path, job.Messages, front));
  job.Recipe = recipe;
  job.Preview = false;
  TRenderWorker worker;
  TRenderControl control;
  return Render(job, worker, control).value();
}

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
    TRenderSettings recipe;
    recipe.Resize = true;
    recipe.ResizeWidth = 800;
    recipe.ResizeHeight = 600;
    recipe.Exif = exif;
    const TRenderResult result = RenderFile(source, recipe);
    const std::string out = dir.File(exif ? "with.jpg" : "without.jpg");
    WriteFileAtomically(out, result.Jpeg);
    EXPECT_EQ(result.View.Bitmap.Width(), 800);
    EXPECT_EQ(result.View.Bitmap.Height(), 533);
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
  TRenderSettings recipe;
  recipe.Resize = true;
  recipe.ResizeWidth = 64;
  const std::string nikon = test::TestData("exif/Nikon_D70.jpg");
  const TRenderResult result = RenderFile(nikon, recipe);
  const std::string out = dir.File("d70.jpg");
  WriteFileAtomically(out, result.Jpeg);
  EXPECT_EQ(ExifTag(out, "Model"), "NIKON D70");
  EXPECT_EQ(ExifTag(out, "ExifImageWidth"), "64");
  EXPECT_EQ(ExifTag(out, "ExifImageHeight"), std::to_string(result.View.Bitmap.Height()));
}

// The preview keeps its canvas, the canvas sharpened and the encoder of that picture with
// the sizes it learnt. After every change the render must give what a fresh worker gives:
// changes it keeps through (limit, decorations), changes that must make the picture or the
// encoder again (sharpen, EXIF, thumbnail, codec), and a source loaded again.
TEST(RenderKeptPreview, EveryRenderMatchesAFreshWorkerAsTheRecipeChanges) {
  const std::string path = test::TestData("exif/Nikon_D70.jpg");
  test::NoQuestions front;
  TRenderJob job;
  const auto load = [&] {
    return std::make_shared<const TSourcePicture>(LoadSource(path, job.Messages, front));
  };
  job.Source = load();
  job.Recipe.Resize = true;
  job.Recipe.ResizeWidth = job.Recipe.ResizeHeight = 400;
  job.Recipe.Reduce = true;
  job.Recipe.ReduceToKB = 30;
  job.Recipe.Sharpen = 100;
  job.Frame.Blur = true;
  job.Text.Settings.Text = "Quillfen";
  const std::function<void(TRenderJob&)> changes[] = {
      [](TRenderJob& j) { j.Recipe.ReduceToKB = 18; },
      [](TRenderJob& j) { j.Recipe.Reduce = false; },
      [](TRenderJob& j) { j.Recipe.Reduce = true; },
      [](TRenderJob& j) { j.Recipe.Frame = true; },
      [](TRenderJob& j) { j.Recipe.Text = true; },
      [](TRenderJob& j) { j.Frame.BlurValue = 8; },
      [](TRenderJob& j) { j.Recipe.Sharpen = 40; },
      [](TRenderJob& j) { j.Recipe.Sharpen = 0; },
      [](TRenderJob& j) { j.Recipe.Exif = false; },
      [](TRenderJob& j) { j.Recipe.Exif = true; },
      [](TRenderJob& j) { j.Recipe.DropThumbnail = true; },
      [](TRenderJob& j) { j.Recipe.Metadata = TMetadataMode::Essential; },
      [](TRenderJob& j) { j.Recipe.Metadata = TMetadataMode::None; },
      [](TRenderJob& j) { j.Recipe.Metadata = TMetadataMode::All; },
      [](TRenderJob& j) { j.Recipe.InternalJPG = true; },
      [](TRenderJob& j) { j.Recipe.ReduceToKB = 25; },
      [&load](TRenderJob& j) { j.Source = load(); },
      [](TRenderJob& j) { j.Recipe.ResizeWidth = 300; },
  };
  // The kept renders run on one thread and on two (the decorations then beside the
  // encode); the fresh ones on one.
  const TRenderJob first = job;
  for (const int threads : {1, 2}) {
    job = first;
    TRenderWorker worker;
    TRenderControl control;
    SetPictureThreads(threads);
    ASSERT_TRUE(Render(job, worker, control));
    int step = 0;
    for (const auto& change : changes) {
      change(job);
      SetPictureThreads(threads);
      const auto kept = Render(job, worker, control);
      SetPictureThreads(1);
      TRenderWorker fresh;
      const auto expected = Render(job, fresh, control);
      ASSERT_TRUE(kept && expected);
      const std::string where =
          std::to_string(threads) + " threads, change " + std::to_string(step++);
      EXPECT_EQ(kept->Jpeg, expected->Jpeg) << where;
      EXPECT_EQ(kept->Quality, expected->Quality) << where;
      EXPECT_EQ(kept->ExifKept, expected->ExifKept) << where;
      EXPECT_EQ(kept->View.Layers.Count(), expected->View.Layers.Count()) << where;
      EXPECT_TRUE(MergeLayers(kept->View).SamePixels(MergeLayers(expected->View))) << where;
    }
  }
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
  TRenderJob job;
  job.Source = Source(source);
  job.Recipe.Frame = true;
  job.Recipe.Text = true;
  job.Recipe.Sharpen = 150;
  job.Recipe.JPGQual = 100;
  job.Frame.Blur = true;
  job.Text.Settings.Text = "Quillfen";
  TRenderWorker worker;
  TRenderControl control;
  const auto preview = Render(job, worker, control);
  ASSERT_TRUE(preview);
  EXPECT_EQ(preview->View.Layers.Count(), 3u);
  job.Preview = false;
  const auto final = Render(job, worker, control);
  ASSERT_TRUE(final);
  EXPECT_EQ(final->View.Layers.Count(), 0u);
  // Both pictures went through JPEG at quality 100, once below the layers and once with
  // them merged in, so they agree up to the codec's rounding.
  const TBitmap32 merged = MergeLayers(preview->View);
  ASSERT_EQ(merged.Width(), final->View.Bitmap.Width());
  ASSERT_EQ(merged.Height(), final->View.Bitmap.Height());
  double total = 0;
  for (std::size_t i = 0; i < merged.PixelCount(); ++i)
    for (int shift = 0; shift < 24; shift += 8)
      total += std::abs(static_cast<int>((merged.Bits()[i] >> shift) & 0xFF) -
                        static_cast<int>((final->View.Bitmap.Bits()[i] >> shift) & 0xFF));
  EXPECT_LT(total / (merged.PixelCount() * 3.0), 2.0);
  // The text makes a difference: without it the final picture is another one.
  job.Recipe.Text = false;
  const auto plain = Render(job, worker, control);
  ASSERT_TRUE(plain);
  EXPECT_FALSE(plain->View.Bitmap.SamePixels(final->View.Bitmap));
}

}  // namespace
}  // namespace quillfen
