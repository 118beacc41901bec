// The column taps laid out as contiguous runs of source pixels, for the AVX2 horizontal pass.
#include <algorithm>
#include <cstdlib>

#include "image/resample_passes.h"

namespace quillfen::resample {

TDenseTaps DenseTaps(const TTapTable& columns, int sourceWidth) {
  // The widest run any output x needs, rounded up to whole groups of four pixels.
  int span = 1;
  for (const auto& taps : columns) {
    const auto [lo, hi] = std::minmax_element(
        taps.begin(), taps.end(), [](const TTap& a, const TTap& b) { return a.Index < b.Index; });
    span = std::max(span, hi->Index - lo->Index + 1);
  }
  TDenseTaps dense;
  const int groups = (span + 3) / 4;
  const int run = groups * 4;
  if (run > sourceWidth) return dense;  // a run would read past the row's end
  dense.Groups = groups;
  dense.Start.reserve(columns.size());
  dense.Weight.assign(columns.size() * static_cast<std::size_t>(run), 0);
  std::vector<int> merged(static_cast<std::size_t>(run));
  for (std::size_t x = 0; x < columns.size(); ++x) {
    const auto& taps = columns[x];
    int first = taps.front().Index;
    for (const TTap& t : taps) first = std::min(first, t.Index);
    // Near the right edge the run starts earlier, so that it ends inside the row.
    first = std::min(first, sourceWidth - run);
    std::fill(merged.begin(), merged.end(), 0);
    for (const TTap& t : taps) merged[static_cast<std::size_t>(t.Index - first)] += t.Weight;
    std::int16_t* w = dense.Weight.data() + x * static_cast<std::size_t>(run);
    for (int k = 0; k < run; ++k) {
      const int value = merged[static_cast<std::size_t>(k)];
      if (value < -32768 || value > 32767) return TDenseTaps{};
      w[k] = static_cast<std::int16_t>(value);
    }
    dense.Start.push_back(first);
  }
  return dense;
}

}  // namespace quillfen::resample
