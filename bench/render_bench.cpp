// Renders every photo of a folder with resize 1600x1600 and a 300 KB limit and reports the
// time of each stage, side by side with djpeg decoding the same files (the floor no render
// can beat) and ImageMagick doing the same job. Usage: render_bench [FOLDER] [REPEATS]
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "codec/jpeg_codec.h"
#include "engine/file_ops.h"
#include "engine/quality_search.h"
#include "engine/render.h"
#include "engine/render_encoder.h"
#include "engine/render_geometry.h"

namespace fs = std::filesystem;
using namespace quillfen;
using Clock = std::chrono::steady_clock;

namespace {

double Since(Clock::time_point start) {
  return std::chrono::duration<double>(Clock::now() - start).count();
}

std::string Quote(const std::string& s) { return "'" + s + "'"; }

double TimeCommand(const std::string& command) {
  const auto start = Clock::now();
  if (std::system(command.c_str()) != 0) std::cerr << "failed: " << command << "\n";
  return Since(start);
}

struct Totals {
  double decode = 0, resample = 0, search = 0, write = 0, render = 0, djpeg = 0, magick = 0;
  int encodes = 0;
};

}  // namespace

int main(int argc, char** argv) {
  const std::string folder = argc > 1 ? argv[1] : QUILLFEN_BENCH_PHOTOS;
  const int repeats = argc > 2 ? std::atoi(argv[2]) : 1;
  std::vector<std::string> files;
  for (const auto& e : fs::directory_iterator(folder))
    if (e.path().extension() == ".jpg" || e.path().extension() == ".JPG")
      files.push_back(e.path().string());
  std::sort(files.begin(), files.end());
  TTempFolder out;

  TRenderSettings recipe;
  recipe.Resize = true;
  recipe.ResizeWidth = recipe.ResizeHeight = 1600;
  recipe.Reduce = true;
  recipe.ReduceToKB = 300;

  Totals t;
  std::printf("%-36s %8s %8s %8s %5s %8s %8s | %8s %8s\n", "file", "decode", "resample", "search",
              "enc", "write", "render", "djpeg", "convert");
  for (int rep = 0; rep < repeats; ++rep) {
    for (const std::string& file : files) {
      const std::string name = fs::path(file).filename().string();
      // Our render, stage by stage (the same calls RenderImage makes).
      auto start = Clock::now();
      TBitmap32 source;
      LoadJpegFile(source, file);
      const double decode = Since(start);
      auto mark = Clock::now();
      TBitmap32 canvas = BuildCanvas(source, recipe, {});
      const double resample = Since(mark);
      mark = Clock::now();
      TRenderEncoder encoder(canvas, TJpegCodec::Library, nullptr);
      int encodes = 0;
      const int q =
          SearchQuality(encoder, recipe.ReduceToKB * 1024LL, [&](int, std::size_t) { ++encodes; });
      const TJpegBytes jpeg = encoder.Output(q);
      const double search = Since(mark);
      mark = Clock::now();
      WriteFileAtomically(out.File("q-" + name), jpeg);
      TBitmap32 view;
      DecodeJpegBytes(view, jpeg, name);
      const double write = Since(mark);
      const double render = Since(start);

      const double djpeg = TimeCommand("djpeg -outfile /dev/null " + Quote(file));
      const double magick =
          TimeCommand("convert " + Quote(file) + " -resize 1600x1600 -define jpeg:extent=300kb " +
                      Quote(out.File("m-" + name)));
      std::printf("%-36s %8.3f %8.3f %8.3f %5d %8.3f %8.3f | %8.3f %8.3f  q=%d %zu B\n",
                  name.c_str(), decode, resample, search, encodes, write, render, djpeg, magick, q,
                  jpeg.size());
      t.decode += decode;
      t.resample += resample;
      t.search += search;
      t.write += write;
      t.render += render;
      t.djpeg += djpeg;
      t.magick += magick;
      t.encodes += encodes;
    }
  }
  std::printf("%-36s %8.3f %8.3f %8.3f %5d %8.3f %8.3f | %8.3f %8.3f\n", "total", t.decode,
              t.resample, t.search, t.encodes, t.write, t.render, t.djpeg, t.magick);
  std::printf("\nrender / djpeg decode     = %.2f\n", t.render / t.djpeg);
  std::printf("render / ImageMagick job  = %.2f  (below 1: faster than ImageMagick)\n",
              t.render / t.magick);
  std::printf(
      "stage shares of render: decode %.0f%%, resample %.0f%%, search %.0f%%, write %.0f%%\n",
      100 * t.decode / t.render, 100 * t.resample / t.render, 100 * t.search / t.render,
      100 * t.write / t.render);
  return 0;
}
