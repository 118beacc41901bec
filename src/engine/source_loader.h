// Loading a picture file, upright, into a render context.
#pragma once

#include <string>

#include "engine/front_end.h"
#include "engine/render.h"

namespace quillfen {

/// Loads FileName into ctx.FSource by its extension (any case) and clears the view's
/// layers. An unknown extension shows Str1 followed by the extension through `frontEnd`
/// and loads nothing. A file that cannot be decoded raises Error and leaves FSource as it
/// was.
void LoadSourceImage(TRenderContext& ctx, const std::string& FileName, TFrontEnd& frontEnd);

/// The extension of a path's last component from its last ".", dot included, in upper
/// case; empty when there is none.
std::string UpperExtension(const std::string& FileName);

}  // namespace quillfen
