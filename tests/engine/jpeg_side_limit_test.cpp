// Pictures wider or taller than a JPEG file holds: every encoder refuses them rather than
// write a file whose size fields wrap, and a conversion refuses them before its work unless
// the recipe's resize brings them within the limit.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "codec/jpeg_codec.h"
#include "codec/jpeg_quality_encoder.h"
#include "engine/batch_run.h"
#include "support/hostile_pictures.h"
#include "support/test_front_end.h"
#include "support/test_render.h"
#include "support/test_support.h"

namespace quillfen {
namespace {

namespace fs = std::filesystem;

// One encoder route, named for failure messages; only the routes that write a file use the path.
struct EncodeCase {
  const char* Name;
  std::function<void(const TBitmap32&, const std::string&)> Encode;
};

TEST(JpegSideLimit, EveryEncoderRefusesASideOverTheLimitAndWritesNothing) {
  const std::vector<EncodeCase> cases = {
      {"quality encoder",
       [](const TBitmap32& p, const std::string&) {
         // The encoded bytes are dropped; only whether it throws matters here.
         TJpegQualityEncoder(p, TJpegCodec::Library).Encode(80);
       }},
      {"library codec in memory",
       [](const TBitmap32& p, const std::string&) { EncodeJpeg(p, 80, TJpegCodec::Library); }},
      {"internal codec in memory",
       [](const TBitmap32& p, const std::string&) { EncodeJpeg(p, 80, TJpegCodec::Internal); }},
      {"library codec file",
       [](const TBitmap32& p, const std::string& f) { SaveJpegFile(p, f, 80); }},
      {"internal codec object",
       [](const TBitmap32& p, const std::string& f) {
         // Goes through TJPEGImage's own route: assign the bitmap, then write the file.
         TJPEGImage image;
         image.AssignBitmap(p);
         image.WriteToFile(f);
       }},
  };
  test::TempDir dir;
  const std::string file = dir.File("out.jpg");
  for (const EncodeCase& c : cases) {
    // Each route gets one side at kJpegMaxSide + 1 in each direction with the other side 1 pixel.
    // It must throw EIJLError and leave no file at the path.
    for (const TBitmap32& over : {TBitmap32(kJpegMaxSide + 1, 1), TBitmap32(1, kJpegMaxSide + 1)}) {
      EXPECT_THROW(c.Encode(over, file), EIJLError) << c.Name;
      EXPECT_FALSE(fs::exists(file)) << c.Name;
    }
    // The limit itself is a side a file holds and a decoder reads back.
    EXPECT_NO_THROW(c.Encode(TBitmap32(kJpegMaxSide, 1, Color32(10, 20, 30)), file)) << c.Name;
    // Removed so the next route's no-file check starts from an empty folder.
    fs::remove(file);
  }
  // A 1 x kJpegMaxSide picture encoded by the library and decoded again shows that the limit
  // round-trips.
  const TJpegBytes atLimit =
      TJpegQualityEncoder(TBitmap32(1, kJpegMaxSide), TJpegCodec::Library).Encode(80);
  TBitmap32 back;
  DecodeJpegBytes(back, atLimit, "limit.jpg");
  EXPECT_EQ(back.Height(), kJpegMaxSide);
}

// Each test gets its own temporary folder, and loading the PNG must raise no messages.
class WidePanorama : public testing::Test {
 protected:
  // A 66,000 x 1 (or 1 x 66,000) PNG: far under the pixel limit, over the JPEG side limit.
  std::string Panorama(bool tall) {
    const std::string path = dir.File(tall ? "tall.png" : "wide.png");
    test::WriteFile(path, tall ? test::HugePng(1, 66000) : test::HugePng(66000, 1));
    return path;
  }
  test::TempDir dir;
  test::NoMessagesExpected front;
};

TEST_F(WidePanorama, IsRefusedUnlessTheResizeFitsIt) {
  for (const bool tall : {false, true}) {
    test::TTestRender render;
    // The PNG loads, because 66,000 pixels is under the pixel limit; only the JPEG side limit
    // stops it.
    render.Load(Panorama(tall), front);
    try {
      // Without a resize the render must throw; reaching the next line means it produced output.
      render.Render(false);
      ADD_FAILURE() << "rendered at 66000 px";
    } catch (const Error& e) {
      const std::string size = tall ? "1 x 66000 pixels" : "66000 x 1 pixels";
      // The message names the size as width x height, for example "66000 x 1 pixels: a JPEG file
      // holds at most 65500".
      EXPECT_NE(std::string(e.what()).find(size + ": a JPEG file holds at most 65500"),
                std::string::npos)
          << e.what();
    }
    // The same loaded source is rendered again with a 1600 box, and its longer side comes out at
    // exactly 1600.
    render.Recipe.Resize = true;
    render.Recipe.ResizeWidth = render.Recipe.ResizeHeight = 1600;
    render.Render(false);
    TBitmap32 written;
    DecodeJpegBytes(written, render.Result.Jpeg, "fitted.jpg");
    EXPECT_EQ(std::max(written.Width(), written.Height()), 1600);
  }
}

// Writes into a fixed 'out' folder under the test folder, with StopOnError off so the failure is
// recorded per file instead of ending the run.
TEST_F(WidePanorama, AConversionWritesNothingForIt) {
  TFileList list;
  list.AddFiles({Panorama(false)});
  TConvertSettings naming;
  naming.DirSource = false;
  naming.DirFixed = true;
  naming.DestDir = dir.File("out");
  TConvertOptions options(naming);
  TBatchOptions batch;
  batch.StopOnError = false;
  // An observer that stays silent and declines any overwrite question.
  struct : TBatchObserver {
    void ShowMessage(const std::string&) override {}
    bool AskOverwrite(const std::string&, const std::string&) override { return false; }
  } observer;
  const TRunReport report =
      RunConversion(list, options, TRenderRecipe{}, TMessageTable(), observer, batch);
  // The one file fails, its message carries the 65500 limit, and no wide.jpg is written.
  ASSERT_EQ(report.Failed, 1);
  EXPECT_NE(report.Files[0].Message.find("65500"), std::string::npos) << report.Files[0].Message;
  EXPECT_FALSE(fs::exists(dir.File("out/wide.jpg")));
}

}  // namespace
}  // namespace quillfen
