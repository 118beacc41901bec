// HEIF/HEIC, AVIF, WebP and JPEG XL files of the shared collection against each library's
// own reference tool: the same upright size and the same pixels within JPEG tolerance;
// damaged files give a clean error that names the file.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "formats/picture_loader.h"
#include "image/turn.h"
#include "support/test_support.h"

namespace quillfen {
namespace {

// Files the Debian 12 libraries cannot decode: each must fail cleanly, naming the file.
const std::map<std::string, std::string> kRefused = {
    {"heic/nokia_C014_iden_irot_clap.heic", "libheif 1.15 cannot read iden derived items"},
    {"avif/linku_star-8bpc-with-alpha.avifs", "an AVIF image sequence, not a picture extension"},
};

std::vector<std::string> ModernFiles(const std::string& folder) {
  // Without the shared images the one stand-in makes each test skip with TestData's message.
  std::vector<std::string> files;
  for (const std::string& path : test::TestDataFiles("modern/" + folder))
    files.push_back(path.substr(std::string("modern/").size()));
  return files;
}

std::vector<std::string> GoodFiles() {
  std::vector<std::string> files;
  for (const char* folder : {"heic", "avif", "webp", "jxl"}) {
    const std::vector<std::string> more = ModernFiles(folder);
    files.insert(files.end(), more.begin(), more.end());
  }
  return files;
}

struct TReference {
  std::string File;    // the picture the tool wrote; empty when it wrote none
  std::string Output;  // what the tool printed
};

// Runs the library's own tool on `in`.
TReference RunReferenceTool(const std::string& relative, const std::string& in,
                            const test::TempDir& dir) {
  TReference r;
  const std::string png = dir.File("reference.png");
  const auto run = [&](const std::string& command) {
    const test::CommandResult result = test::RunCommand(command + " 2>&1");
    r.Output += result.Output;
    return result.ExitCode == 0;
  };
  const std::string q = test::ShellQuote(in) + " ";
  if (relative.starts_with("webp/")) {
    if (run("dwebp -quiet " + q + "-o " + test::ShellQuote(png))) {
      r.File = png;
    } else {
      // dwebp refuses animations: its first frame, taken out by webpmux.
      const std::string frame = dir.File("frame1.webp");
      if (run("webpmux -get frame 1 " + q + "-o " + test::ShellQuote(frame)) &&
          run("dwebp -quiet " + test::ShellQuote(frame) + " -o " + test::ShellQuote(png)))
        r.File = png;
    }
  } else if (relative.starts_with("jxl/")) {
    if (run("djxl " + q + test::ShellQuote(png))) r.File = png;
  } else {
    // heif-convert writes one file for a single top-level picture; for several (or when
    // libpng refuses the file's profile) libheif through ImageMagick gives the primary one
    // with its transformations, though without alpha.
    run("heif-convert " + q + test::ShellQuote(png));
    if (!std::filesystem::exists(png) || std::filesystem::file_size(png) == 0) {
      std::filesystem::remove(png);
      if (run("convert " + q + "-depth 8 PNG32:" + test::ShellQuote(png))) r.File = png;
    } else {
      r.File = png;
    }
  }
  if (!r.File.empty() && !std::filesystem::exists(r.File)) r.File.clear();
  return r;
}

// Colour premultiplied by alpha, so fully transparent pixels compare equal whatever colour
// they hide.
int Channel(TColor32 c, int shift) {
  return static_cast<int>(((c >> shift) & 0xFF) * AlphaOf(c) + 127) / 255;
}

struct TDifference {
  double Mean = 0;      // mean absolute difference over all channels
  double Outliers = 0;  // share of pixels with a channel off by more than 24
};

TDifference Compare(const TBitmap32& a, const TBitmap32& b) {
  TDifference d;
  std::size_t outliers = 0;
  double sum = 0;
  for (std::size_t i = 0; i < a.PixelCount(); ++i) {
    const TColor32 x = a.Bits()[i], y = b.Bits()[i];
    int worst = std::abs(AlphaOf(x) - AlphaOf(y));
    sum += worst;
    for (int shift : {0, 8, 16}) {
      const int diff = std::abs(Channel(x, shift) - Channel(y, shift));
      sum += diff;
      worst = std::max(worst, diff);
    }
    if (worst > 24) ++outliers;
  }
  d.Mean = sum / (4.0 * static_cast<double>(a.PixelCount()));
  d.Outliers = static_cast<double>(outliers) / static_cast<double>(a.PixelCount());
  return d;
}

class ModernFileTest : public testing::TestWithParam<std::string> {};

TEST_P(ModernFileTest, MatchesTheReferenceToolOrFailsCleanly) {
  const std::string path = test::TestData("modern/" + GetParam());
  TBitmap32 ours(3, 2, Color32(1, 2, 3));
  const TBitmap32 before = ours;
  if (kRefused.count(GetParam())) {
    try {
      LoadPicture(path, ours);
      FAIL() << "decoded, expected a refusal: " << kRefused.at(GetParam());
    } catch (const Error&) {
      EXPECT_TRUE(ours.SamePixels(before));
    }
    return;
  }
  LoadPicture(path, ours);
  test::TempDir dir;
  const TReference reference = RunReferenceTool(GetParam(), path, dir);
  ASSERT_FALSE(reference.File.empty()) << reference.Output;
  TBitmap32 theirs;
  LoadPicture(reference.File, theirs);
  ASSERT_EQ(ours.Width(), theirs.Width());
  ASSERT_EQ(ours.Height(), theirs.Height());
  const TDifference d = Compare(ours, theirs);
  EXPECT_LT(d.Mean, 1.5);
  EXPECT_LT(d.Outliers, 0.005);
}

INSTANTIATE_TEST_SUITE_P(Modern, ModernFileTest, testing::ValuesIn(GoodFiles()),
                         [](const auto& info) { return test::ParamName(info.param); });

// The container's own turns and mirrors, against avifdec, which writes the stored picture
// untransformed: ours must be that picture turned or mirrored as the file says.
TEST(HeifTransformations, AreAppliedToTheStoredPicture) {
  struct TCase {
    const char* File;
    void (*Transform)(TBitmap32&);
  };
  const TCase cases[] = {
      {"linku_kimono.rotate90.avif", [](TBitmap32& b) { TurnClockwise90(b); }},
      {"linku_kimono.mirror-horizontal.avif",
       [](TBitmap32& b) {
         for (int y = 0; y < b.Height(); ++y)
           std::reverse(b.ScanLine(y), b.ScanLine(y) + b.Width());
       }},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.File);
    const std::string path = test::TestData(std::string("modern/avif/") + c.File);
    test::TempDir dir;
    const std::string png = dir.File("stored.png");
    const test::CommandResult run = test::RunCommand("avifdec " + test::ShellQuote(path) + " " +
                                                     test::ShellQuote(png) + " 2>&1");
    ASSERT_EQ(run.ExitCode, 0) << run.Output;
    TBitmap32 stored, ours;
    LoadPicture(png, stored);
    LoadPicture(path, ours);
    ASSERT_FALSE(ours.SamePixels(stored));
    c.Transform(stored);
    ASSERT_EQ(ours.Width(), stored.Width());
    ASSERT_EQ(ours.Height(), stored.Height());
    EXPECT_LT(Compare(ours, stored).Mean, 1.5);
  }
}

// The pixel limit refuses every new format from its header, before the picture is decoded.
TEST(ModernFormats, RefuseAPictureAboveThePixelLimit) {
  for (const char* file : {"heic/nokia_C042_imir.heic", "avif/linku_fox.profile0.8bpc.yuv420.avif",
                           "webp/libwebp_lossless1.webp", "webp/sharp_animated-loop-3.webp",
                           "jxl/conformance_grayscale_public_university.jxl"}) {
    SCOPED_TRACE(file);
    TBitmap32 target;
    TDecodeOptions options;
    options.MaxPixels = 1000;
    try {
      LoadPicture(test::TestData(std::string("modern/") + file), target, options);
      ADD_FAILURE() << "decoded above the limit";
    } catch (const Error& e) {
      EXPECT_NE(std::string(e.what()).find("more than the limit of 1000 pixels"), std::string::npos)
          << e.what();
    }
    EXPECT_TRUE(target.Empty());
  }
}

class DamagedModernFileTest : public testing::TestWithParam<std::string> {};

TEST_P(DamagedModernFileTest, FailsCleanlyAndKeepsTheTarget) {
  const std::string path = test::TestData("modern/" + GetParam());
  TBitmap32 target(3, 2, Color32(1, 2, 3));
  const TBitmap32 before = target;
  try {
    LoadPicture(path, target);
    FAIL() << "a damaged file decoded";
  } catch (const Error& e) {
    // Named once, the library's words after it, and a kind the front ends translate.
    EXPECT_EQ(std::string(e.what()).rfind("Cannot read " + path, 0), 0u) << e.what();
    EXPECT_NE(e.Kind(), TErrorKind::Other) << e.what();
    EXPECT_EQ(e.File(), path);
  }
  EXPECT_TRUE(target.SamePixels(before));
}

INSTANTIATE_TEST_SUITE_P(Modern, DamagedModernFileTest, testing::ValuesIn(ModernFiles("damaged")),
                         [](const auto& info) { return test::ParamName(info.param); });

}  // namespace
}  // namespace quillfen
