// The batch run: every file of the list loaded, rendered in final mode, named and written.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/file_list.h"
#include "engine/front_end.h"
#include "engine/render.h"
#include "naming/convert_options.h"

namespace quillfen {

/// What a run renders with: the recipe and the decorations' options. Each worker takes a
/// copy into its own render context.
struct TRenderRecipe {
  TRenderSettings Render;
  TFrameSettings Frame;
  TTextSettings Text;
};

/// What became of one file.
struct TFileOutcome {
  enum class TKind { Written, Skipped, Failed };
  TKind Kind = TKind::Failed;
  std::string Source;
  std::string Target;   ///< empty when no name was given
  std::string Message;  ///< why it was skipped or failed
  std::int64_t InputBytes = 0;
  std::int64_t OutputBytes = 0;
  std::string SizeText;     ///< "800 x 533" of the written picture
  std::string NewSizeText;  ///< "123.45 KB"
  int Quality = 0;
};

struct TRunReport {
  int Written = 0, Skipped = 0, Failed = 0;
  bool Aborted = false;
  std::vector<TFileOutcome> Files;  ///< in list order; files never started are absent
  std::string FinalMessage;         ///< Str3, or Str8 after an abort, with the count
};

/// The front end of a run: questions and messages, progress, and the abort request. The run
/// calls it from one thread at a time (it serialises its workers' calls).
class TBatchObserver : public TFrontEnd {
 public:
  virtual void FileStarted(std::size_t /*index*/, const std::string& /*source*/) {}
  virtual void FileFinished(std::size_t /*index*/, const TFileOutcome& /*outcome*/) {}
  /// Looked at after each file: true ends the run once the files in hand are done.
  virtual bool AbortRequested() { return false; }
};

struct TBatchOptions {
  /// Workers rendering at once. Names are still given in list order before any file is
  /// written, so every value writes the same bytes to the same names.
  int Jobs = 1;
  /// Stop at the first error (the desktop program) or report it and go on (the command line).
  bool StopOnError = true;
  /// Name every file before rendering any (needed for Jobs > 1). Off: each file is named
  /// after its render, as the desktop program's run does, so its overwrite question comes
  /// when that file is ready.
  bool NameFirst = false;
  /// Skip a file whose target is its own source instead of asking (a blanket "yes" of an
  /// unattended run must not compress the originals in place). Only with NameFirst.
  bool NeverReplaceSources = false;
};

/// Converts every row of `list`, top to bottom. Fills the rows' "Size" and "KB" columns.
/// With StopOnError an error of a load, render or naming, and a file that cannot be written
/// (a target folder that cannot be created, a write-protected target), ends the run and is
/// thrown after the files before it are complete; without it, such a file is reported as
/// failed and the run goes on. The final message
/// is in the report; showing it is the caller's business.
TRunReport RunConversion(TFileList& list, TConvertOptions& options, const TRenderRecipe& recipe,
                         const TMessageTable& messages, TBatchObserver& observer,
                         const TBatchOptions& batch = {});

}  // namespace quillfen
