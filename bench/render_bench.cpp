// Renders every photo of a folder with resize 1600x1600 and a 300 KB limit and reports the
// time of each stage, side by side with djpeg decoding the same files (the floor no render
// can beat) and ImageMagick doing the same job, on its default threads and on one thread as
// the render runs. The render is timed as the command line runs it: the source loaded for one
// render, its rows resampled as they are decoded ("dec+res"); the streamed decode alone, and
// the whole picture decoded and then resampled (as before, and as the preview's kept source),
// are timed apart. The quality search is also run the plain way (a full libjpeg encode per
// step) on the same picture, and one plain encode at the found quality is timed, so that the
// search's cost reads as encode-equivalents.
// Usage: render_bench [FOLDER] [REPEATS]
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/file_io.h"
#include "codec/jpeg_codec.h"
#include "codec/jpeg_quality_encoder.h"
#include "codec/jpeg_rows.h"
#include "effects/frame_layers.h"
#include "effects/text_settings.h"
#include "engine/file_ops.h"
#include "engine/quality_search.h"
#include "engine/render.h"
#include "engine/render_encoder.h"
#include "engine/render_geometry.h"
#include "engine/render_stages.h"
#include "engine/render_worker.h"
#include "engine/source_loader.h"
#include "engine/streamed_canvas.h"
#include "image/layers.h"
#include "image/row_bands.h"
#include "w1_job.h"

namespace fs = std::filesystem;
using namespace quillfen;
using bench::Clock;
using bench::Since;
using bench::TCountedSizeSource;

namespace {

class TNoQuestions : public TFrontEnd {
 public:
  void ShowMessage(const std::string& text) override { std::cerr << text << "\n"; }
  bool AskOverwrite(const std::string&, const std::string&) override { return false; }
};

std::string Quote(const std::string& s) { return "'" + s + "'"; }

double TimeCommand(const std::string& command) {
  const auto start = Clock::now();
  if (std::system(command.c_str()) != 0) std::cerr << "failed: " << command << "\n";
  return Since(start);
}

struct Totals {
  double decode = 0, resample = 0, streamed = 0, rowsOnly = 0, search = 0, write = 0, render = 0,
         djpeg = 0, magick = 0;
  double magickOne = 0;  // ImageMagick held to one thread
  double plainSearch = 0, oneEncode = 0;
  double decodeBack = 0;  // the preview's decode of its JPEG, which a batch render skips
  // The search once more, split: the transform, the counts of its steps, the file's write.
  double splitTransform = 0, splitCount = 0, splitWrite = 0;
  int splitCounts = 0;
  int steps = 0;
};

// The reference: every step of the search is a complete plain encode.
class TPlainSizeSource : public TSizeSource {
 public:
  explicit TPlainSizeSource(const TBitmap32& picture) : FPicture(picture) {}
  std::size_t EncodedSize(int quality) override {
    return EncodeJpeg(FPicture, quality, TJpegCodec::Library).size();
  }

