// What one render worker keeps between its renders and shares with no other thread.
#pragma once

#include <memory>
#include <string>

#include "effects/text_renderer.h"
#include "engine/file_ops.h"

namespace quillfen {

/// The private scratch of one worker: a temporary folder for the temporary file and the
/// text renderer (with its font cache) that draws captions. One per thread; not copyable.
class TRenderWorker {
 public:
  /// Name of the temporary file inside the worker's private folder.
  static constexpr const char* kTempFileName = "##TMPCompress##.JPG";

  TRenderWorker() = default;
  TRenderWorker(const TRenderWorker&) = delete;
  TRenderWorker& operator=(const TRenderWorker&) = delete;

  /// The temporary file a final render leaves its JPEG in.
  std::string TempFileName() const { return FTemp.File(kTempFileName); }
  /// The worker's text renderer, made at first use.
  const std::shared_ptr<TTextRenderer>& TextRenderer();

 private:
  TTempFolder FTemp;
  std::shared_ptr<TTextRenderer> FText;
};

}  // namespace quillfen
