// The conversion of a list of files: each file loaded, rendered in final mode, named, written
// and dated, in list order. The desktop program's batch run, the command line's `convert` and
// its `render` all go through here.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "effects/frame_settings.h"
#include "effects/text_settings.h"
#include "engine/file_list.h"
#include "engine/target_namer.h"
#include "naming/convert_options.h"
#include "naming/front_end.h"
#include "settings/render_settings.h"

namespace quillfen {

/// What a run renders with: the recipe and the decorations' options.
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
  std::string Message;  ///< why it was skipped or failed, in the run's language
  /// The message names the source itself ("Cannot read a.jpg: ..."), so a front end that
  /// shows the source beside it would name it twice.
  bool MessageNamesSource = false;
  std::int64_t InputBytes = 0;
  std::int64_t OutputBytes = 0;
  std::string SourceSizeText;  ///< "3000 x 2000" of the loaded source; empty when none
  std::string SizeText;        ///< "800 x 533" of the written picture
  std::string NewSizeText;     ///< "123.45 KB"
  std::string QualityText;     ///< "85%"
  int Quality = 0;
  int SourceWidth = 0, SourceHeight = 0;      ///< of the loaded source; 0 when none
  int Width = 0, Height = 0;                  ///< of the written picture; 0 when none
  double Scale = 1.0;                         ///< smart fit's shrink (1: none)
  int UnshrunkWidth = 0, UnshrunkHeight = 0;  ///< the picture's size without the shrink
  std::int64_t LimitBytes = 0;                ///< the size limit searched for (0: a fixed quality)
  /// Written above LimitBytes: even the lowest quality of the search did not fit.
  bool OverLimit = false;
  bool ExifKept = false;
  bool ThumbnailDropped = false;  ///< smart fit dropped the EXIF thumbnail to make room
  bool MetadataReduced = false;   ///< smart fit kept only the essential metadata
  std::int64_t Milliseconds = 0;  ///< time the load and the render took
  /// What smart fit dropped to make room: "thumbnail", "metadata" (all but the essential
  /// entries, the thumbnail with them) or empty.
  std::string Dropped() const;
  /// What the console shows for a written file: "800 x 533, 123.45 KB, 85%", with the shrink
  /// of smart fit as "1600 x 1067 -> 1210 x 807, 98.2 KB, 72%", and what smart fit dropped
  /// as ", thumbnail dropped" or ", metadata dropped".
  std::string ResultText() const;
};

struct TRunReport {
  int Written = 0, Skipped = 0, Failed = 0;
  int OverLimit = 0;  ///< of the written files, those above the size limit
  bool Aborted = false;
  std::vector<TFileOutcome> Files;  ///< in list order; files never finished are absent
  /// Str3, or Str8 after an abort, with the count (a dry run's own texts in a dry run).
  std::string FinalMessage;
};

/// The front end of a run: questions and messages, progress, and the abort request. The run
/// calls it from one thread at a time (it serialises its workers' calls).
class TBatchObserver : public TFrontEnd {
 public:
  virtual void FileStarted(std::size_t /*index*/, const std::string& /*source*/) {}
  virtual void FileFinished(std::size_t /*index*/, const TFileOutcome& /*outcome*/) {}
  /// Looked at after each file: true ends the run after that file.
  virtual bool AbortRequested() { return false; }
};

struct TBatchOptions {
  /// Files rendered at once. Names, writes and the counter still follow list order one file
  /// at a time, so every value gives the same names, counter and bytes.
  int Jobs = 1;
  /// Stop at the first error (the desktop program) or report it and go on (the command line).
  bool StopOnError = true;
  /// Skip a file whose target is its own source instead of asking (a blanket "yes" of an
  /// unattended run must not compress the originals in place).
  bool NeverReplaceSources = false;
  /// Render and name every file as a real run does, but write nothing: the outcomes say
  /// what the run would do.
  bool DryRun = false;
  /// A counter name that exists when it is given, and is not to be replaced, takes the next
  /// free number instead of leaving the file out (an unattended run: another run may be
  /// writing into the same folder). A counter name taken between its naming and its write
  /// always moves on.
  bool CounterMovesOn = false;
};

/// Converts `sources` in order: loads and renders each (up to `batch.Jobs` at once), then, in
/// list order, names it through `namer`, writes it (creating missing folders) and tells the
/// namer. Any std::exception of a file's load, render or naming is that file's error: with
/// StopOnError it ends the run and is thrown once the files before it are complete, and so
/// does a file that cannot be written (a target folder that cannot be made, a write-protected
/// target); otherwise the file is reported as failed and the run goes on.
/// A file whose source gives no picture (unknown extension) is skipped. The final message
/// is in the report; showing it is the caller's business.
TRunReport ConvertFiles(const std::vector<std::string>& sources, TTargetNamer& namer,
                        const TRenderRecipe& recipe, const TMessageTable& messages,
                        TBatchObserver& observer, const TBatchOptions& batch = {});

/// The batch run over every row of `list`, top to bottom, named by `options` (its counter
/// advances only for files that were rendered; with KeepFileDate each written file gets its
/// source's date). Fills the rows' "Size" and "KB" columns as files finish.
TRunReport RunConversion(TFileList& list, TConvertOptions& options, const TRenderRecipe& recipe,
                         const TMessageTable& messages, TBatchObserver& observer,
                         const TBatchOptions& batch = {});

}  // namespace quillfen
