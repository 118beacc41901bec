#include "image/resample_stream.h"

#include <algorithm>

#include "base/error.h"
#include "image/resample_passes.h"

namespace quillfen {
namespace {

using resample::TTapTable;

// Source rows asked for at once: one row of blocks of a subsampled JPEG.
constexpr int kBatchRows = 16;

// `upright`'s lists in the order of the file's axis (reversed: the last list first), source
// positions mapped onto that axis of `sourceSize` pixels, each list sorted by position.
TTapTable AlongFileAxis(const TTapTable& upright, bool reversed, int sourceSize) {
  const std::size_t n = upright.size();
  TTapTable file(n);
  for (std::size_t d = 0; d < n; ++d) {
    std::vector<TTap> taps = upright[reversed ? n - 1 - d : d];
    if (reversed)
      for (TTap& t : taps) t.Index = sourceSize - 1 - t.Index;
    std::sort(taps.begin(), taps.end(),
              [](const TTap& a, const TTap& b) { return a.Index < b.Index; });
    file[d] = std::move(taps);
  }
  return file;
}

void CheckTaps(const TTapTable& table, int sourceSize) {
  if (table.empty()) throw Error("Nothing to resample");
  for (const auto& taps : table) {
    if (taps.empty()) throw Error("Nothing to resample");
    for (std::size_t k = 0; k < taps.size(); ++k)
      if (taps[k].Index < 0 || taps[k].Index >= sourceSize ||
          (k > 0 && taps[k].Index < taps[k - 1].Index))
        throw Error("Resampling taps outside the source or out of order");
  }
}

// The ring's size: at destination row y the ring holds the rows up to the furthest row any
// row so far needed, and the rest of that row's batch, and must still hold the first row y
// needs.
std::size_t RingRows(const TTapTable& rows) {
  std::size_t slots = 1;
  int furthest = 0;
  for (const auto& taps : rows) {
    furthest = std::max(furthest, taps.back().Index);
    slots = std::max(slots, static_cast<std::size_t>(furthest - taps.front().Index + 1));
  }
  return slots + kBatchRows - 1;
}

}  // namespace

TStretchTaps UprightTaps(int width, int height, int sourceWidth, int sourceHeight) {
  return {LanczosTaps(width, sourceWidth), LanczosTaps(height, sourceHeight)};
}

TStretchTaps TurnedTaps(int width, int height, int fileWidth, int fileHeight, TTurn turn) {
  const bool quarter = turn == TTurn::Clockwise90 || turn == TTurn::CounterClockwise90;
  TStretchTaps up = quarter ? UprightTaps(width, height, fileHeight, fileWidth)
                            : UprightTaps(width, height, fileWidth, fileHeight);
  switch (turn) {
    case TTurn::None:
      return up;
    case TTurn::Half:  // file (x, y) shows at (W - 1 - x, H - 1 - y)
      return {AlongFileAxis(up.Columns, true, fileWidth), AlongFileAxis(up.Rows, true, fileHeight)};
    case TTurn::Clockwise90:  // file (x, y) shows at (H - 1 - y, x)
      return {AlongFileAxis(up.Rows, false, fileWidth),
              AlongFileAxis(up.Columns, true, fileHeight)};
    case TTurn::CounterClockwise90:  // file (x, y) shows at (y, W - 1 - x)
      return {AlongFileAxis(up.Rows, true, fileWidth),
              AlongFileAxis(up.Columns, false, fileHeight)};
  }
  return up;
}

void StretchStreamed(TBitmap32& dest, int left, int top, const TStretchTaps& taps, int sourceWidth,
                     int sourceHeight, TRowSource& source, TResampleKernel kernel) {
  CheckTaps(taps.Columns, sourceWidth);
  CheckTaps(taps.Rows, sourceHeight);
  const int width = static_cast<int>(taps.Columns.size());
  const int height = static_cast<int>(taps.Rows.size());
  if (left < 0 || top < 0 || left + width > dest.Width() || top + height > dest.Height())
    throw Error("Resampling target lies outside the picture");
  const resample::TStretchPlan plan(taps.Columns, taps.Rows, sourceWidth, kernel);
  // Source rows no destination row reads are taken but not summed.
  std::vector<bool> used(static_cast<std::size_t>(sourceHeight), false);
  for (const auto& row : taps.Rows)
    for (const TTap& t : row) used[static_cast<std::size_t>(t.Index)] = true;
  const std::size_t rowValues = static_cast<std::size_t>(width) * 4;
  const std::size_t slots = RingRows(taps.Rows);
  std::vector<std::int32_t> ring(rowValues * slots);
  std::vector<const std::int32_t*> sums;
  int next = 0;  // the next source row to take
  const TColor32* batch[kBatchRows];
  const auto take = [&](int last) {
    while (next <= last) {
      const int got = source.NextRows(std::min(kBatchRows, sourceHeight - next), batch);
      if (got < 1 || got > std::min(kBatchRows, sourceHeight - next))
        throw Error("The source handed over a wrong number of rows");
      for (int i = 0; i < got; ++i, ++next)
        if (used[static_cast<std::size_t>(next)])
          plan.Horizontal(reinterpret_cast<const std::uint8_t*>(batch[i]),
                          ring.data() + static_cast<std::size_t>(next) % slots * rowValues);
    }
  };
  for (int y = 0; y < height; ++y) {
    const auto& rowTaps = taps.Rows[static_cast<std::size_t>(y)];
    take(rowTaps.back().Index);
    sums.clear();
    for (const TTap& t : rowTaps)
      sums.push_back(ring.data() + static_cast<std::size_t>(t.Index) % slots * rowValues);
    plan.Vertical(sums.data(), rowTaps, rowValues,
                  reinterpret_cast<std::uint8_t*>(dest.ScanLine(top + y) + left));
  }
  take(sourceHeight - 1);
}

}  // namespace quillfen
