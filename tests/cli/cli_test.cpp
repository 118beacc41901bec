// quillfen-cli run as a user runs it: a real process, real files, its output and exit status.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>

#include "codec/jpeg_codec.h"
#include "support/test_support.h"

namespace quillfen {
namespace {

namespace fs = std::filesystem;
using test::RunCommand;
using test::ShellQuote;

class Cli : public testing::Test {
 protected:
  test::CommandResult Run(const std::string& args) {
    return RunCommand("QUILLFEN_HOME=" + ShellQuote(home.string()) + " " +
                      ShellQuote(QUILLFEN_CLI_PATH) + " " + args + " </dev/null");
  }
  std::string Photo(int w, int h, const std::string& name) {
    const std::string path = dir.File(name);
    TBitmap32 picture(w, h);
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x)
        picture.SetPixel(x, y,
                         Color32(static_cast<std::uint8_t>(x), static_cast<std::uint8_t>(y), 90));
    SaveJpegFile(picture, path, 95);
    return path;
  }
  void SetUp() override { fs::create_directories(home); }

  test::TempDir dir;
  fs::path home = dir.Path() / "home";
};

TEST_F(Cli, RenderUsesFlagsOverStoredSettingsAndReportsSizeAndQuality) {
  test::WriteFile((home / "Quillfen.ini").string(),
                  "[Main]\nResize=1\nResizeWidth=100\nResizeHeight=100\n");
  const std::string src = Photo(200, 150, "a.jpg");
  auto r =
      Run("render " + ShellQuote(src) + " -o " + ShellQuote(dir.File("out.jpg")) + " --quality 77");
  ASSERT_EQ(r.ExitCode, 0) << r.Output;
  EXPECT_NE(r.Output.find("100 x 75"), std::string::npos) << r.Output;
  EXPECT_NE(r.Output.find(" KB, 77%"), std::string::npos) << r.Output;
  r = Run("render " + ShellQuote(src) + " -o " + ShellQuote(dir.File("out2.jpg")) +
          " --resize 60x0");
  ASSERT_EQ(r.ExitCode, 0) << r.Output;
  EXPECT_NE(r.Output.find("60 x 45"), std::string::npos) << r.Output;
}

TEST_F(Cli, RenderAppliesTheStoredFrameAndCaption) {
  test::WriteFile((home / "Quillfen.ini").string(),
                  "[Main]\nFrame=1\nText=1\n[FrameMain]\nInside=0\n[TextMain]\nText=Hello\n");
  const std::string src = Photo(200, 150, "framed.jpg");
  const auto r = Run("render " + ShellQuote(src) + " -o " + ShellQuote(dir.File("framed_out.jpg")));
  ASSERT_EQ(r.ExitCode, 0) << r.Output;
  // The frame lies outside: 3 % of the longer side on every edge grows the canvas.
  EXPECT_NE(r.Output.find("212 x 162"), std::string::npos) << r.Output;
  TBitmap32 plain, captioned;
  test::WriteFile((home / "Quillfen.ini").string(), "[Main]\nFrame=1\n[FrameMain]\nInside=0\n");
  ASSERT_EQ(
      Run("render " + ShellQuote(src) + " -o " + ShellQuote(dir.File("plain_out.jpg"))).ExitCode,
      0);
  LoadJpegFile(plain, dir.File("plain_out.jpg"));
  LoadJpegFile(captioned, dir.File("framed_out.jpg"));
  EXPECT_FALSE(plain.SamePixels(captioned)) << "the caption is missing";
}

TEST_F(Cli, BadInputsGiveAClearErrorAndNoOutput) {
  const std::string src = Photo(50, 40, "good.jpg");
  test::WriteFile(dir.File("text.jpg"), "not a picture");
  test::WriteFile(dir.File("empty.jpg"), "");
  const std::string out = dir.File("out");
  auto r = Run("render " + ShellQuote(dir.File("text.jpg")) + " " +
               ShellQuote(dir.File("empty.jpg")) + " " + ShellQuote(dir.File("missing.jpg")) + " " +
               ShellQuote(src) + " --out-dir " + ShellQuote(out));
  EXPECT_EQ(r.ExitCode, 1);
  EXPECT_NE(r.Output.find("Error reading parameters of image:"), std::string::npos) << r.Output;
  EXPECT_NE(r.Output.find("missing.jpg does not exist"), std::string::npos) << r.Output;
  EXPECT_TRUE(fs::exists(out + "/good.jpg"));
  EXPECT_FALSE(fs::exists(out + "/text.jpg"));
  EXPECT_FALSE(fs::exists(out + "/empty.jpg"));
  // An existing output is kept without --overwrite; a source is never its own output.
  r = Run("render " + ShellQuote(src) + " --out-dir " + ShellQuote(out));
  EXPECT_EQ(r.ExitCode, 1);
  EXPECT_NE(r.Output.find("--overwrite"), std::string::npos);
  r = Run("render " + ShellQuote(src) + " -o " + ShellQuote(src) + " --overwrite");
  EXPECT_EQ(r.ExitCode, 1);
  EXPECT_NE(r.Output.find("own source"), std::string::npos);
  r = Run("render " + ShellQuote(src) + " --out-dir " + ShellQuote(src + "/sub"));
  EXPECT_EQ(r.ExitCode, 1);
}

TEST_F(Cli, IniSwitchChoosesTheSettingsFile) {
  test::WriteFile((home / "Quillfen.ini").string(), "[Main]\nSetting=Quillfen.ini\n");
  test::WriteFile((home / "web.ini").string(), "[Main]\nResize=1\nResizeWidth=30\n");
  const std::string src = Photo(90, 60, "b.jpg");
  const auto r = Run("render " + ShellQuote(src) + " -o " + ShellQuote(dir.File("b_out.jpg")) +
                     " /Ini=web.ini");
  ASSERT_EQ(r.ExitCode, 0) << r.Output;
  EXPECT_NE(r.Output.find("30 x 20"), std::string::npos) << r.Output;
  EXPECT_NE(test::ReadFile((home / "Quillfen.ini").string()).find("Setting=web.ini"),
            std::string::npos);
}

TEST_F(Cli, ConvertNamesByCounterStoresItBackAndSummarises) {
  test::WriteFile((home / "Quillfen.ini").string(),
                  "[Destination]\nNameCounter=1\nNumberName=web_###\nStartCounting=7\n");
  const std::string a = Photo(40, 30, "a.jpg"), b = Photo(30, 40, "b.jpg");
  test::WriteFile(dir.File("notes.txt"), "x");
  const std::string out = dir.File("web");
  auto r = Run("convert " + ShellQuote(a) + " " + ShellQuote(b) + " " +
               ShellQuote(dir.File("notes.txt")) + " --out-dir " + ShellQuote(out) + " --jobs 2");
  ASSERT_EQ(r.ExitCode, 0) << r.Output;
  EXPECT_TRUE(fs::exists(out + "/web_007.jpg"));
  EXPECT_TRUE(fs::exists(out + "/web_008.jpg"));
  // The messages follow the stored language, German when none is stored.
  EXPECT_NE(r.Output.find("Fertig 2 Datei(en) konvertiert"), std::string::npos) << r.Output;
  EXPECT_NE(r.Output.find("2 written, 0 skipped, 0 failed"), std::string::npos) << r.Output;
  EXPECT_NE(r.Output.find("notes.txt"), std::string::npos);
  const std::string ini = test::ReadFile((home / "Quillfen.ini").string());
  EXPECT_NE(ini.find("StartCounting=9"), std::string::npos) << ini;
  EXPECT_EQ(ini.find("DestDir=" + out), std::string::npos) << "one-run flags are not stored";
  // Run again into a folder that has the output: no one can be asked, so it is skipped.
  const std::string again =
      "convert " + ShellQuote(a) + " --prefix p_ --out-dir " + ShellQuote(out);
  ASSERT_EQ(Run(again).ExitCode, 0);
  test::WriteFile(out + "/p_a.jpg", "keep");
  r = Run(again);
  EXPECT_EQ(r.ExitCode, 0) << r.Output;
  EXPECT_NE(r.Output.find("0 written, 1 skipped"), std::string::npos) << r.Output;
  EXPECT_EQ(test::ReadFile(out + "/p_a.jpg"), "keep");
  // Even --overwrite never compresses a source in place.
  const std::string before = test::ReadFile(a);
  r = Run("convert " + ShellQuote(a) + " --prefix '' --overwrite");
  EXPECT_NE(r.Output.find("is the source itself"), std::string::npos) << r.Output;
  EXPECT_EQ(test::ReadFile(a), before);
}

TEST_F(Cli, ConvertNumbersOnlyConvertedFilesAndKeepsTheSourcesDate) {
  test::WriteFile((home / "Quillfen.ini").string(),
                  "[Destination]\nNameCounter=1\nNumberName=n_#\nStartCounting=0\n");
  const std::string a = Photo(40, 30, "a.jpg"), c = Photo(30, 40, "c.jpg");
  test::WriteFile(dir.File("b.jpg"), "not a picture");
  const auto old = fs::file_time_type::clock::now() - std::chrono::hours(24 * 400);
  fs::last_write_time(a, old);
  fs::last_write_time(c, old);
  const std::string out = dir.File("out");
  const auto r = Run("convert " + ShellQuote(a) + " " + ShellQuote(dir.File("b.jpg")) + " " +
                     ShellQuote(c) + " --out-dir " + ShellQuote(out) + " --jobs 2 --keep-date");
  EXPECT_EQ(r.ExitCode, 1) << r.Output;
  EXPECT_NE(r.Output.find("2 written, 0 skipped, 1 failed"), std::string::npos) << r.Output;
  EXPECT_EQ(fs::last_write_time(out + "/n_0.jpg"), old);
  EXPECT_EQ(fs::last_write_time(out + "/n_1.jpg"), old);
  EXPECT_FALSE(fs::exists(out + "/n_2.jpg"));
  EXPECT_NE(test::ReadFile((home / "Quillfen.ini").string()).find("StartCounting=2"),
            std::string::npos);
}

// An 8-bit run-length BMP whose header announces width x height pixels, with no runs at all:
// a few bytes that ask for width * height * 4 bytes of picture.
std::string EmptyRleBmp(std::uint32_t width, std::uint32_t height) {
  std::string bytes = "BM";
  auto u32 = [&](std::uint32_t v) {
    for (int i = 0; i < 4; ++i) bytes += static_cast<char>((v >> (8 * i)) & 0xFF);
  };
  auto u16 = [&](std::uint16_t v) {
    bytes += static_cast<char>(v & 0xFF);
    bytes += static_cast<char>(v >> 8);
  };
  u32(14 + 40 + 4 + 2);  // file size
  u32(0);
  u32(14 + 40 + 4);  // pixels after one palette entry
  u32(40);
  u32(width);
  u32(height);
  u16(1);
  u16(8);
  u32(1);  // RLE8
  u32(2);
  u32(2835);
  u32(2835);
  u32(1);  // one palette entry
  u32(0);
  u32(0x00FFFFFF);
  bytes += std::string("\0\1", 2);  // end of bitmap
  return bytes;
}

#if defined(__SANITIZE_ADDRESS__)
#define QUILLFEN_TEST_UNDER_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define QUILLFEN_TEST_UNDER_ASAN 1
#endif
#endif
#if defined(QUILLFEN_TEST_UNDER_ASAN)
constexpr bool kUnderAsan = true;
#else
constexpr bool kUnderAsan = false;
#endif

TEST_F(Cli, RenderGoesOnAfterAFileThatNeedsMoreMemoryThanAllowed) {
  if (kUnderAsan)
    GTEST_SKIP() << "the address sanitizer cannot run under a limit of virtual memory";
  // 15000 x 15000 pixels need 900 MB; the process may have 500 MB.
  test::WriteFile(dir.File("huge.bmp"), EmptyRleBmp(15000, 15000));
  const std::string good = Photo(60, 40, "good.jpg");
  const std::string out = dir.File("out");
  const auto r =
      RunCommand("ulimit -v 500000; QUILLFEN_HOME=" + ShellQuote(home.string()) + " " +
                 ShellQuote(QUILLFEN_CLI_PATH) + " render " + ShellQuote(dir.File("huge.bmp")) +
                 " " + ShellQuote(good) + " --out-dir " + ShellQuote(out) + " </dev/null");
  EXPECT_EQ(r.ExitCode, 1) << r.Output;
  EXPECT_NE(r.Output.find("huge.bmp: Not enough memory"), std::string::npos) << r.Output;
  EXPECT_TRUE(fs::exists(out + "/good.jpg")) << r.Output;
  EXPECT_FALSE(fs::exists(out + "/huge.jpg"));
}

TEST_F(Cli, HelpAndVersion) {
  auto r = Run("--version");
  EXPECT_EQ(r.ExitCode, 0);
  EXPECT_NE(r.Output.find("quillfen-cli " QUILLFEN_VERSION), std::string::npos);
  r = Run("convert --help");
  EXPECT_EQ(r.ExitCode, 0);
  for (const char* flag : {"--jobs", "--overwrite", "--skip-existing", "--counter", "--keep-date",
                           "--max-kb", "--no-exif", "--prefix", "--suffix"})
    EXPECT_NE(r.Output.find(flag), std::string::npos) << flag;
}

}  // namespace
}  // namespace quillfen
