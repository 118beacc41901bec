// HEIF, WebP and JPEG XL sources in the render: upright once (never turned a second time by
// their EXIF Orientation), and their EXIF block carried into the output like a JPEG's.
#include <gtest/gtest.h>

#include <map>
#include <sstream>
#include <string>

#include "engine/render.h"
#include "engine/source_loader.h"
#include "support/test_front_end.h"
#include "support/test_render.h"
#include "support/test_support.h"

namespace quillfen {
namespace {

// The tags exiftool reads from a file, by name.
std::map<std::string, std::string> ExifToolTags(const std::string& file) {
  const test::CommandResult run = test::RunCommand(
      "exiftool -s -s -n -Make -Orientation -GPSLatitude -DateTimeOriginal -ExifImageWidth "
      "-ExifImageHeight " +
      test::ShellQuote(file));
  std::map<std::string, std::string> tags;
  std::istringstream lines(run.Output);
  for (std::string line; std::getline(lines, line);) {
    const std::size_t colon = line.find(": ");
    if (colon != std::string::npos) tags[line.substr(0, colon)] = line.substr(colon + 2);
  }
  return tags;
}

struct TCase {
  const char* File;
  int Width, Height;  // upright, as the phone's gallery shows it
  const char* Make;   // empty: the file has no EXIF Make
  bool HasGps;
};

TEST(ContainerSources, AreUprightOnceAndCarryTheirExif) {
  const TCase cases[] = {
      // irot and EXIF Orientation 6 both say "turn": turned once.
      {"heic/mei_Issue263_dotnet.heic", 3024, 4032, "Apple", true},
      // EXIF Orientation 6 but no irot: shown as stored, the EXIF value is informational.
      {"heic/mei_Issue437_dotnet.heic", 4000, 1848, "samsung", false},
      {"avif/mei_Issue649.avif", 5472, 3648, "Canon", false},
      // WebP has no orientation of its own: the EXIF Orientation 6 turns it, as for JPEG.
      {"webp/mei_Nikon_Coolpix_P7000.webp", 2736, 3648, "NIKON", false},
  };
  test::NoMessagesExpected front;
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.File);
    test::TTestRender ctx;
    ctx.Recipe.JPGQual = 60;
    ctx.Load(test::TestData(std::string("modern/") + c.File), front);
    EXPECT_EQ(ctx.Source.Picture.Width(), c.Width);
    EXPECT_EQ(ctx.Source.Picture.Height(), c.Height);
    ASSERT_TRUE(ctx.Source.HasExif);
    ctx.Recipe.Resize = true;
    ctx.Recipe.ResizeWidth = ctx.Recipe.ResizeHeight = 400;
    ctx.Render(false);
    const auto tags = ExifToolTags(ctx.TempFileName());
    EXPECT_EQ(tags.at("Make"), c.Make);
    EXPECT_EQ(tags.at("Orientation"), "1");
    EXPECT_EQ(tags.count("DateTimeOriginal"), 1u);
    EXPECT_EQ(tags.count("GPSLatitude"), c.HasGps ? 1u : 0u);
    EXPECT_EQ(tags.at("ExifImageWidth"), std::to_string(ctx.Result.View.Bitmap.Width()));
    EXPECT_EQ(tags.at("ExifImageHeight"), std::to_string(ctx.Result.View.Bitmap.Height()));
  }
}

TEST(ContainerSources, WithoutExifGetTheUsualJfifHeaderAndNoExifOff) {
  test::NoMessagesExpected front;
  test::TTestRender ctx;
  ctx.Load(test::TestData("modern/jxl/conformance_animation_newtons_cradle.jxl"), front);
  EXPECT_FALSE(ctx.Source.HasExif);
  ctx.Render(false);
  ASSERT_GT(ctx.Result.Jpeg.size(), 20u);
  EXPECT_EQ(ctx.Result.Jpeg[3], 0xE0);  // APP0 JFIF straight after the start of image

  // With EXIF switched off a source's block stays out of the output.
  ctx.Load(test::TestData("modern/avif/mei_Issue649.avif"), front);
  ctx.Recipe.Exif = false;
  ctx.Recipe.Resize = true;
  ctx.Recipe.ResizeWidth = ctx.Recipe.ResizeHeight = 200;
  ctx.Render(false);
  EXPECT_EQ(ExifToolTags(ctx.TempFileName()).count("Make"), 0u);
}

}  // namespace
}  // namespace quillfen
