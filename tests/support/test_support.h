// Helpers shared by the test suites: where the test images are, private temporary folders,
// running a command, decoding through ImageMagick as an oracle, and random pictures.
#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "image/bitmap32.h"

namespace quillfen::test {

/// The folder of the shared test images: $QUILLFEN_TESTDATA when set, otherwise the folder
/// the build was configured with (../shared/testdata of the checkout).
std::string TestDataRoot();
/// True when the shared test images are there.
bool HaveTestData();
/// A path below the shared test images. When they are missing, the running test is marked
/// skipped with a message naming the folder, and ends there (outside a test the path is
/// returned as it is).
std::string TestData(const std::string& relative);
/// The files of `folder` (below the shared test images) whose names `keep` accepts, as paths
/// for TestData, sorted. Without the shared images the list holds one stand-in, so that a
/// test made for each file is still listed and skips with TestData's message.
std::vector<std::string> TestDataFiles(const std::string& folder,
                                       const std::function<bool(const std::string&)>& keep = {});
/// A path below tests/ of the checkout (small fixtures kept beside the tests).
std::string TestSource(const std::string& relative);

/// A fresh private folder, removed with everything in it when the object goes.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::filesystem::path& Path() const { return FPath; }
  std::string File(const std::string& name) const { return (FPath / name).string(); }

 private:
  std::filesystem::path FPath;
};

struct CommandResult {
  int ExitCode = -1;
  std::string Output;  // standard output and standard error, interleaved
};
/// Runs a shell command and collects what it prints.
CommandResult RunCommand(const std::string& command);
/// Quotes a text for the shell.
std::string ShellQuote(const std::string& text);
/// True when `program` is found on PATH.
bool HaveProgram(const std::string& program);

/// Decodes a picture file with ImageMagick (`convert FILE -depth 8 rgba:-`) into a 32-bit
/// image with straight alpha. Throws std::runtime_error when convert fails.
TBitmap32 DecodeWithImageMagick(const std::string& file);

/// A picture of random 32-bit pixels, alpha included; the same for the same seed.
TBitmap32 Noise(int width, int height, unsigned seed);

/// The largest difference of a colour channel's mean over the four corner regions (a quarter
/// of the width and height each) of two pictures of one size.
double CornerDifference(const TBitmap32& a, const TBitmap32& b);

/// A test-parameter name made from a path: every character but letters and digits becomes "_".
std::string ParamName(std::string path);

void WriteFile(const std::string& path, const std::string& bytes);
std::string ReadFile(const std::string& path);

}  // namespace quillfen::test
