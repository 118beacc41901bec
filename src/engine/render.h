// The render: one source picture through the recipe into a JPEG whose size and quality the
// preview shows, exactly as the output file will be.
#pragma once

#include <optional>

#include "engine/render_job.h"
#include "engine/render_worker.h"

namespace quillfen {

/// Renders job.Source with the job's recipe: geometry, sharpen, decorations, then the fixed
/// quality or the quality search, then the picture decoded back from the JPEG. A final
/// render leaves the JPEG in worker.TempFileName() too; a preview removes that file.
///
/// Returns nothing when there is no source picture, or when `control` was cancelled: the
/// flag is looked at before every stage and after every encode, so a cancel takes effect
/// within one stage or one step of the search. Throws Error when an encode, the temporary
/// file or the decode back fails (and std::bad_alloc when memory runs out).
std::optional<TRenderResult> Render(const TRenderJob& job, TRenderWorker& worker,
                                    TRenderControl& control);

}  // namespace quillfen