 private:
  const TBitmap32& FPicture;
};

// The transform-once encoder's sizes, as the render's encoder asks them without metadata.
// Times the search's three parts on `canvas`: the transform, the counts, the write.
void TimeSearchSplit(const TBitmap32& canvas, std::int64_t limit, Totals& t) {
  auto mark = Clock::now();
  TJpegQualityEncoder encoder(canvas, TJpegCodec::Library);
  t.splitTransform += Since(mark);
  mark = Clock::now();
  TCountedSizeSource sizes(encoder);
  const int q = *SearchQuality(sizes, limit, {});
  t.splitCount += Since(mark);
  t.splitCounts += encoder.CountedQualities();
  mark = Clock::now();
  const TJpegBytes jpeg = encoder.Encode(q);
  t.splitWrite += Since(mark);
  if (jpeg.empty()) std::cerr << "the split search wrote nothing\n";
}

// The job of W2: the W1 job with a frame whose big band shows the blurred picture, a
// caption with its shadow, and sharpen 100.
TRenderJob DecoratedJob(const TRenderSettings& w1, std::shared_ptr<const TSourcePicture> source) {
  TRenderJob job;
  job.Source = std::move(source);
  job.Recipe = w1;
  job.Recipe.Sharpen = 100;
  job.Recipe.Frame = true;
  job.Recipe.Text = true;
  job.Frame.Inside = true;
  job.Frame.Blur = true;
  job.Frame.BlurValue = 5;
  job.Text.Settings.Text = "Quillfen 2026";
  job.Text.Settings.FontSize = 24;
  job.Preview = false;
  job.DecodeView = false;  // as a batch renders it
  return job;
}

// Renders `job` on `threads` picture threads and returns the seconds; the output in `jpeg`.
double TimeRender(const TRenderJob& job, TRenderWorker& worker, int threads, TJpegBytes& jpeg) {
  SetPictureThreads(threads);
  TRenderControl control;
  const auto start = Clock::now();
  std::optional<TRenderResult> result = Render(job, worker, control);
  const double seconds = Since(start);
  SetPictureThreads(1);
  jpeg = result ? std::move(result->Jpeg) : TJpegBytes{};
  return seconds;
}

struct TOneRenderTotals {
  double decode = 0, w2 = 0, w1One = 0, w1Two = 0, w2One = 0, w2Two = 0;
  double preview[2][3] = {{0, 0, 0}, {0, 0, 0}};  // 1 and 2 threads
  double worstPreview = 0;
  std::string worstName;
  int differing = 0, previewDiffering = 0;
  // W2's stages on one thread, as Render runs them.
  double canvas = 0, sharpen = 0, frame = 0, text = 0, merge = 0, encode = 0;
};

// W2's stages one by one on one thread (the calls Render makes for a final render).
void W2Stages(const TRenderJob& job, TRenderWorker& worker, TOneRenderTotals& t) {
  auto mark = Clock::now();
  TImageView view;
  TBitmap32 canvas =
      BuildCanvas(job.Source->Picture, job.Recipe, FrameGeometryFor(job.Recipe, job.Frame));
  t.canvas += Since(mark);
  mark = Clock::now();
  SharpenStage(job.Recipe, canvas);
  t.sharpen += Since(mark);
  view.Bitmap.SwapPixels(canvas);
  mark = Clock::now();
  TFrameSettings frame = job.Frame;
  UpdateFrameLayers(frame, view);
  t.frame += Since(mark);
  mark = Clock::now();
  TTextOptions text(worker.TextRenderer());
  text.Settings = job.Text.Settings;
  text.UpdateTextLayer(view);
  t.text += Since(mark);
  mark = Clock::now();
  MergeLayersIntoPicture(view);
  t.merge += Since(mark);
  mark = Clock::now();
  TRenderEncoder encoder(view.Bitmap, TJpegCodec::Library, nullptr);
  const int q = *SearchQuality(encoder, job.Recipe.ReduceToKB * 1024LL, {});
  const TJpegBytes jpeg = encoder.Output(q);
  t.encode += Since(mark);
}

// W2, one render on 1 and 2 threads, and the preview's second renders, photo by photo.
void OneRenderFigures(const std::vector<std::string>& files, const TRenderSettings& w1,
                      double djpeg) {
  TRenderWorker worker;
  TOneRenderTotals t;
  const char* changes[3] = {"sharpen", "quality", "frame"};
  for (const std::string& file : files) {
    auto source = std::make_shared<TSourcePicture>();
    auto start = Clock::now();
    LoadJpegFile(source->Picture, file);
    const double decode = Since(start);
    t.decode += decode;
    TRenderJob plain;
    plain.Source = source;
    plain.Recipe = w1;
    plain.Preview = false;
    plain.DecodeView = false;
    const TRenderJob decorated = DecoratedJob(w1, source);
    TJpegBytes one, two;
    t.w1One += TimeRender(plain, worker, 1, one);
    t.w1Two += TimeRender(plain, worker, 2, two);
    t.differing += one != two;
    const double w2 = TimeRender(decorated, worker, 1, one);
    t.w2 += decode + w2;
    t.w2One += w2;
    t.w2Two += TimeRender(decorated, worker, 2, two);
    t.differing += one != two;
    W2Stages(decorated, worker, t);

    // The desktop preview: the source stays loaded, the recipe changes, the render runs
    // again, on one thread and on every core. Each change is timed as the render right
    // after a render of the unchanged recipe.
    TRenderJob preview = decorated;
    preview.Preview = true;
    TRenderJob changed[3] = {preview, preview, preview};
    changed[0].Recipe.Sharpen = 50;
    changed[1].Recipe.ReduceToKB = 200;
    changed[2].Frame.BlurValue = 8;
    for (int c = 0; c < 3; ++c) {
      TJpegBytes byThreads[2];
      for (int threads = 1; threads <= 2; ++threads) {
        TimeRender(preview, worker, threads, one);  // the render before the change
        const double seconds = TimeRender(changed[c], worker, threads, byThreads[threads - 1]);
        t.preview[threads - 1][c] += seconds;
        if (threads == 2 && seconds / decode > t.worstPreview) {
          t.worstPreview = seconds / decode;
          t.worstName = fs::path(file).filename().string() + " " + changes[c];
        }
      }
      t.previewDiffering += byThreads[0] != byThreads[1];
    }
  }
  std::printf("\nW2: decode + render with frame (blurred band), caption, sharpen 100: %.3f s\n",
              t.w2);
  std::printf("W2: / djpeg decode              = %.2f  (goal: at most 3.0)\n", t.w2 / djpeg);
  std::printf(
      "W2 stages on 1 thread / djpeg decode: canvas %.2f, sharpen %.2f, frame %.2f, caption "
      "%.2f, merge %.2f, encode %.2f\n",
      t.canvas / djpeg, t.sharpen / djpeg, t.frame / djpeg, t.text / djpeg, t.merge / djpeg,
      t.encode / djpeg);
  std::printf(
      "one render without its decode, 1 thread / 2 threads: W1 %.3f / %.3f s = %.2fx, W2 %.3f / "
      "%.3f s = %.2fx; outputs %s\n",
      t.w1One, t.w1Two, t.w1One / t.w1Two, t.w2One, t.w2Two, t.w2One / t.w2Two,
      t.differing ? "DIFFER" : "byte-identical");
  for (int threads = 1; threads <= 2; ++threads) {
    std::printf("preview, second render of a kept source on %d thread%s / its decode (%.3f s):",
                threads, threads == 1 ? "" : "s", t.decode);
    for (int c = 0; c < 3; ++c)
      std::printf(" %s %.2f", changes[c], t.preview[threads - 1][c] / t.decode);
    if (threads == 2)
      std::printf("; worst photo %.2f (%s)  (goal: at most 1.0); outputs %s", t.worstPreview,
                  t.worstName.c_str(),
                  t.previewDiffering ? "DIFFER" : "byte-identical to 1 thread");
    std::printf("\n");
  }
}

}  // namespace

