// Keeps the renders of the shared photos byte for byte: every photo fitted into 1600x1600 at
// fixed qualities and under size limits, with both codecs, and once with frame, caption and
// sharpen. Any change to the decoder, the resample, the effects, the encoder or the quality
// search that alters a single byte of an output shows up here.
//
// The table holds the checksums taken when the resample began to round each pixel to the
// nearest level (it used to drop the fraction, which darkened every resized picture by half a
// level); the faster kernels since give the same bytes. To print the current ones in the
// table's format, run with QUILLFEN_PRINT_CHECKSUMS=1.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <span>
#include <string>
#include <vector>

#include "effects/text_renderer.h"
#include "engine/render.h"
#include "engine/source_loader.h"
#include "naming/front_end.h"
#include "support/golden_fonts.h"
#include "support/test_front_end.h"
#include "support/test_support.h"

namespace quillfen {
namespace {

// 64-bit FNV-1a: enough to tell any changed byte.
std::uint64_t Checksum(const std::vector<std::uint8_t>& bytes) {
  std::uint64_t h = 14695981039346656037ull;
  for (const std::uint8_t b : bytes) {
    h ^= b;
    h *= 1099511628211ull;
  }
  return h;
}

struct TCase {
  const char* Name;
  bool Internal;
  int Quality;  // fixed quality, or 0 for a size limit
  int MaxKB;
  bool Decorated;  // frame with blurred band, caption and sharpen 100
};

constexpr TCase kCases[] = {
    {"q10", false, 10, 0, false},
    {"q50", false, 50, 0, false},
    {"q75", false, 75, 0, false},
    {"q90", false, 90, 0, false},
    {"q100", false, 100, 0, false},
    {"kb100", false, 0, 100, false},
    {"kb300", false, 0, 300, false},
    {"internal_q75", true, 75, 0, false},
    {"internal_kb300", true, 0, 300, false},
};

// Its caption is drawn with the face fontconfig gives for the caption's font ("Arial").
constexpr TCase kDecorated = {"decorated_q90", false, 90, 0, true};

const char* const kPhotos[] = {
    "exifr_IMG_20180725_163423.jpg", "exifr_canon-dslr.jpg", "ianare_HMD_Nokia_8.3_5G.jpg",
    "mei_Canon_EOS_1000D.jpg",       "mei_Issue_266.jpg",    "mei_Kodak_Z1012_IS.jpg",
    "mei_Leica_T_Typ701.jpg",        "mei_Nexus_4.jpg",      "mei_Nikon_D3100.jpg",
};

// photo/case -> size and checksum of the output.
const std::map<std::string, std::pair<std::size_t, std::uint64_t>>& Expected() {
  static const std::map<std::string, std::pair<std::size_t, std::uint64_t>> table = {
#include "output_checksums.inc"
  };
  return table;
}

void ApplyCase(TRenderJob& job, const TCase& c) {
  job.Recipe.Resize = true;
  job.Recipe.ResizeWidth = job.Recipe.ResizeHeight = 1600;
  job.Recipe.InternalJPG = c.Internal;
  job.Recipe.Reduce = c.MaxKB > 0;
  job.Recipe.ReduceToKB = c.MaxKB;
  job.Recipe.JPGQual = c.Quality;
  job.Recipe.Frame = c.Decorated;
  job.Recipe.Text = c.Decorated;
  job.Recipe.Sharpen = c.Decorated ? 100 : 0;
  job.Frame.Blur = c.Decorated;
  job.Frame.BlurValue = 8;
  job.Text.Settings.Text = c.Decorated ? "Quillfen 1600" : "";
  job.Preview = !c.Decorated;  // the final render merges the decorations
}

bool Printing() { return std::getenv("QUILLFEN_PRINT_CHECKSUMS") != nullptr; }

// Compares one case's output with the table, or prints its line.
void Check(const std::string& key, const TJpegBytes& jpeg) {
  const std::uint64_t sum = Checksum(jpeg);
  if (Printing()) {
    std::printf("    {\"%s\", {%zu, 0x%016llxull}},\n", key.c_str(), jpeg.size(),
                static_cast<unsigned long long>(sum));
    return;
  }
  const auto found = Expected().find(key);
  ASSERT_NE(found, Expected().end()) << key;
  EXPECT_EQ(jpeg.size(), found->second.first) << key;
  EXPECT_EQ(sum, found->second.second) << key;
}

// Renders the cases from one source, loaded once as the desktop keeps it.
void CheckKeptSource(const std::string& photo, std::span<const TCase> cases) {
  test::NoQuestions front;
  TRenderJob job;
  job.Source = std::make_shared<const TSourcePicture>(
      LoadSource(test::TestData("photos/" + photo), job.Messages, front));
  ASSERT_FALSE(job.Source->Empty());
  TRenderWorker worker;
  TRenderControl control;
  for (const TCase& c : cases) {
    ApplyCase(job, c);
    const std::optional<TRenderResult> result = Render(job, worker, control);
    ASSERT_TRUE(result);
    Check(photo + "/" + c.Name, result->Jpeg);
  }
}

// As a batch renders: each source loaded for its one render, which streams the library
// codec's rows into the canvas.
void CheckStreamedSources(const std::string& photo, std::span<const TCase> cases) {
  test::NoQuestions front;
  TRenderWorker worker;
  TRenderControl control;
  for (const TCase& c : cases) {
    TRenderJob job;
    ApplyCase(job, c);
    job.Preview = false;
    job.DecodeView = false;
    job.Source = std::make_shared<const TSourcePicture>(
        LoadSource(test::TestData("photos/" + photo), job.Messages, front, job.Recipe,
                   TSourceUse::RenderedOnce));
    EXPECT_EQ(static_cast<bool>(job.Source->Streamed), !c.Internal) << c.Name;
    const std::optional<TRenderResult> result = Render(job, worker, control);
    ASSERT_TRUE(result);
    Check(photo + "/" + c.Name, result->Jpeg);
  }
}

class OutputChecksums : public testing::TestWithParam<const char*> {};

TEST_P(OutputChecksums, RendersAreUnchangedByteForByte) { CheckKeptSource(GetParam(), kCases); }

TEST_P(OutputChecksums, BatchRendersOfStreamedSourcesAreTheSame) {
  if (Printing()) GTEST_SKIP();
  CheckStreamedSources(GetParam(), kCases);
}

// Skipped where fontconfig gives another face for the caption than the one the checksums
// were taken with.
TEST_P(OutputChecksums, DecoratedRendersAreUnchangedByteForByte) {
  TRenderJob job;
  ApplyCase(job, kDecorated);
  const TTextSettings& caption = job.Text.Settings;
  TTextRenderer fonts;
  const std::string why = test::GoldenFontMismatch(fonts.FontFile(
      {caption.FontName, caption.FontSize, caption.FontStyle.Bold, caption.FontStyle.Italic}));
  if (!why.empty()) GTEST_SKIP() << why;
  CheckKeptSource(GetParam(), {&kDecorated, 1});
  if (!Printing()) CheckStreamedSources(GetParam(), {&kDecorated, 1});
}

INSTANTIATE_TEST_SUITE_P(Photos, OutputChecksums, testing::ValuesIn(kPhotos),
                         [](const auto& info) { return test::ParamName(info.param); });

}  // namespace
}  // namespace quillfen
