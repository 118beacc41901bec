// The render's stages that call on the effects: the frame's margins, sharpening, and the
// decoration layers with their merge.
#pragma once

#include <optional>

#include "engine/render_geometry.h"
#include "engine/render_job.h"
#include "engine/render_worker.h"

namespace quillfen {

/// The metadata written with `picture`, its EXIF pixel size set to the picture's: with
/// Metadata all a copy of the source's, without the EXIF thumbnail when the recipe drops
/// it; with essential the essential entries of its EXIF block only (EssentialExif).
/// Nothing when the source has no metadata, the recipe does not carry it (Exif off or
/// Metadata none), or essential finds no EXIF block to take them from.
std::optional<TimgData> OutputMetadata(const TRenderJob& job, const TBitmap32& picture);

/// Where the frame lies and its margins, as the geometry needs them.
TFrameGeometry FrameGeometryFor(const TRenderSettings& recipe, const TFrameSettings& frame);
/// Sharpens the canvas by the recipe's amount (nothing at 0).
void SharpenStage(const TRenderSettings& recipe, TBitmap32& canvas);
/// Lays the job's frame and text layers over `view`; in final mode merges them into its
/// picture and removes them.
void DecorationStages(const TRenderJob& job, TRenderWorker& worker, TImageView& view);

}  // namespace quillfen
