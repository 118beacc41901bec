// The render's stages that call on the effects and the EXIF writer: the frame's margins,
// sharpening, the decoration layers and their merge, and the metadata an encode carries.
#pragma once

#include "engine/render.h"

namespace quillfen {

class TimgData;

/// Where the frame lies and its margins, as the geometry needs them.
TFrameGeometry FrameGeometryFor(const TRenderContext& ctx);
/// Sharpens the canvas by the recipe's amount (nothing at 0).
void SharpenStage(const TRenderContext& ctx, TBitmap32& canvas);
/// Lays the frame and text layers over the view; in final mode merges them into its picture.
void DecorationStages(TRenderContext& ctx, bool preview);
/// The source's metadata when the output carries it, else nullptr.
const TimgData* MetadataFor(const TRenderContext& ctx);

}  // namespace quillfen
