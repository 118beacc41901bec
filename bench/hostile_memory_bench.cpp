// Peak memory and time of the command line on files made to cost memory: tiny files whose
// headers announce huge pictures. Each file is rendered by quillfen-cli in a process of its
// own; its peak resident memory comes from wait4. With --at-limit it also converts a plain
// picture just under the default pixel limit, the largest a user's photo can be, to show the
// memory budget that such a picture needs. With --fitted it fits 14000 x 14000 pictures of
// a few KB into 1600 x 1600 one by one, and then four of them with `convert --jobs 2`, whose
// workers share one decode memory budget: a worker waits rather than decode beside another
// when both would not fit.
//
//   build/bench/hostile_memory_bench [--at-limit | --fitted]
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "support/hostile_pictures.h"

namespace {

struct TResult {
  int Status = -1;
  double Seconds = 0;
  long PeakMb = 0;
};

// Runs quillfen-cli with `args` in a process of its own.
TResult RunInChild(const std::vector<std::string>& args) {
  const auto start = std::chrono::steady_clock::now();
  const pid_t child = fork();
  if (child == 0) {
    const int null = ::open("/dev/null", O_WRONLY);
    ::dup2(null, 1);
    ::dup2(null, 2);
    std::vector<char*> argv{const_cast<char*>(QUILLFEN_CLI_PATH)};
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    execv(QUILLFEN_CLI_PATH, argv.data());
    _exit(127);
  }
  int status = 0;
  rusage usage{};
  wait4(child, &status, 0, &usage);
  TResult r;
  r.Status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  r.Seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  r.PeakMb = usage.ru_maxrss / 1024;
  return r;
}

TResult RenderInChild(const std::string& file, const std::string& out) {
  return RunInChild({"render", file, "-o", out, "--overwrite"});
}

void Write(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary)
      .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// Crafted 14000 x 14000 pictures fitted into 1600 x 1600: each alone, then four at once.
void Fitted(const std::string& dir) {
  using namespace quillfen::test;
  const std::vector<std::pair<std::string, std::string>> files = {
      {"png_1bit_14000x14000.png", HugePng(14000, 14000)},
      {"tiff_deflate_14000x14000.tif", HugeTiff(14000, 14000)},
      {"bmp_rle8_14000x14000.bmp", HugeRle8Bmp(14000, 14000)},
  };
  std::printf("%-34s %9s %7s %9s %s\n", "file (into 1600 x 1600)", "bytes", "exit", "seconds",
              "peak MB");
  std::vector<std::string> four = {"convert",   "--jobs",    "2",          "--resize",
                                   "1600x1600", "--out-dir", dir + "/out", "--overwrite"};
  for (const auto& [name, bytes] : files) {
    const std::string path = dir + "/" + name;
    Write(path, bytes);
    const TResult r = RunInChild(
        {"render", path, "-o", dir + "/out.jpg", "--overwrite", "--resize", "1600x1600"});
    std::printf("%-34s %9zu %7d %9.2f %ld\n", name.c_str(), bytes.size(), r.Status, r.Seconds,
                r.PeakMb);
  }
  for (int i = 0; i < 4; ++i) {
    const std::string path = dir + "/four" + std::to_string(i) + (i % 2 ? ".bmp" : ".png");
    Write(path, i % 2 ? HugeRle8Bmp(14000, 14000) : HugePng(14000, 14000));
    four.push_back(path);
  }
  const TResult r = RunInChild(four);
  std::printf("%-34s %9s %7d %9.2f %ld\n", "4 files, convert --jobs 2", "", r.Status, r.Seconds,
              r.PeakMb);
}

}  // namespace

int main(int argc, char** argv) {
  using namespace quillfen::test;
  const bool atLimit = argc > 1 && std::strcmp(argv[1], "--at-limit") == 0;
  const bool fitted = argc > 1 && std::strcmp(argv[1], "--fitted") == 0;
  std::string tmpl = (std::filesystem::temp_directory_path() / "hostile-bench-XXXXXX").string();
  if (!mkdtemp(tmpl.data())) return 1;
  const std::string dir = tmpl;
  setenv("QUILLFEN_HOME", (dir + "/home").c_str(), 1);
  if (fitted) {
    Fitted(dir);
    std::filesystem::remove_all(dir);
    return 0;
  }

  struct TFile {
    const char* Name;
    std::string Bytes;
  };
  std::vector<TFile> files = {
      {"png_2147483647x1.png", HugePng(2147483647, 1)},
      {"png_deflate_15000x15000.png", HugePng(15000, 15000)},
      {"tiff_deflate_15000x15000.tif", HugeTiff(15000, 15000)},
      {"bmp_rle8_15000x15000.bmp", HugeRle8Bmp(15000, 15000)},
      {"jpeg_15000x15000_2700_bytes.jpg", TruncatedJpeg(15000, 15000)},
  };
  // 14000 x 14000 is 196 megapixels: under the limit, so it is converted.
  if (atLimit) files.push_back({"png_deflate_14000x14000.png", HugePng(14000, 14000)});

  std::printf("%-34s %9s %7s %9s %s\n", "file", "bytes", "exit", "seconds", "peak MB");
  for (const TFile& f : files) {
    const std::string path = dir + "/" + f.Name;
    std::ofstream(path, std::ios::binary)
        .write(f.Bytes.data(), static_cast<std::streamsize>(f.Bytes.size()));
    const TResult r = RenderInChild(path, dir + "/out.jpg");
    std::printf("%-34s %9zu %7d %9.2f %ld\n", f.Name, f.Bytes.size(), r.Status, r.Seconds,
                r.PeakMb);
  }
  std::filesystem::remove_all(dir);
  return 0;
}
