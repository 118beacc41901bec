#include "engine/batch_run.h"

#include <malloc.h>

#include <exception>
#include <filesystem>
#include <mutex>
#include <new>
#include <set>

#include "base/error.h"
#include "engine/file_ops.h"
#include "engine/render_ahead.h"
#include "engine/replace_guard.h"

namespace fs = std::filesystem;

namespace quillfen {
namespace {

using TKind = TFileOutcome::TKind;

// The observer shared by the run's threads: every call under one lock.
class TSerialFrontEnd : public TRenderFrontEnd {
 public:
  explicit TSerialFrontEnd(TBatchObserver& observer) : FObserver(observer) {}

  void ShowMessage(const std::string& text) override {
    std::lock_guard guard(Lock);
    FObserver.ShowMessage(text);
  }
  bool AskOverwrite(const std::string& path, const std::string& question) override {
    std::lock_guard guard(Lock);
    return FObserver.AskOverwrite(path, question);
  }
  void Started(std::size_t index, const std::string& source) override {
    std::lock_guard guard(Lock);
    FObserver.FileStarted(index, source);
  }
  /// Reports the file and answers whether the run is to end after it.
  bool Finished(std::size_t index, const TFileOutcome& outcome) {
    std::lock_guard guard(Lock);
    FObserver.FileFinished(index, outcome);
    return FObserver.AbortRequested();
  }

  std::mutex Lock;

