#include "engine/render_stages.h"

namespace quillfen {

// Until the effects and the EXIF writer are wired in, the render runs without frame, text,
// sharpening and metadata.
TFrameGeometry FrameGeometryFor(const TRenderContext&) { return {}; }

void SharpenStage(const TRenderContext&, TBitmap32&) {}

void DecorationStages(TRenderContext&, bool) {}

const TimgData* MetadataFor(const TRenderContext&) { return nullptr; }

}  // namespace quillfen
