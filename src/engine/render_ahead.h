// The render half of a conversion: files loaded and rendered in final mode, by several
// workers at once if asked, and handed out strictly in list order.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <exception>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "codec/jpeg_codec.h"
#include "engine/render_job.h"
#include "engine/render_worker.h"
#include "naming/front_end.h"

namespace quillfen {

struct TRenderRecipe;

/// One file as its render left it: the JPEG and its labels, or the error that stopped it.
struct TRenderedFile {
  std::exception_ptr Error;  ///< set: the load or the render failed
  bool Loaded = false;       ///< false: the source gave no picture (nothing was rendered)
  std::int64_t InputBytes = 0;
  std::string SourceSizeText;  ///< "3000 x 2000"
  TJpegBytes Jpeg;
  std::string SizeText;     ///< "800 x 533" of the rendered picture
  std::string NewSizeText;  ///< "123.45 KB"
  std::string QualityText;  ///< "85%"
  int Quality = 0;
  int SourceWidth = 0, SourceHeight = 0, Width = 0, Height = 0;
  double Scale = 1.0;  ///< smart fit's shrink (1: none)
  int UnshrunkWidth = 0, UnshrunkHeight = 0;
  std::int64_t LimitBytes = 0;  ///< the size limit searched for (0: a fixed quality)
  bool OverLimit = false;       ///< Jpeg is above LimitBytes
  bool ExifKept = false;
  bool ThumbnailDropped = false, MetadataReduced = false;  ///< as TRenderResult's
  std::int64_t Milliseconds = 0;                           ///< time the load and the render took
};

/// What the render workers tell the run's front end, from any thread.
class TRenderFrontEnd : public TFrontEnd {
 public:
  virtual void Started(std::size_t index, const std::string& source) = 0;
};

/// Renders `sources` ahead of the caller, which takes the files in list order. With one job
/// each file is rendered on the caller's thread when it is taken; with more, that many
/// workers render at most twice that many files ahead of the last one taken. Not
/// thread-safe itself: one caller takes the files.
class TRenderAhead {
 public:
  TRenderAhead(const std::vector<std::string>& sources, const TRenderRecipe& recipe,
               const TMessageTable& messages, TRenderFrontEnd& frontEnd, int jobs);
  /// Stops the workers (renders in hand are cancelled) and waits for them.
  ~TRenderAhead();
  TRenderAhead(const TRenderAhead&) = delete;
  TRenderAhead& operator=(const TRenderAhead&) = delete;

  /// The file at `index`, waiting for its render. Indexes must be taken in order, each once.
  TRenderedFile Take(std::size_t index);

 private:
  TRenderedFile RenderOne(std::size_t index, std::unique_ptr<TRenderWorker>& worker,
                          TRenderControl& control);
  void Work(TRenderControl& control);
  void Stop();

  const std::vector<std::string>& FSources;
  const TRenderRecipe& FRecipe;
  const TMessageTable& FMessages;
  TRenderFrontEnd& FFrontEnd;
  std::size_t FAhead = 0;

  std::mutex FLock;
  std::condition_variable FChanged;
  std::vector<std::optional<TRenderedFile>> FDone;
  std::size_t FNext = 0;   // the next index a worker claims
  std::size_t FTaken = 0;  // indexes below this were taken
  bool FStopping = false;
  std::vector<std::unique_ptr<TRenderControl>> FControls;  // one per worker
  std::vector<std::thread> FThreads;
  std::unique_ptr<TRenderWorker> FInline;  // the caller's own worker when there are no threads
};

}  // namespace quillfen
