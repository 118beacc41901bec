// The quality search alone, repeated on the canvases of the W1 job (photos fitted into
// 1600x1600, 300 KB), so that a profiler sees nothing else: per photo the transform, the
// counts of the search's steps and the file's write, each as encode-equivalents (one plain
// libjpeg encode with optimised tables at the found quality).
// Usage: search_bench [FOLDER] [REPEATS]
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "codec/jpeg_codec.h"
#include "codec/jpeg_quality_encoder.h"
#include "engine/quality_search.h"
#include "engine/render_geometry.h"
#include "w1_job.h"

using namespace quillfen;
using bench::Clock;
using bench::Since;
using bench::TCountedSizeSource;

namespace {}  // namespace

int main(int argc, char** argv) {
  const std::string folder = argc > 1 ? argv[1] : QUILLFEN_BENCH_PHOTOS;
  const int repeats = argc > 2 ? std::atoi(argv[2]) : 3;
  const std::vector<std::string> files = bench::JpegFilesIn(folder);

  const TRenderSettings recipe = bench::W1Recipe();
  const auto limit = static_cast<std::size_t>(recipe.ReduceToKB) * 1024;
  std::vector<TBitmap32> canvases;
  for (const std::string& file : files) {
    TBitmap32 source;
    LoadJpegFile(source, file);
    canvases.push_back(BuildCanvas(source, recipe, {}));
  }

  double transform = 0, count = 0, write = 0, encode = 0;
  int counts = 0;
  for (int rep = 0; rep < repeats; ++rep) {
    for (const TBitmap32& canvas : canvases) {
      auto mark = Clock::now();
      TJpegQualityEncoder encoder(canvas, TJpegCodec::Library);
      transform += Since(mark);
      mark = Clock::now();
      TCountedSizeSource sizes(encoder);
      const int q = *SearchQuality(sizes, static_cast<std::int64_t>(limit), {});
      count += Since(mark);
      counts += encoder.CountedQualities();
      mark = Clock::now();
      const TJpegBytes jpeg = encoder.Encode(q);
      write += Since(mark);
      mark = Clock::now();
      const TJpegBytes plain = EncodeJpeg(canvas, q, TJpegCodec::Library);
      encode += Since(mark);
      if (plain != jpeg) std::fprintf(stderr, "the file at %d differs from the plain encode\n", q);
    }
  }
  const double photos = static_cast<double>(repeats) * static_cast<double>(canvases.size());
  std::printf(
      "search in encode-equivalents per photo: %.2f = transform %.2f + %.1f counts %.2f (%.3f "
      "each) + write %.2f\n",
      (transform + count + write) / encode, transform / encode, counts / photos, count / encode,
      count / encode / (counts / photos), write / encode);
  // The plain encode's own time moves with the state of the C library's heap (fresh memory
  // costs page faults), so the seconds come too.
  std::printf("seconds in all: transform %.3f, counts %.3f, write %.3f; plain encodes %.3f\n",
              transform, count, write, encode);
  return 0;
}
