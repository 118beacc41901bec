// Drawing a caption layer: only the part of the blocks that reaches the picture (Redraw)
// against the whole blocks (RedrawUnclipped, the reference), for a caption that fits and
// for one far bigger than its picture.
#include <benchmark/benchmark.h>

#include "effects/text_layer.h"

namespace {

void Draw(benchmark::State& state, bool clipped) {
  const bool big = state.range(0) != 0;
  quillfen::TImageView view;
  view.Bitmap.SetSize(320, 240);
  auto& layer = view.Layers.Add<quillfen::TDFLayerText>();
  layer.Location = {0, 0, 320, 240};
  layer.Text =
      big ? "A caption far too long for a small picture\rand a second line of it" : "Summer\r2006";
  layer.Font.Size = big ? 72 : 16;
  layer.Shadow.Enabled = true;
  for (auto _ : state) {
    layer.NeedsRedraw = true;
    if (clipped)
      layer.Redraw();
    else
      layer.RedrawUnclipped();
    benchmark::DoNotOptimize(layer.Bitmap.Bits());
  }
}

void BM_CaptionClipped(benchmark::State& state) { Draw(state, true); }
void BM_CaptionWholeBlocks(benchmark::State& state) { Draw(state, false); }

}  // namespace

BENCHMARK(BM_CaptionClipped)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CaptionWholeBlocks)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
