// The preview's render off the user-interface thread: one worker thread with its own render
// context, the newest request replacing any that waits, and only the newest result delivered.
// Everything that depends on the engine's render call lives in this class.
#pragma once

#include <QImage>
#include <QObject>
#include <QString>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "effects/frame_settings.h"
#include "effects/text_settings.h"
#include "engine/render_job.h"
#include "image/layers.h"
#include "settings/messages.h"

namespace quillfen::ui {

/// What to render: a file (loaded again when Reload is set, else the source already loaded)
/// with the recipe and decorations as they stand when the request is made.
struct TPreviewJob {
  std::string Path;
  bool Reload = true;
  TRenderSettings Recipe;
  TFrameSettings Frame;
  TTextSettings Text;
  TMessageTable Messages;
};

/// A finished preview render, handed to the user-interface thread by value.
struct TPreviewResult {
  std::uint64_t Generation = 0;
  std::string Path;
  bool Rendered = false;  ///< false: nothing was rendered (empty source or an error)
  QString ErrorText;      ///< the loader's or the render's message; empty on success
  QString NoticeText;     ///< a soft message of the loader (an unknown extension)
  std::shared_ptr<const TImageView> View;  ///< the picture decoded back and its layers
  QImage Composite;  ///< the picture with its layers merged exactly as the final render
  std::vector<std::uint8_t> Jpeg;  ///< the encoded file the labels describe
  std::string SizeText;            ///< the source's "width x height"
  std::string KBText;              ///< the source file's size in KB
  std::string NewSizeText;         ///< "123.45 KB"
  std::string QualityText;         ///< "85%"
  int Quality = 0;                 ///< the quality used or found
};

/// Owned by the preview controller on the user-interface thread; the worker thread is
/// started in the constructor and joined in the destructor (after the render in hand).
class PreviewRenderer : public QObject {
  Q_OBJECT
 public:
  explicit PreviewRenderer(QObject* parent = nullptr);
  ~PreviewRenderer() override;

  /// Queues a render; a request still waiting is dropped, the render in hand is cancelled,
  /// and the result of any earlier request is never delivered. Returns the request's generation.
  std::uint64_t Request(TPreviewJob job);
  /// True from a request until its result (or a newer one's) has been delivered.
  bool Busy() const { return FDelivered < FRequested; }

 signals:
  /// The newest request's result, on the user-interface thread.
  void Finished(std::shared_ptr<const quillfen::ui::TPreviewResult> result);

 private:
  void Run();
  void Deliver(std::shared_ptr<const TPreviewResult> result);

  std::uint64_t FRequested = 0;  // user-interface thread only
  std::uint64_t FDelivered = 0;
  std::mutex FLock;
  std::condition_variable FWake;
  std::optional<std::pair<std::uint64_t, TPreviewJob>> FPending;
  std::shared_ptr<TRenderControl> FControl;  // the render in hand, cancelled by a newer request
  bool FStop = false;
  std::thread FThread;
};

}  // namespace quillfen::ui
