// The render as a function of a job: what goes in (source, recipe, decorations, mode), the
// control a caller keeps to cancel it and follow its progress, and the result it returns.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "codec/jpeg_codec.h"
#include "effects/frame_settings.h"
#include "effects/text_settings.h"
#include "engine/source_loader.h"
#include "image/layers.h"
#include "settings/messages.h"
#include "settings/render_settings.h"

namespace quillfen {

/// One render: a loaded source through a recipe. A value; the source is shared read-only.
struct TRenderJob {
  std::shared_ptr<const TSourcePicture> Source;
  TRenderSettings Recipe;
  TFrameSettings Frame;  ///< drawn when Recipe.Frame is on
  /// The caption drawn when Recipe.Text is on. Only its Settings are read: the worker draws
  /// with its own text renderer.
  TTextOptions Text;
  TMessageTable Messages;  ///< Str2 is the unit of the size text
  /// Preview keeps the decorations as layers of the result's view; final mode merges them
  /// into the picture before it is encoded.
  bool Preview = true;
  /// Whether the result's view is the encoded JPEG decoded back, the picture exactly as it
  /// will look once written (what the preview shows). A batch that only writes the bytes
  /// turns it off: the view then holds the picture before encoding, of the same size, and the
  /// Decode stage does not run.
  bool DecodeView = true;
};

/// The stages of a render, in the order they run.
enum class TRenderStage { Resize, Sharpen, Decorate, Encode, Decode };

/// What a caller holds on to while a render runs. Cancel() may be called from any thread;
/// the render looks at it between stages and between encodes of the quality search. The
/// callbacks are set before the render starts and called on the render's thread.
class TRenderControl {
 public:
  void Cancel() { FCancelled.store(true, std::memory_order_relaxed); }
  bool Cancelled() const { return FCancelled.load(std::memory_order_relaxed); }

  /// Called as each stage begins.
  std::function<void(TRenderStage stage)> OnStage;
  /// Called after each encode with its quality and the size of its file in bytes. During a
  /// quality search a file above the limit may be reported by a size between the limit and
  /// its real size; the search's last encode is always exact.
  std::function<void(int quality, std::size_t size)> OnEncode;

 private:
  std::atomic<bool> FCancelled{false};
};

/// What a render made.
struct TRenderResult {
  /// The picture decoded back from the JPEG, exactly as the file shows it, and (preview
  /// mode) the decoration layers over it.
  TImageView View;
  TJpegBytes Jpeg;          ///< the complete output file
  int Quality = 0;          ///< the quality used, or the one the search found
  std::int64_t Size = 0;    ///< bytes of Jpeg
  std::string SizeText;     ///< "123.45 KB" in the user's number format
  std::string QualityText;  ///< "85%"
  /// The size limit of the search in bytes (0: a fixed quality) and whether Jpeg is above it.
  std::int64_t LimitBytes = 0;
  bool OverLimit = false;
  /// The factor smart fit shrank the picture by (1: as the recipe sized it).
  double Scale = 1.0;
  int UnshrunkWidth = 0, UnshrunkHeight = 0;  ///< the picture's size without the shrink
  bool ExifKept = false;                      ///< Jpeg carries the source's EXIF block
  bool ThumbnailDropped = false;              ///< smart fit dropped the EXIF thumbnail to make room
  bool MetadataReduced = false;  ///< smart fit kept only the essential metadata to make room
};

}  // namespace quillfen
