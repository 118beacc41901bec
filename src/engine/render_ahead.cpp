/*
 * Renders a list of sources ahead of one caller that takes them in order. Worker threads claim the
 * next index under FLock, render it outside the lock with their own TRenderWorker and control, and
 * park the result in that index's FDone slot. Take waits for the slot, moves the file out and
 * raises FTaken, which reopens the look-ahead window for the workers. With no threads, Take
 * renders each file itself on the calling thread, and Stop cancels every control before the
 * destructor joins the threads.
 */
#include "engine/render_ahead.h"

#include <chrono>

#include "base/memory_budget.h"
#include "engine/batch_run.h"
#include "engine/render.h"
#include "engine/source_loader.h"

namespace quillfen {
namespace {

std::string SizeOf(TSize size) {
  return std::to_string(size.Width) + " x " + std::to_string(size.Height);
}

}  // namespace

TRenderAhead::TRenderAhead(const std::vector<std::string>& sources, const TRenderRecipe& recipe,
                           const TMessageTable& messages, TRenderFrontEnd& frontEnd, int jobs)
    : FSources(sources),
      FRecipe(recipe),
      FMessages(messages),
      FFrontEnd(frontEnd),
      FDone(sources.size()) {
  // Jobs below 1 count as one, and there are never more workers than files: 4 jobs over 2 sources
  // make 2 workers, while 1 source or none leaves only the caller.
  const std::size_t workers = std::min(static_cast<std::size_t>(std::max(jobs, 1)), sources.size());
  if (workers <= 1) return;  // rendered on the caller's thread
  // With 3 workers FAhead is 6, so indexes 0 to 5 may be claimed before anything is taken, and
  // taking index 0 lets index 6 in.
  FAhead = 2 * workers;
  for (std::size_t w = 0; w < workers; ++w) FControls.push_back(std::make_unique<TRenderControl>());
  for (std::size_t w = 0; w < workers; ++w)
    FThreads.emplace_back([this, control = FControls[w].get()] { Work(*control); });
}

TRenderAhead::~TRenderAhead() {
  Stop();
  for (std::thread& thread : FThreads) thread.join();
}

void TRenderAhead::Stop() {
  {
    std::lock_guard guard(FLock);
    FStopping = true;
    for (const auto& control : FControls) control->Cancel();
  }
  FChanged.notify_all();
}

TRenderedFile TRenderAhead::RenderOne(std::size_t index, std::unique_ptr<TRenderWorker>& worker,
                                      TRenderControl& control) {
  const std::string& path = FSources[index];
  const auto start = std::chrono::steady_clock::now();
  // The file's whole-picture decode claims its memory from the budget the workers share,
  // until the file is rendered (declared first, it outlives the source and the render).
  const TDecodeMemoryClaim claim;
  TRenderedFile file;
  const auto stopClock = [&] {
    file.Milliseconds = std::chrono::duration_cast<std::chrono::milliseconds>(
                            std::chrono::steady_clock::now() - start)
                            .count();
  };
  try {
    FFrontEnd.Started(index, path);
    // Made at the first file, so that a worker that cannot get its scratch fails its files.
    if (!worker) worker = std::make_unique<TRenderWorker>();
    TRenderJob job;
    job.Source = std::make_shared<const TSourcePicture>(
        LoadSource(path, FMessages, FFrontEnd, FRecipe.Render, TSourceUse::RenderedOnce));
    file.InputBytes = job.Source->FileSize;
    if (job.Source->Empty()) return file;
    const TSize sourceSize = job.Source->Size();
    file.SourceSizeText = SizeOf(sourceSize);
    file.SourceWidth = sourceSize.Width;
    file.SourceHeight = sourceSize.Height;
    job.Recipe = FRecipe.Render;
    job.Frame = FRecipe.Frame;
    job.Text.Settings = FRecipe.Text;
    job.Messages = FMessages;
    job.Preview = false;
    job.DecodeView = false;  // the JPEG is written from memory; nobody looks at it here
    std::optional<TRenderResult> result = Render(job, *worker, control);
    if (!result) return file;  // cancelled: the run is stopping and never takes this file
    file.Loaded = true;
    file.Jpeg = std::move(result->Jpeg);
    file.SizeText = SizeOf({result->View.Bitmap.Width(), result->View.Bitmap.Height()});
    file.NewSizeText = std::move(result->SizeText);
    file.QualityText = std::move(result->QualityText);
    file.Quality = result->Quality;
    file.Width = result->View.Bitmap.Width();
    file.Height = result->View.Bitmap.Height();
    file.Scale = result->Scale;
    file.UnshrunkWidth = result->UnshrunkWidth;
    file.UnshrunkHeight = result->UnshrunkHeight;
    file.LimitBytes = result->LimitBytes;
    file.OverLimit = result->OverLimit;
    file.ExifKept = result->ExifKept;
    file.ThumbnailDropped = result->ThumbnailDropped;
    file.MetadataReduced = result->MetadataReduced;
  } catch (...) {
    // The error is stored rather than thrown, so a failed file still fills its slot and reaches
    // the caller through Take.
    file.Error = std::current_exception();
  }
  stopClock();
  return file;
}

void TRenderAhead::Work(TRenderControl& control) {
  std::unique_ptr<TRenderWorker> worker;
  for (;;) {
    std::size_t index = 0;
    {
      std::unique_lock guard(FLock);
      // The predicate is also true once the list is exhausted, so idle workers wake and exit
      // instead of waiting on the window.
      FChanged.wait(guard, [this] {
        return FStopping || FNext >= FSources.size() || FNext < FTaken + FAhead;
      });
      if (FStopping || FNext >= FSources.size()) return;
      index = FNext++;
    }
    TRenderedFile file = RenderOne(index, worker, control);
    {
      std::lock_guard guard(FLock);
      // The slot is filled under the lock before notifying, so a Take waiting on this index sees
      // it when it wakes.
      FDone[index] = std::move(file);
    }
    FChanged.notify_all();
  }
}

TRenderedFile TRenderAhead::Take(std::size_t index) {
  if (FThreads.empty()) {
    TRenderControl control;
    // Without threads the file is rendered here on a fresh control that nothing cancels, reusing
    // FInline across calls.
    return RenderOne(index, FInline, control);
  }
  std::unique_lock guard(FLock);
  FChanged.wait(guard, [&] { return FDone[index].has_value(); });
  TRenderedFile file = std::move(*FDone[index]);
  FDone[index].reset();
  // Taking index 3 with FAhead 6 sets FTaken to 4, which lets workers claim indexes up to 9.
  FTaken = index + 1;
  guard.unlock();
  FChanged.notify_all();
  return file;
}

}  // namespace quillfen
