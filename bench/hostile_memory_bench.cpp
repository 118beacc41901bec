// Peak memory and time of the command line on files made to cost memory: tiny files whose
// headers announce huge pictures. Each file is rendered by quillfen-cli in a process of its
// own; its peak resident memory comes from wait4. With --at-limit it also converts a plain
// picture just under the default pixel limit, the largest a user's photo can be, to show the
// memory budget that such a picture needs.
//
//   build/bench/hostile_memory_bench [--at-limit]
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

TResult RenderInChild(const std::string& file, const std::string& out) {
  const auto start = std::chrono::steady_clock::now();
  const pid_t child = fork();
  if (child == 0) {
    const int null = ::open("/dev/null", O_WRONLY);
    ::dup2(null, 1);
    ::dup2(null, 2);
    execl(QUILLFEN_CLI_PATH, QUILLFEN_CLI_PATH, "render", file.c_str(), "-o", out.c_str(),
          "--overwrite", static_cast<char*>(nullptr));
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

}  // namespace

int main(int argc, char** argv) {
  using namespace quillfen::test;
  const bool atLimit = argc > 1 && std::strcmp(argv[1], "--at-limit") == 0;
  std::string tmpl = (std::filesystem::temp_directory_path() / "hostile-bench-XXXXXX").string();
  if (!mkdtemp(tmpl.data())) return 1;
  const std::string dir = tmpl;
  setenv("QUILLFEN_HOME", (dir + "/home").c_str(), 1);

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
