// The canvas of a source whose decode was left to the render: the JPEG's or PNG's rows are
// resampled as they are decoded, so the whole source picture never exists in memory.
#pragma once

#include <string>

#include "engine/render_geometry.h"
#include "engine/source_loader.h"

namespace quillfen {

/// Exactly the canvas BuildCanvas makes of the upright picture `file` decodes to. The rows
/// are resampled in the file's own orientation with taps turned to match, and the small
/// result is turned upright into the canvas. Where the picture is not resized (or its
/// rectangle is empty), the file is decoded whole and handed to BuildCanvas. Throws Error as
/// BuildCanvas does and as the decode of the file does (`name` names it); a damaged file
/// leaves no canvas.
TBitmap32 BuildStreamedCanvas(const TStreamedJpeg& file, const std::string& name,
                              const TRenderSettings& recipe, const TFrameGeometry& frame);

/// Exactly the canvas BuildCanvasAt makes of the upright picture `file` decodes to, with the
/// picture's longer side `longSide`; the rows are resampled as they are decoded, as by
/// BuildStreamedCanvas. Throws as BuildStreamedCanvas does.
TBitmap32 BuildStreamedCanvasAt(const TStreamedJpeg& file, const std::string& name,
                                const TRenderSettings& recipe, const TFrameGeometry& frame,
                                int longSide);

/// The upright picture `file` decodes to, whole: what the loader would have left in
/// TSourcePicture::Picture.
TBitmap32 DecodeStreamedWhole(const TStreamedJpeg& file, const std::string& name);

}  // namespace quillfen
