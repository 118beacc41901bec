// What the render benchmarks share: the W1 job (every JPEG of a folder fitted into
// 1600 x 1600 under 300 KB), a stopwatch, and the search's sizes as the render's encoder
// counts them, without metadata.
#pragma once

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "codec/jpeg_quality_encoder.h"
#include "engine/quality_search.h"
#include "settings/render_settings.h"

namespace quillfen::bench {

using Clock = std::chrono::steady_clock;

inline double Since(Clock::time_point start) {
  return std::chrono::duration<double>(Clock::now() - start).count();
}

/// The .jpg / .JPG files of `folder`, in name order.
inline std::vector<std::string> JpegFilesIn(const std::string& folder) {
  std::vector<std::string> files;
  for (const auto& e : std::filesystem::directory_iterator(folder))
    if (e.path().extension() == ".jpg" || e.path().extension() == ".JPG")
      files.push_back(e.path().string());
  std::sort(files.begin(), files.end());
  return files;
}

/// Resize into 1600 x 1600, reduce to 300 KB.
inline TRenderSettings W1Recipe() {
  TRenderSettings recipe;
  recipe.Resize = true;
  recipe.ResizeWidth = recipe.ResizeHeight = 1600;
  recipe.Reduce = true;
  recipe.ReduceToKB = 300;
  return recipe;
}

class TCountedSizeSource : public TSizeSource {
 public:
  explicit TCountedSizeSource(TJpegQualityEncoder& encoder) : FEncoder(encoder) {}
  std::size_t EncodedSize(int quality) override { return FEncoder.Size(quality); }
  std::size_t SizeWithin(int quality, std::int64_t limit) override {
    return FEncoder.SizeWithin(quality, static_cast<std::size_t>(limit));
  }

 private:
  TJpegQualityEncoder& FEncoder;
};

}  // namespace quillfen::bench
