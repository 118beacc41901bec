/*
 * Finds the shared test images and the checkout's fixtures, gives tests private temporary folders
 * and runs shell commands through popen. It also decodes pictures with ImageMagick's identify and
 * convert, and provides comparison, naming, file and noise helpers. TestData and TestDataFiles
 * work together so that missing images turn into skipped tests: the file list still yields an
 * entry, and that test's TestData call skips it.
 */
#include "support/test_support.h"

#include <gtest/gtest.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/wait.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <fstream>
#include <random>
#include <sstream>
#include <stdexcept>

namespace quillfen::test {

std::string TestDataRoot() {
  const char* fromEnvironment = std::getenv("QUILLFEN_TESTDATA");
  // An empty variable counts as unset, so the configured QUILLFEN_TESTDATA is used then.
  return fromEnvironment && *fromEnvironment ? fromEnvironment : QUILLFEN_TESTDATA;
}

bool HaveTestData() {
  std::error_code ec;
  // The error_code overload makes a missing or unreadable folder give false instead of throwing.
  return std::filesystem::is_directory(TestDataRoot(), ec);
}

std::string TestData(const std::string& relative) {
  const std::string path = (std::filesystem::path(TestDataRoot()) / relative).string();
  // Outside a running test, e.g. while parameter lists are built, the path is returned even when
  // the images are missing.
  if (HaveTestData() || !testing::UnitTest::GetInstance()->current_test_info()) return path;
  const std::string message = "the shared test images are missing (looked in " + TestDataRoot() +
                              "; set QUILLFEN_TESTDATA to their folder)";
  // GTEST_SKIP only returns from the lambda, so the throw after it is what stops the caller from
  // going on with the missing path.
  [&] { GTEST_SKIP() << message; }();
  // Google Test takes this exception as a result reported already: the test ends as skipped.
  throw testing::AssertionException(
      testing::TestPartResult(testing::TestPartResult::kSkip, __FILE__, __LINE__, message.c_str()));
}

std::vector<std::string> TestDataFiles(const std::string& folder,
                                       const std::function<bool(const std::string&)>& keep) {
  // Without the images the list holds one path, so a test made per file still gets one instance,
  // and its TestData call skips it.
  if (!HaveTestData()) return {folder + "/missing"};
  std::vector<std::string> files;
  for (const auto& entry : std::filesystem::directory_iterator(TestData(folder))) {
    const std::string name = entry.path().filename().string();
    if (!keep || keep(name)) files.push_back(folder + "/" + name);
  }
  // Sorted because directory_iterator's order is unspecified, and parameter order should not
  // change between runs.
  std::sort(files.begin(), files.end());
  return files;
}

std::string TestSource(const std::string& relative) {
  return (std::filesystem::path(QUILLFEN_TEST_SOURCE_DIR) / relative).string();
}

TempDir::TempDir() {
  std::string tmpl = (std::filesystem::temp_directory_path() / "quillfen-test-XXXXXX").string();
  // mkdtemp rewrites the XXXXXX in tmpl's own buffer and creates the folder, which is why tmpl is
  // only stored after it succeeds.
  if (!mkdtemp(tmpl.data())) throw std::runtime_error("mkdtemp failed");
  FPath = tmpl;
}

TempDir::~TempDir() {
  std::error_code ec;
  // The error_code form keeps the destructor from throwing when removal fails.
  std::filesystem::remove_all(FPath, ec);
}

CommandResult RunCommand(const std::string& command) {
  CommandResult result;
  // Standard error is sent into the same pipe, which is why Output interleaves both streams.
  FILE* pipe = popen((command + " 2>&1").c_str(), "r");
  if (!pipe) return result;
  char buf[4096];
  size_t n;
  while ((n = fread(buf, 1, sizeof buf, pipe)) > 0) result.Output.append(buf, n);
  const int status = pclose(pipe);
  // A command ended by a signal has no exit status, so it reports -1.
  result.ExitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return result;
}

std::string ShellQuote(const std::string& text) {
  // Single quotes stop all shell expansion; each embedded quote becomes '\'' (close, escaped
  // quote, reopen), e.g. it's gives 'it'\''s'.
  std::string quoted = "'";
  for (char c : text) {
    if (c == '\'')
      quoted += "'\\''";
    else
      quoted += c;
  }
  return quoted + "'";
}

bool HaveProgram(const std::string& program) {
  return RunCommand("command -v " + ShellQuote(program) + " >/dev/null").ExitCode == 0;
}

TBitmap32 DecodeWithImageMagick(const std::string& file) {
  const auto size =
      RunCommand("identify -format '%w %h' " + ShellQuote(file + "[0]") + " 2>/dev/null");
  std::istringstream in(size.Output);
  int w = 0, h = 0;
  if (size.ExitCode != 0 || !(in >> w >> h)) throw std::runtime_error("identify failed: " + file);
  FILE* pipe =
      popen(("convert " + ShellQuote(file + "[0]") + " -depth 8 rgba:- 2>/dev/null").c_str(), "r");
  if (!pipe) throw std::runtime_error("convert failed: " + file);
  std::string bytes;
  char buf[65536];
  size_t n;
  while ((n = fread(buf, 1, sizeof buf, pipe)) > 0) bytes.append(buf, n);
  const int status = pclose(pipe);
  // Anything but exactly w * h * 4 bytes of RGBA, e.g. a truncated or multi-frame output, is
  // treated as failure.
  if (status != 0 || bytes.size() != static_cast<size_t>(w) * h * 4)
    throw std::runtime_error("convert failed: " + file);
  TBitmap32 image(w, h);
  for (size_t i = 0; i < image.PixelCount(); ++i) {
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data()) + i * 4;
    image.Bits()[i] = Color32(p[0], p[1], p[2], p[3]);
  }
  return image;
}

double CornerDifference(const TBitmap32& a, const TBitmap32& b) {
  const int rw = a.Width() / 4, rh = a.Height() / 4;
  double largest = 0;
  // The four corners in turn: top-left, top-right, bottom-left, bottom-right. b is read at a's
  // coordinates, so it must be at least as large.
  for (int cy : {0, a.Height() - rh})
    for (int cx : {0, a.Width() - rw}) {
      double sum[3] = {0, 0, 0};
      for (int y = cy; y < cy + rh; ++y)
        for (int x = cx; x < cx + rw; ++x) {
          const TColor32 p = a.Pixel(x, y), q = b.Pixel(x, y);
          sum[0] += RedOf(p) - RedOf(q);
          sum[1] += GreenOf(p) - GreenOf(q);
          sum[2] += BlueOf(p) - BlueOf(q);
        }
      // Signed sums give the mean difference per channel; e.g. a region whose red is 10 higher
      // everywhere yields 10.
      for (double s : sum) largest = std::max(largest, std::abs(s) / (rw * rh));
    }
  return largest;
}

std::string ParamName(std::string path) {
  for (char& c : path)
    if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
  return path;
}

void WriteFile(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

TBitmap32 Noise(int width, int height, unsigned seed) {
  std::mt19937 rng(seed);
  TBitmap32 image(width, height);
  // Each 32-bit mt19937 output is one whole pixel, alpha included, so a seed fixes the picture.
  for (std::size_t i = 0; i < image.PixelCount(); ++i) image.Bits()[i] = rng();
  return image;
}

}  // namespace quillfen::test
