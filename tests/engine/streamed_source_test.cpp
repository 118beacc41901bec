// A source left for the render to decode (a batch's source, rendered once) streams its rows
// into the canvas: the same canvas, profile and file as a source decoded whole, or the whole
// decode where streaming does not apply.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include "base/error.h"
#include "codec/exif_orientation.h"
#include "engine/render.h"
#include "engine/source_loader.h"
#include "engine/streamed_canvas.h"
#include "image/row_bands.h"
#include "support/hostile_pictures.h"
#include "support/test_front_end.h"
#include "support/test_support.h"

namespace quillfen {
namespace {

TSourcePicture Load(const std::string& path, const TRenderSettings& recipe, TSourceUse use) {
  test::NoMessagesExpected front;
  return LoadSource(path, TMessageTable(), front, recipe, use);
}

TRenderSettings Resized(int width, int height) {
  TRenderSettings recipe;
  recipe.Resize = true;
  recipe.ResizeWidth = width;
  recipe.ResizeHeight = height;
  return recipe;
}

// The Error message `work` throws, or "no error".
template <typename TWork>
std::string Failure(const TWork& work) {
  try {
    work();
  } catch (const Error& e) {
    return e.what();
  }
  return "no error";
}

// The final render's file of `source` with `recipe`.
TJpegBytes Rendered(const TSourcePicture& source, const TRenderSettings& recipe,
                    bool preview = false) {
  TRenderJob job;
  job.Source = std::make_shared<const TSourcePicture>(source);
  job.Recipe = recipe;
  job.Preview = preview;
  job.DecodeView = false;
  TRenderWorker worker;
  TRenderControl control;
  const std::optional<TRenderResult> result = Render(job, worker, control);
  return result ? result->Jpeg : TJpegBytes{};
}

// Every EXIF orientation (only 3, 6 and 8 turn the picture), reducing and enlarging, odd
// sizes, and a frame's margins outside the picture: the streamed canvas is the canvas of the
// upright picture, byte for byte.
TEST(StreamedSource, EveryOrientationStreamsIntoTheCanvasOfTheUprightPicture) {
  std::vector<std::string> files;
  for (int o = 1; o <= 8; ++o) {
    files.push_back(test::TestData("orientation/Landscape_" + std::to_string(o) + ".jpg"));
    files.push_back(test::TestData("orientation/Portrait_" + std::to_string(o) + ".jpg"));
    if (o > 1)  // 128 x 128: enlarged
      files.push_back(
          test::TestData("orientation/pillow_hopper_orientation_" + std::to_string(o) + ".jpg"));
  }
  const TFrameGeometry noFrame;
  const TFrameGeometry margins{true, [](int, int) { return TMargins{5, 9, 3, 7}; }};
  for (const std::string& file : files) {
    const TRenderSettings recipe = Resized(301, 203);
    const TSourcePicture kept = Load(file, recipe, TSourceUse::Kept);
    const TSourcePicture streamed = Load(file, recipe, TSourceUse::RenderedOnce);
    ASSERT_TRUE(streamed.Streamed) << file;
    EXPECT_TRUE(streamed.Picture.Empty()) << file;
    EXPECT_TRUE(streamed.Size() == kept.Size()) << file;
    EXPECT_EQ(ExifOrientationToApply(streamed.Exif), ExifOrientationToApply(kept.Exif)) << file;
    TRenderSettings framed = Resized(997, 1001);
    framed.Frame = true;
    for (const auto& [r, frame] : {std::pair{recipe, noFrame}, {framed, margins}}) {
      const TBitmap32 expected = BuildCanvas(kept.Picture, r, frame);
      ASSERT_FALSE(expected.Empty());
      EXPECT_TRUE(BuildStreamedCanvas(*streamed.Streamed, file, r, frame).SamePixels(expected))
          << file << " into " << r.ResizeWidth << "x" << r.ResizeHeight;
      // Smart fit's smaller sizes, decoded again for each.
      for (const int longSide : {150, 77}) {
        const TBitmap32 shrunk = BuildCanvasAt(kept.Picture, r, frame, longSide);
        EXPECT_TRUE(
            BuildStreamedCanvasAt(*streamed.Streamed, file, r, frame, longSide).SamePixels(shrunk))
            << file << " at " << longSide;
      }
    }
  }
}

// Where the render needs the whole picture, or the decoder's rows are not final, the loader
// decodes it whole as for a kept source.
TEST(StreamedSource, WholePictureWhereStreamingDoesNotApply) {
  const std::string cmyk = test::TestData("modern/icc/prism_pizza-cmyk8-usswop.jpg");
  const std::string photo = test::TestData("orientation/Landscape_6.jpg");
  TRenderSettings internal = Resized(300, 300), unresized = Resized(300, 300);
  internal.InternalJPG = true;
  unresized.Resize = false;
  const struct {
    const char* Why;
    std::string File;
    TRenderSettings Recipe;
    int Threads;
  } cases[] = {{"internal codec", photo, internal, 1},
               {"no resize", photo, unresized, 1},
               {"two picture threads", photo, Resized(300, 300), 2},
               {"CMYK", cmyk, Resized(300, 300), 1}};
  for (const auto& c : cases) {
    SetPictureThreads(c.Threads);
    const TSourcePicture whole = Load(c.File, c.Recipe, TSourceUse::RenderedOnce);
    SetPictureThreads(1);
    EXPECT_FALSE(whole.Streamed) << c.Why;
    EXPECT_TRUE(whole.Picture.SamePixels(Load(c.File, c.Recipe, TSourceUse::Kept).Picture))
        << c.Why;
  }
}

// The colour profile: streamed where the pixels stay as decoded (the profile kept or
// dropped), decoded whole where they are converted to sRGB; the same file either way.
TEST(StreamedSource, ColourProfilesGiveTheFileOfTheWholeDecode) {
  const std::string adobe = test::TestData("modern/icc/prism_pizza-rgb8-adobergb.jpg");
  const std::string cmykProfile =
      test::TestData("modern/icc/twelvemonkeys_cco-illegalargument-rgb-coated-fogra27.jpg");
  const struct {
    std::string File;
    TColourMode Mode;
    bool Streams;
  } cases[] = {{adobe, TColourMode::Srgb, false},
               {adobe, TColourMode::Keep, true},
               {adobe, TColourMode::Drop, true},
               {cmykProfile, TColourMode::Srgb, true},
               {cmykProfile, TColourMode::Keep, true},
               {test::TestData("exif/devil_grey.jpg"), TColourMode::Srgb, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.File + " mode " + std::to_string(static_cast<int>(c.Mode)));
    TRenderSettings recipe = Resized(250, 250);
    recipe.Colours = c.Mode;
    const TSourcePicture kept = Load(c.File, recipe, TSourceUse::Kept);
    const TSourcePicture once = Load(c.File, recipe, TSourceUse::RenderedOnce);
    EXPECT_EQ(static_cast<bool>(once.Streamed), c.Streams);
    EXPECT_EQ(once.ColourProfile, kept.ColourProfile);
    const TJpegBytes expected = Rendered(kept, recipe);
    ASSERT_FALSE(expected.empty());
    EXPECT_TRUE(Rendered(once, recipe) == expected);
  }
}

// A preview handed a streamed source decodes it whole and renders as usual; smart fit
// streams it where it fits unshrunk and decodes it itself where it shrinks: the same files.
TEST(StreamedSource, PreviewAndSmartFitGiveTheFilesOfTheWholePicture) {
  const std::string file = test::TestData("orientation/Portrait_8.jpg");
  const TRenderSettings recipe = Resized(400, 400);
  const TSourcePicture kept = Load(file, recipe, TSourceUse::Kept);
  const TSourcePicture once = Load(file, recipe, TSourceUse::RenderedOnce);
  ASSERT_TRUE(once.Streamed);
  TRenderSettings smartFit = recipe;
  smartFit.SmartFit = smartFit.Reduce = true;
  EXPECT_TRUE(Rendered(once, recipe, true) == Rendered(kept, recipe, true));
  for (const int kb : {15, 200}) {  // shrunk, and fitting as the recipe sizes it
    smartFit.ReduceToKB = kb;
    const TJpegBytes fitted = Rendered(kept, smartFit);
    ASSERT_FALSE(fitted.empty());
    EXPECT_TRUE(Rendered(once, smartFit) == fitted) << kb << " KB";
  }
}

// A file damaged after its header loads (only the header is read), and its render fails
// with the error of the whole decode; a header above the pixel limit is refused at once.
TEST(StreamedSource, DamagedOrOversizedFilesFailAsTheWholeDecodeDoes) {
  test::TempDir dir;
  const std::string photo = test::ReadFile(test::TestData("orientation/Landscape_3.jpg"));
  test::WriteFile(dir.File("cut.jpg"), photo.substr(0, photo.size() * 2 / 3));
  const TRenderSettings recipe = Resized(300, 300);
  const std::string whole = Failure([&] { Load(dir.File("cut.jpg"), recipe, TSourceUse::Kept); });
  ASSERT_NE(whole, "no error");
  const TSourcePicture once = Load(dir.File("cut.jpg"), recipe, TSourceUse::RenderedOnce);
  ASSERT_TRUE(once.Streamed);
  EXPECT_EQ(Failure([&] { Rendered(once, recipe); }), whole);

  TRenderSettings small = recipe;
  small.MaxMegapixels = 1;  // the photo has 2.16 million pixels
  const std::string limit = Failure(
      [&] { Load(test::TestData("orientation/Landscape_3.jpg"), small, TSourceUse::Kept); });
  EXPECT_NE(limit.find("1800 x 1200"), std::string::npos) << limit;
  EXPECT_EQ(Failure([&] {
              Load(test::TestData("orientation/Landscape_3.jpg"), small, TSourceUse::RenderedOnce);
            }),
            limit);
}

// A PNG without interlacing streams too: every colour type and depth, transparency laid over
// the background row by row, reducing and enlarging, with a frame's margins: the canvas and
// the file of the whole decode. An interlaced PNG is decoded whole.
TEST(StreamedSource, PngRowsStreamIntoTheCanvasOfTheWholePicture) {
  const TFrameGeometry noFrame;
  const TFrameGeometry margins{true, [](int, int) { return TMargins{5, 9, 3, 7}; }};
  for (const char* name : {"basn0g01.png", "basn0g16.png", "basn2c16.png", "basn3p04.png",
                           "basn4a08.png", "basn6a16.png", "tbrn2c08.png"}) {
    const std::string file = test::TestData(std::string("png/") + name);
    TRenderSettings recipe = Resized(21, 45);
    recipe.Background = Color32(30, 160, 90);
    const TSourcePicture kept = Load(file, recipe, TSourceUse::Kept);
    const TSourcePicture streamed = Load(file, recipe, TSourceUse::RenderedOnce);
    ASSERT_TRUE(streamed.Streamed) << file;
    EXPECT_TRUE(streamed.Picture.Empty()) << file;
    EXPECT_TRUE(streamed.Size() == kept.Size()) << file;
    TRenderSettings framed = Resized(97, 101);
    framed.Background = recipe.Background;
    framed.Frame = true;
    for (const auto& [r, frame] : {std::pair{recipe, noFrame}, {framed, margins}}) {
      const TBitmap32 expected = BuildCanvas(kept.Picture, r, frame);
      EXPECT_TRUE(BuildStreamedCanvas(*streamed.Streamed, file, r, frame).SamePixels(expected))
          << file << " into " << r.ResizeWidth << "x" << r.ResizeHeight;
    }
    EXPECT_EQ(Rendered(streamed, recipe), Rendered(kept, recipe)) << file;
    EXPECT_EQ(Rendered(streamed, recipe, true), Rendered(kept, recipe, true)) << file;
  }
  const TSourcePicture interlaced =
      Load(test::TestData("png/basi6a08.png"), Resized(21, 45), TSourceUse::RenderedOnce);
  EXPECT_FALSE(interlaced.Streamed);
  EXPECT_FALSE(interlaced.Picture.Empty());
}

// A PNG whose data ends early fails when its rows are streamed as the whole decode does.
TEST(StreamedSource, APngCutShortFailsWhenItsRowsStream) {
  test::TempDir dir;
  test::WriteFile(dir.File("half.png"), test::HugePng(800, 600, 300));
  const TRenderSettings recipe = Resized(100, 100);
  const std::string whole = Failure([&] { Load(dir.File("half.png"), recipe, TSourceUse::Kept); });
  ASSERT_NE(whole, "no error");
  const TSourcePicture once = Load(dir.File("half.png"), recipe, TSourceUse::RenderedOnce);
  ASSERT_TRUE(once.Streamed);
  EXPECT_EQ(Failure([&] { Rendered(once, recipe); }), whole);
}

// A tiny file that honestly describes a 14000 x 14000 picture, fitted into 1600 x 1600 by a
// batch, never holds the picture whole: its peak memory stays far below the 784 MB of the
// picture (measured in a child process, whose peak is its own).
TEST(StreamedSource, AHugePngFittedIntoABoxNeverHoldsItsPictureWhole) {
  test::TempDir dir;
  const std::string path = dir.File("huge.png");
  test::WriteFile(path, test::HugePng(14000, 14000));
  const pid_t child = fork();
  if (child == 0) {
    const TRenderSettings recipe = Resized(1600, 1600);
    const TSourcePicture once = Load(path, recipe, TSourceUse::RenderedOnce);
    _exit(once.Streamed && Rendered(once, recipe).size() > 0 ? 0 : 2);
  }
  int status = 0;
  rusage usage{};
  wait4(child, &status, 0, &usage);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  EXPECT_LT(usage.ru_maxrss / 1024, 200);
}

}  // namespace
}  // namespace quillfen