 private:
  TBatchObserver& FObserver;
};

// True when the error's message names `source` itself (a picture that cannot be read).
bool NamesFile(const std::exception& e, const std::string& source) {
  const auto* own = dynamic_cast<const Error*>(&e);
  return own && own->Kind() != TErrorKind::Other && own->File() == source;
}

// Writes the rendered JPEG to its target, creating missing folders. The target is replaced
// only when the namer allowed it at naming time; a file that appeared under the name since is
// handed back to the namer as a name taken at that moment (a counter name moves on, another
// name gets the question or is skipped), and so is a file that `guard` keeps from being
// replaced (a source of the run, a file written since it began). A dry run writes nothing
// and reports the file as it would be written. A failure is the file's outcome, never an exception.
void WriteTarget(const TRenderedFile& file, TTargetNamer& namer, TSerialFrontEnd& frontEnd,
                 TReplaceGuard& guard, const TMessageTable& messages, TTargetNamer::TNamed named,
                 TFileOutcome& outcome, bool dryRun) {
  if (dryRun) {
    outcome.Kind = TKind::Written;
    outcome.OutputBytes = static_cast<std::int64_t>(file.Jpeg.size());
    return;
  }
  try {
    for (;;) {
      outcome.Target = named.Target;
      std::error_code ec;
      const fs::path folder = fs::path(named.Target).parent_path();
      // A folder that cannot be made is the file's error, with its own cause (a read-only
      // disk, no permission), not the missing folder the write would report.
      if (!folder.empty() && !fs::create_directories(folder, ec) && ec)
        throw Error(messages.Format(TMessage::CliNoFolder, folder.string()) + ": " + ec.message());
      const std::string refusal = named.MayReplace ? guard.Refusal(named.Target) : "";
      if (refusal.empty()) {
        try {
          WriteFileAtomically(named.Target, file.Jpeg, named.MayReplace);
          break;
        } catch (const ETargetExists&) {
          std::lock_guard lock(frontEnd.Lock);  // the namer may ask the observer
          named = namer.Taken(outcome.Source, named.Target);
        }
      } else {
        std::lock_guard lock(frontEnd.Lock);
        named = namer.Refused(outcome.Source, named.Target, refusal);
      }
      if (named.Target.empty()) {
        outcome.Kind = TKind::Skipped;
        outcome.Message = named.SkipReason;
        return;
      }
    }
  } catch (const std::exception& e) {
    outcome.Kind = TKind::Failed;
    outcome.Message = messages.ErrorText(e);
    return;
  }
  outcome.Kind = TKind::Written;
  outcome.OutputBytes = static_cast<std::int64_t>(file.Jpeg.size());
  guard.Written(outcome.Target);
  namer.Written(outcome.Source, outcome.Target);
}

// Names and writes one rendered file. Its error, or an error of its naming, is thrown with
// `stopOnError` and is the outcome otherwise.
TFileOutcome Commit(const std::string& source, const TRenderedFile& file, TTargetNamer& namer,
                    TSerialFrontEnd& frontEnd, TReplaceGuard& guard, const TMessageTable& messages,
                    const TBatchOptions& batch) {
  TFileOutcome outcome;
  outcome.Source = source;
  outcome.InputBytes = file.InputBytes;
  outcome.SourceSizeText = file.SourceSizeText;
  outcome.SourceWidth = file.SourceWidth;
  outcome.SourceHeight = file.SourceHeight;
  outcome.Milliseconds = file.Milliseconds;
  TTargetNamer::TNamed named;
  try {
    if (file.Error) std::rethrow_exception(file.Error);
    if (!file.Loaded) {
      outcome.Kind = TKind::Skipped;
      outcome.Message = messages.Text(TMessage::NotAPicture);
      return outcome;
    }
    outcome.SizeText = file.SizeText;
    outcome.NewSizeText = file.NewSizeText;
    outcome.QualityText = file.QualityText;
    outcome.Quality = file.Quality;
    outcome.Width = file.Width;
    outcome.Height = file.Height;
    outcome.Scale = file.Scale;
    outcome.UnshrunkWidth = file.UnshrunkWidth;
    outcome.UnshrunkHeight = file.UnshrunkHeight;
    outcome.LimitBytes = file.LimitBytes;
    outcome.OverLimit = file.OverLimit;
    outcome.ExifKept = file.ExifKept;
    outcome.ThumbnailDropped = file.ThumbnailDropped;
    outcome.MetadataReduced = file.MetadataReduced;
    {
      std::lock_guard lock(frontEnd.Lock);  // the namer may ask the observer
      named = namer.Name(source);
    }
    if (named.Target.empty()) {
      outcome.Kind = TKind::Skipped;
      outcome.Message = named.SkipReason;
      return outcome;
    }
    outcome.Target = named.Target;
  } catch (const std::exception& e) {
    if (batch.StopOnError) throw;
    outcome.Kind = TKind::Failed;
    outcome.Message = messages.ErrorText(e);
    outcome.MessageNamesSource = NamesFile(e, source);
    return outcome;
  }
  WriteTarget(file, namer, frontEnd, guard, messages, named, outcome, batch.DryRun);
  if (outcome.Kind != TKind::Written) outcome.OverLimit = false;
  return outcome;
}

// Forwards to the caller's observer and fills the list's columns as files finish.
class TListObserver : public TBatchObserver {
 public:
  TListObserver(TFileList& list, TBatchObserver& inner) : FList(list), FInner(inner) {}
  void ShowMessage(const std::string& text) override { FInner.ShowMessage(text); }
  bool AskOverwrite(const std::string& path, const std::string& question) override {
    return FInner.AskOverwrite(path, question);
  }
  void FileStarted(std::size_t index, const std::string& source) override {
    FInner.FileStarted(index, source);
  }
  void FileFinished(std::size_t index, const TFileOutcome& outcome) override {
    if (!outcome.SourceSizeText.empty() && index < FList.Rows().size())
      FList.SetRowSizes(index, outcome.SourceSizeText, outcome.InputBytes);
    FInner.FileFinished(index, outcome);
  }
  bool AbortRequested() override { return FInner.AbortRequested(); }

