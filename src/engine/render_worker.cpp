/*
 * Makes the worker's text renderer at first use and keeps it.
 */
#include "engine/render_worker.h"

namespace quillfen {

const std::shared_ptr<TTextRenderer>& TRenderWorker::TextRenderer() {
  if (!FText) FText = std::make_shared<TTextRenderer>();
  return FText;
}

}  // namespace quillfen
