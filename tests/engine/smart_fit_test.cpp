// Smart fit on real photos: the size limit always holds, the quality never drops below the
// floor, and the picture is the largest the search can find (one step larger does not fit).
#include "engine/smart_fit.h"

#include <gtest/gtest.h>

#include <cmath>

#include "base/error.h"
#include "codec/exif_oracle.h"
#include "engine/render.h"
#include "engine/render_geometry.h"
#include "engine/render_stages.h"
#include "naming/front_end.h"
#include "support/test_front_end.h"
#include "support/test_support.h"

namespace quillfen {
namespace {

constexpr int kBox = 1200;

TRenderJob JobFor(const std::string& photo) {
  test::NoQuestions front;
  TRenderJob job;
  job.Source = std::make_shared<const TSourcePicture>(
      LoadSource(test::TestData("photos/" + photo), job.Messages, front));
  job.Recipe.Resize = true;
  job.Recipe.ResizeWidth = job.Recipe.ResizeHeight = kBox;
  job.Recipe.Reduce = true;
  job.Recipe.SmartFit = true;
  job.Frame.Inside = false;  // the frame grows the canvas: its margins are not shrunk away
  job.Text.Settings.Text = "Quillfen smart fit";
  job.Preview = false;
  return job;
}

class SmartFit : public testing::TestWithParam<const char*> {};

TEST_P(SmartFit, StaysWithinTheLimitAboveTheFloorAtTheLargestSizeThatFits) {
  TRenderJob job = JobFor(GetParam());
  ASSERT_FALSE(job.Source->Empty());
  TRenderWorker worker;
  TRenderControl control;
  int shrunk = 0;
  for (const bool decorated : {false, true}) {
    job.Recipe.Frame = job.Recipe.Text = decorated;
    for (const int kb : {6, 20, 50, 100, 300}) {
      for (const int floor : {40, 60, 80}) {
        job.Recipe.ReduceToKB = kb;
        job.Recipe.MinQuality = floor;
        const std::string label = std::to_string(kb) + " KB, floor " + std::to_string(floor) +
                                  (decorated ? ", decorated" : "");
        const std::optional<TRenderResult> r = Render(job, worker, control);
        ASSERT_TRUE(r) << label;
        EXPECT_LE(r->Size, kb * 1024) << label;
        EXPECT_EQ(static_cast<std::int64_t>(r->Jpeg.size()), r->Size) << label;
        EXPECT_FALSE(r->OverLimit) << label;
        EXPECT_GE(r->Quality, floor) << label;
        if (r->Scale >= 1.0) continue;
        ++shrunk;
        // The picture's longer side as the recipe sizes it: the box less an outside frame.
        const TSize full =
            LayoutCanvas(job.Source->Size(), job.Recipe, FrameGeometryFor(job.Recipe, job.Frame))
                .Picture;
        const int fullLong = std::max(full.Width, full.Height);
        const int longSide = static_cast<int>(std::lround(r->Scale * fullLong));
        TRenderJob measured = job;
        measured.Recipe.DropThumbnail = r->ThumbnailDropped;
        if (r->MetadataReduced) measured.Recipe.Metadata = TMetadataMode::Essential;
        EXPECT_GT(std::max(r->UnshrunkWidth, r->UnshrunkHeight),
                  std::max(r->View.Bitmap.Width(), r->View.Bitmap.Height()))
            << label;
        EXPECT_GT(SizeAtLongSide(measured, worker, longSide + FitStep(fullLong), floor), kb * 1024)
            << label << ": one step larger fits too, at " << longSide;
      }
    }
  }
  EXPECT_GT(shrunk, 0) << "no case needed a shrink: the table tests nothing of it";
}

INSTANTIATE_TEST_SUITE_P(Photos, SmartFit,
                         testing::Values("exifr_canon-dslr.jpg", "mei_Nexus_4.jpg"),
                         [](const auto& info) { return test::ParamName(info.param); });

TEST(SmartFitLimits, APictureThatCannotFitEvenAtTheSmallestSizeIsAnError) {
  TRenderJob job = JobFor("exifr_canon-dslr.jpg");
  // Less than the smallest picture at quality 100 with the essential EXIF entries.
  job.Recipe.ReduceToKB = 1;
  job.Recipe.MinQuality = 100;
  TRenderWorker worker;
  TRenderControl control;
  try {
    Render(job, worker, control);
    ADD_FAILURE() << "a file over the limit was made";
  } catch (const Error& e) {
    EXPECT_NE(std::string(e.what()).find("Does not fit within 1 KB at quality 100"),
              std::string::npos)
        << e.what();
  }
  // Without the EXIF block a few kilobytes hold a small picture.
  job.Recipe.Exif = false;
  job.Recipe.ReduceToKB = 2;
  const std::optional<TRenderResult> r = Render(job, worker, control);
  ASSERT_TRUE(r);
  EXPECT_LE(r->Size, 2048);
  EXPECT_GE(std::min(r->View.Bitmap.Width(), r->View.Bitmap.Height()), kSmallestSide);
}

// The metadata goes before the pixels: at 20 KB every shared photo keeps its camera and its
// date at quality 50 or better, with the essential entries of its EXIF block; a recipe that
// carries all of it steps down to them by itself and says so.
TEST(SmartFitLimits, EveryPhotoFitsTwentyKilobytesWithItsCameraAndDate) {
  if (!test::HaveProgram("exiftool")) GTEST_SKIP() << "exiftool missing";
  test::TempDir dir;
  std::vector<std::string> sources, outputs;
  int reduced = 0;
  for (const std::string& path : test::TestDataFiles("photos")) {
    TRenderJob job = JobFor(test::FileName(path));
    job.Recipe.ResizeWidth = job.Recipe.ResizeHeight = 1600;
    job.Recipe.ReduceToKB = 20;
    job.Recipe.MinQuality = 50;
    TRenderWorker worker;
    TRenderControl control;
    for (const TMetadataMode mode : {TMetadataMode::Essential, TMetadataMode::All}) {
      job.Recipe.Metadata = mode;
      const std::optional<TRenderResult> r = Render(job, worker, control);
      ASSERT_TRUE(r) << path;
      EXPECT_LE(r->Size, 20 * 1024) << path;
      EXPECT_GE(r->Quality, 50) << path;
      EXPECT_TRUE(r->ExifKept) << path;
      if (mode == TMetadataMode::Essential) {
        EXPECT_FALSE(r->MetadataReduced || r->ThumbnailDropped) << path << ": nothing to drop";
        sources.push_back(test::TestData(path));
        outputs.push_back(dir.File(test::FileName(path)));
        test::WriteFile(outputs.back(), std::string(r->Jpeg.begin(), r->Jpeg.end()));
      } else {
        reduced += r->MetadataReduced;
      }
    }
  }
  ASSERT_GE(sources.size(), 9u);
  EXPECT_GE(reduced, 1) << "no photo needed its metadata cut to the essential entries";
  const std::vector<std::string> tags = {"Make", "Model", "DateTimeOriginal"};
  const auto before = test::ExifTool(tags, sources);
  const auto after = test::ExifTool(tags, outputs);
  for (std::size_t i = 0; i < sources.size(); ++i)
    for (const std::string& t : tags) {
      EXPECT_NE(before.at(sources[i]).at(t), "-") << sources[i] << " " << t;
      EXPECT_EQ(after.at(outputs[i]).at(t), before.at(sources[i]).at(t)) << sources[i] << " " << t;
    }
}

TEST(SmartFitLimits, OffItWritesAboveTheLimitAndSaysSo) {
  TRenderJob job = JobFor("exifr_canon-dslr.jpg");
  job.Recipe.SmartFit = false;
  job.Recipe.ReduceToKB = 8;
  TRenderWorker worker;
  TRenderControl control;
  const std::optional<TRenderResult> r = Render(job, worker, control);
  ASSERT_TRUE(r);
  EXPECT_EQ(r->Quality, 10);
  EXPECT_TRUE(r->OverLimit);
  EXPECT_EQ(r->Scale, 1.0);
  EXPECT_EQ(r->LimitBytes, 8 * 1024);
}

}  // namespace
}  // namespace quillfen