int main(int argc, char** argv) {
  const std::string folder = argc > 1 ? argv[1] : QUILLFEN_BENCH_PHOTOS;
  const int repeats = argc > 2 ? std::atoi(argv[2]) : 1;
  const std::vector<std::string> files = bench::JpegFilesIn(folder);
  TTempFolder out;

  const TRenderSettings recipe = bench::W1Recipe();
  TRenderSettings asDecoded = recipe;
  asDecoded.Colours = TColourMode::Drop;

  Totals t;
  TNoQuestions front;
  std::printf("%-32s %7s %7s %7s %7s %5s %5s %5s %7s %7s | %7s %7s | %7s %7s\n", "file", "decode",
              "resample", "dec+res", "search", "steps", "enc", "eq", "write", "render", "djpeg",
              "convert", "plain-s", "1 enc");
  for (int rep = 0; rep < repeats; ++rep) {
    for (const std::string& file : files) {
      const std::string name = fs::path(file).filename().string();
      // The whole picture decoded, then resampled, as the render did before it streamed (and
      // as the preview still does with the source it keeps).
      auto mark = Clock::now();
      TBitmap32 source;
      LoadJpegFile(source, file);
      const double decode = Since(mark);
      mark = Clock::now();
      BuildCanvas(source, recipe, {});
      const double resample = Since(mark);
      // The streamed decode alone: every row decoded into the small row buffer.
      mark = Clock::now();
      {
        const TJpegBytes bytes = ReadJpegFileBytes(file);
        TJpegRows rows(bytes, file, kDefaultPixelLimit);
        for (int y = 0; y < rows.Height();
             y += rows.ReadRows(std::min(TJpegRows::kMaxRows, rows.Height() - y))) {
        }
      }
      const double rowsOnly = Since(mark);
      // Our render as the command line runs it, stage by stage (the calls Render makes): the
      // source loaded for one render, its rows resampled as they are decoded. Profiles are
      // ignored, as the whole-picture columns and the other tools here ignore them, so that
      // every column does the same job on the same pixels.
      auto start = Clock::now();
      const TSourcePicture once =
          LoadSource(file, TMessageTable(), front, asDecoded, TSourceUse::RenderedOnce);
      if (!once.Streamed) std::cerr << name << " was not streamed\n";
      TBitmap32 canvas = once.Streamed ? BuildStreamedCanvas(*once.Streamed, file, asDecoded, {})
                                       : BuildCanvas(once.Picture, asDecoded, {});
      const double streamed = Since(start);
      mark = Clock::now();
      TRenderEncoder encoder(canvas, TJpegCodec::Library, nullptr);
      int steps = 0;
      const int q =
          *SearchQuality(encoder, recipe.ReduceToKB * 1024LL, [&](int, std::size_t) { ++steps; });
      const TJpegBytes jpeg = encoder.Output(q);
      const double search = Since(mark);
      const int encodes = encoder.FilesEncoded();
      mark = Clock::now();
      // As a batch leaves its file: the output's safe write (synced, then renamed).
      if (WriteFileReplacing(out.File("w-" + name), jpeg.data(), jpeg.size()) != 0)
        std::cerr << "cannot write the output of " << name << "\n";
      const double write = Since(mark);
      const double render = Since(start);
      // The preview also decodes its JPEG back to show it; a batch render does not.
      mark = Clock::now();
      TBitmap32 view;
      DecodeJpegBytes(view, jpeg, name);
      t.decodeBack += Since(mark);

      // The same search the plain way, and one plain encode at the quality found.
      mark = Clock::now();
      TPlainSizeSource plain(canvas);
      if (SearchQuality(plain, recipe.ReduceToKB * 1024LL, {}) != q)
        std::cerr << "the plain search found another quality for " << name << "\n";
      const double plainSearch = Since(mark);
      mark = Clock::now();
      if (EncodeJpeg(canvas, q, TJpegCodec::Library) != jpeg)
        std::cerr << "the plain encode differs for " << name << "\n";
      const double oneEncode = Since(mark);
      TimeSearchSplit(canvas, recipe.ReduceToKB * 1024LL, t);

      const double djpeg = TimeCommand("djpeg -outfile /dev/null " + Quote(file));
      const double magick =
          TimeCommand("convert " + Quote(file) + " -resize 1600x1600 -define jpeg:extent=300kb " +
                      Quote(out.File("m-" + name)));
      t.magickOne += TimeCommand("MAGICK_THREAD_LIMIT=1 convert " + Quote(file) +
                                 " -resize 1600x1600 -define jpeg:extent=300kb " +
                                 Quote(out.File("m1-" + name)));
      std::printf(
          "%-32.32s %7.3f %7.3f %7.3f %7.3f %5d %5d %5.2f %7.3f %7.3f | %7.3f %7.3f | %7.3f %7.3f  "
          "q=%d %zu B\n",
          name.c_str(), decode, resample, streamed, search, steps, encodes, search / oneEncode,
          write, render, djpeg, magick, plainSearch, oneEncode, q, jpeg.size());
      t.decode += decode;
      t.resample += resample;
      t.streamed += streamed;
      t.rowsOnly += rowsOnly;
      t.search += search;
      t.write += write;
      t.render += render;
      t.djpeg += djpeg;
      t.magick += magick;
      t.steps += steps;
      t.plainSearch += plainSearch;
      t.oneEncode += oneEncode;
    }
  }
  std::printf(
      "%-32s %7.3f %7.3f %7.3f %7.3f %5d %5s %5.2f %7.3f %7.3f | %7.3f %7.3f | %7.3f %7.3f\n",
      "total", t.decode, t.resample, t.streamed, t.search, t.steps, "", t.search / t.oneEncode,
      t.write, t.render, t.djpeg, t.magick, t.plainSearch, t.oneEncode);
  std::printf("\nW1: render / djpeg decode        = %.2f  (goal: at most 2.0)\n",
              t.render / t.djpeg);
  std::printf(
      "W1: ImageMagick job / render     = %.2f  (goal: at least 6; ImageMagick on its "
      "default threads)\n",
      t.magick / t.render);
  std::printf("W1: ImageMagick on one thread / render = %.2f  (both on one thread)\n",
              t.magickOne / t.render);
  const double renders = static_cast<double>(files.size()) * repeats;
  std::printf(
      "search: %d steps (%.1f per photo) cost %.2f encode-equivalents per photo; the plain "
      "search (one full encode per step) cost %.2f, %.2fx as long\n",
      t.steps, t.steps / renders, t.search / t.oneEncode, t.plainSearch / t.oneEncode,
      t.plainSearch / t.search);
  std::printf(
      "search split, in encode-equivalents per photo: transform %.2f, %.1f counts %.2f (%.3f "
      "each), write %.2f\n",
      t.splitTransform / t.oneEncode, t.splitCounts / renders, t.splitCount / t.oneEncode,
      t.splitCount / t.oneEncode * renders / t.splitCounts, t.splitWrite / t.oneEncode);
  std::printf(
      "stage shares of render: decode %.0f%%, resample %.0f%% (streamed together: the decode "
      "timed alone, the rest of them), search %.0f%%, write %.0f%%\n",
      100 * t.rowsOnly / t.render, 100 * (t.streamed - t.rowsOnly) / t.render,
      100 * t.search / t.render, 100 * t.write / t.render);
  std::printf(
      "decode+resample streamed / djpeg decode = %.2f (its decode alone %.2f); the whole "
      "picture decoded, then resampled: %.2f (decode %.2f + resample %.2f), %.2fx the streamed "
      "time\n",
      t.streamed / t.djpeg, t.rowsOnly / t.djpeg, (t.decode + t.resample) / t.djpeg,
      t.decode / t.djpeg, t.resample / t.djpeg, (t.decode + t.resample) / t.streamed);
  std::printf(
      "write stage: the output's safe write %.3f s; not in a batch render: the "
      "preview's decode back %.3f s\n",
      t.write, t.decodeBack);
  std::printf("decode / djpeg decode            = %.2f\n", t.decode / t.djpeg);
  OneRenderFigures(files, recipe, t.djpeg / repeats);
  return 0;
}
