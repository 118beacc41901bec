// What one render worker keeps between its renders and shares with no other thread.
#pragma once

#include <memory>
#include <string>

#include "effects/text_renderer.h"
#include "engine/file_ops.h"
#include "engine/kept_preview.h"

namespace quillfen {

/// The private scratch of one worker: a temporary folder for the temporary file, the text
/// renderer (with its font cache) that draws captions, and what the last preview render
/// keeps. One per thread; not copyable.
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
  /// What the worker keeps of its last preview render (canvas, sharpened picture, encoder).
  TKeptPreview& Preview() { return FPreview; }

 private:
  TTempFolder FTemp;
  std::shared_ptr<TTextRenderer> FText;
  TKeptPreview FPreview;
};

}  // namespace quillfen