 private:
  TFileList& FList;
  TBatchObserver& FInner;
};

// Temporary files that killed runs left in the folders this run writes to are removed
// before it starts. The names come from a copy of the naming object, so the counter of the
// run itself does not move.
void RemoveStaleTempsOfTargets(const std::vector<std::string>& sources,
                               const TConvertOptions& options) {
  TConvertOptions probe = options;
  std::set<std::string> folders;
  for (const std::string& source : sources)
    folders.insert(fs::path(probe.AssignTargetFileName(source)).parent_path().string());
  for (const std::string& folder : folders) RemoveStaleTempFiles(folder);
}

// Picture buffers are unmapped when freed; what the codecs and the smaller buffers leave in
// the heap the next file mostly takes again. It is handed back to the system only when more
// than this lies free, so that a long run's memory stays flat while a run does not fault its
// pages in afresh for every file. A batch of 12-megapixel photos fitted under a size limit
// leaves 6 to 7 MB free with one job and up to 15 MB with two.
constexpr std::size_t kLooseHeapBytes = 32u << 20;

void TrimLooseHeap() {
  if (::mallinfo2().fordblks > kLooseHeapBytes) ::malloc_trim(0);
}

}  // namespace

std::string TFileOutcome::ResultText() const {
  const auto size = [](int w, int h) { return std::to_string(w) + " x " + std::to_string(h); };
  std::string text = SizeText;
  if (Scale < 1.0) text = size(UnshrunkWidth, UnshrunkHeight) + " -> " + size(Width, Height);
  text += ", " + NewSizeText + ", " + QualityText;
  if (!Dropped().empty()) text += ", " + Dropped() + " dropped";
  return text;
}

std::string TFileOutcome::Dropped() const {
  if (MetadataReduced) return "metadata";
  return ThumbnailDropped ? "thumbnail" : "";
}

TRunReport ConvertFiles(const std::vector<std::string>& sources, TTargetNamer& namer,
                        const TRenderRecipe& recipe, const TMessageTable& messages,
                        TBatchObserver& observer, const TBatchOptions& batch) {
  TSerialFrontEnd frontEnd(observer);
  TReplaceGuard guard(sources, messages);
  TRunReport report;
  {
    TRenderAhead ahead(sources, recipe, messages, frontEnd, batch.Jobs);
    for (std::size_t i = 0; i < sources.size(); ++i) {
      const TFileOutcome outcome =
          Commit(sources[i], ahead.Take(i), namer, frontEnd, guard, messages, batch);
      // A run that stops at the first error stops at a file it could not write as well (a
      // target folder that cannot be created), instead of reporting it as finished.
      if (batch.StopOnError && outcome.Kind == TKind::Failed) throw Error(outcome.Message);
      report.Written += outcome.Kind == TKind::Written;
      report.Skipped += outcome.Kind == TKind::Skipped;
      report.Failed += outcome.Kind == TKind::Failed;
      report.OverLimit += outcome.OverLimit;
      report.Files.push_back(outcome);
      TrimLooseHeap();
      if (frontEnd.Finished(i, outcome)) {
        report.Aborted = true;
        break;
      }
    }
  }  // the renders ahead of an early end are cancelled and dropped here
  const TMessage final = batch.DryRun
                             ? (report.Aborted ? TMessage::DryRunAborted : TMessage::DryRunFinished)
                             : (report.Aborted ? TMessage::Str8 : TMessage::Str3);
  report.FinalMessage = messages.Format(final, std::to_string(report.Written));
  return report;
}

TRunReport RunConversion(TFileList& list, TConvertOptions& options, const TRenderRecipe& recipe,
                         const TMessageTable& messages, TBatchObserver& observer,
                         const TBatchOptions& batch) {
  std::vector<std::string> sources;
  for (const TListRow& row : list.Rows()) sources.push_back(row.Caption);
  RemoveStaleTempsOfTargets(sources, options);
  TListObserver listObserver(list, observer);
  TConvertNamer namer(options, listObserver, messages, batch.NeverReplaceSources,
                      batch.CounterMovesOn);
  return ConvertFiles(sources, namer, recipe, messages, listObserver, batch);
}

}  // namespace quillfen
