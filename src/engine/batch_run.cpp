#include "engine/batch_run.h"

#include <malloc.h>

#include <atomic>
#include <exception>
#include <filesystem>
#include <mutex>
#include <set>
#include <thread>

#include "engine/file_ops.h"
#include "engine/source_loader.h"
#include "image/error.h"

namespace fs = std::filesystem;

namespace quillfen {
namespace {

using TKind = TFileOutcome::TKind;

// One file of a run: its row, its source and, once named, its target.
struct TJob {
  std::size_t Index = 0;
  std::string Source;
  std::string Target;
  bool Named = false;       // the target was given before the render
  bool MayReplace = false;  // the user allowed replacing a file that was there when named
  std::string SkipReason;   // set: not rendered at all
};

// The parts of a run that workers share, guarded by one mutex.
class TRunState {
 public:
  TRunState(TFileList& list, TBatchObserver& observer, std::size_t count)
      : FList(list), FObserver(observer), FOutcomes(count), FDone(count, false) {}

  std::mutex Lock;
  std::atomic<bool> Stop{false};
  std::exception_ptr FirstError;
  std::size_t FirstErrorIndex = SIZE_MAX;

  TBatchObserver& Observer() { return FObserver; }
  void Started(std::size_t index, const std::string& source) {
    std::lock_guard guard(Lock);
    FObserver.FileStarted(index, source);
  }
  void SetRowSizes(std::size_t index, const TBitmap32& picture) {
    std::lock_guard guard(Lock);
    if (index < FList.Rows().size()) FList.SetRowSizes(index, picture);
  }
  void Finished(std::size_t index, TFileOutcome outcome) {
    std::lock_guard guard(Lock);
    FObserver.FileFinished(index, outcome);
    FOutcomes[index] = std::move(outcome);
    FDone[index] = true;
    if (FObserver.AbortRequested()) {
      FAborted = true;
      Stop = true;
    }
  }
  void Failed(std::size_t index, std::exception_ptr error) {
    std::lock_guard guard(Lock);
    if (index < FirstErrorIndex) {
      FirstError = error;
      FirstErrorIndex = index;
    }
    Stop = true;
  }
  TRunReport Report(const TMessageTable& messages) {
    TRunReport report;
    report.Aborted = FAborted;
    for (std::size_t i = 0; i < FOutcomes.size(); ++i) {
      if (!FDone[i]) continue;
      const TFileOutcome& o = FOutcomes[i];
      report.Written += o.Kind == TKind::Written;
      report.Skipped += o.Kind == TKind::Skipped;
      report.Failed += o.Kind == TKind::Failed;
      report.Files.push_back(o);
    }
    report.FinalMessage =
        messages.Format(FAborted ? TMessage::Str8 : TMessage::Str3, std::to_string(report.Written));
    return report;
  }

 private:
  TFileList& FList;
  TBatchObserver& FObserver;
  std::vector<TFileOutcome> FOutcomes;
  std::vector<bool> FDone;
  bool FAborted = false;
};

// What a write needs when its name was taken after it was given: the naming object, to
// move a counter name on or ask about replacing the file now there.
struct TNaming {
  TConvertOptions& Options;
  const TMessageTable& Messages;
  TRunState& State;
};

// The next counter name after `taken` that nothing lies at, or an empty text when the
// pattern gives `taken` again (it has no digits) or after many tries.
std::string NextFreeCounterName(TConvertOptions& options, const std::string& source,
                                const std::string& taken) {
  for (int tries = 0; tries < 100000; ++tries) {
    const std::string next = options.AssignTargetFileName(source);
    if (next == taken) break;
    if (CheckTarget(source, next) == TTargetState::Free) return next;
  }
  return {};
}

// A counter name taken by someone else since it was given: the next free numbers are tried
// until a write succeeds, so that two runs into one folder both keep every file. Called
// under the run's lock, which also orders the counter.
bool WriteUnderNextFreeNumber(TRenderContext& ctx, TFileOutcome& outcome, TNaming& naming) {
  for (std::string next = outcome.Target;;) {
    next = NextFreeCounterName(naming.Options, outcome.Source, next);
    if (next.empty()) return false;
    try {
      WriteFileAtomically(next, ctx.Jpeg, false);
      outcome.Target = next;
      return true;
    } catch (const ETargetExists&) {
    }
  }
}

// Writes the rendered JPEG to its target through a temporary name in the target's folder,
// creating missing folders. The target is replaced only when the user allowed it at naming
// time; a file that appeared under the name since is treated as an existing file is at that
// moment (next counter number, or the overwrite question). A failure is the file's
// outcome, never an exception of its own.
void WriteTarget(TRenderContext& ctx, TFileOutcome& outcome, bool mayReplace, TNaming& naming) {
  std::error_code ec;
  const fs::path folder = fs::path(outcome.Target).parent_path();
  if (!folder.empty()) fs::create_directories(folder, ec);
  try {
    try {
      WriteFileAtomically(outcome.Target, ctx.Jpeg, mayReplace);
    } catch (const ETargetExists&) {
      std::lock_guard guard(naming.State.Lock);
      const std::string taken = outcome.Target;
      if (naming.Options.Settings().NameCounter) {
        if (!WriteUnderNextFreeNumber(ctx, outcome, naming)) throw;
      } else if (CheckTarget(outcome.Source, taken) == TTargetState::IsSource ||
                 !naming.State.Observer().AskOverwrite(
                     taken, naming.Messages.Format(TMessage::Str5, taken))) {
        outcome.Kind = TKind::Skipped;
        outcome.Message = taken + " exists; not replaced";
        fs::remove(ctx.TempFileName(), ec);
        return;
      } else {
        WriteFileAtomically(taken, ctx.Jpeg, true);
      }
    }
    outcome.Kind = TKind::Written;
    outcome.OutputBytes = static_cast<std::int64_t>(ctx.Jpeg.size());
  } catch (const Error& e) {
    outcome.Kind = TKind::Failed;
    outcome.Message = e.what();
  }
  fs::remove(ctx.TempFileName(), ec);
}

// Loads, renders and writes one file. Errors of the load and the render are thrown; the
// target comes from `name` (called after the render) unless the job was named before.
template <class NameFn>
TFileOutcome ConvertFile(TRenderContext& ctx, const TRenderRecipe& recipe, const TJob& job,
                         TNaming& naming, NameFn&& name) {
  TRunState& state = naming.State;
  TFileOutcome outcome;
  outcome.Source = job.Source;
  outcome.Target = job.Target;
  outcome.InputBytes = FileSizeOf(job.Source);
  if (!job.SkipReason.empty()) {
    outcome.Kind = TKind::Skipped;
    outcome.Message = job.SkipReason;
    return outcome;
  }
  ctx.FSource = TBitmap32();
  ctx.Recipe = recipe.Render;
  LoadSourceImage(ctx, job.Source, state.Observer());
  if (ctx.FSource.Empty()) throw Error(job.Source + "\rcould not be loaded");
  state.SetRowSizes(job.Index, ctx.FSource);
  ctx.FrameSettings = recipe.Frame;
  ctx.TextOptions.Settings = recipe.Text;
  ctx.RenderImage(false);
  outcome.SizeText =
      std::to_string(ctx.View.Bitmap.Width()) + " x " + std::to_string(ctx.View.Bitmap.Height());
  outcome.NewSizeText = ctx.NewSizeText;
  outcome.Quality = ctx.Recipe.JPGQual;
  bool mayReplace = job.MayReplace;
  if (!job.Named) outcome.Target = name(mayReplace);
  if (outcome.Target.empty()) {
    outcome.Kind = TKind::Skipped;
    outcome.Message = "not replaced";
    return outcome;
  }
  WriteTarget(ctx, outcome, mayReplace, naming);
  return outcome;
}

// Gives every job its target in list order, asking the overwrite questions in that order.
// A name given twice in one run counts as existing for the later file; when that one may
// replace it, the earlier file is not written at all, so the end result is the same as
// writing both in turn.
void NameAll(std::vector<TJob>& jobs, TConvertOptions& options, TBatchObserver& observer,
             const TMessageTable& messages, bool neverReplaceSources) {
  std::vector<std::pair<std::string, std::size_t>> given;  // normalised target -> job
  for (TJob& job : jobs) {
    const std::string target = options.AssignTargetFileName(job.Source);
    const std::string key = fs::absolute(target).lexically_normal().string();
    auto earlier =
        std::find_if(given.begin(), given.end(), [&](const auto& g) { return g.first == key; });
    std::string confirmed;
    if (neverReplaceSources && CheckTarget(job.Source, target) == TTargetState::IsSource) {
      job.Named = true;
      job.SkipReason = target + " is the source itself; not replaced";
      continue;
    }
    if (earlier != given.end()) {
      if (observer.AskOverwrite(target, messages.Format(TMessage::Str5, target))) {
        confirmed = target;
        job.MayReplace = true;
        jobs[earlier->second].SkipReason = "replaced by " + job.Source + " in this run";
        earlier->second = job.Index;
      }
    } else {
      job.MayReplace = CheckTarget(job.Source, target) != TTargetState::Free;
      confirmed = TConvertOptions::ConfirmTarget(job.Source, target, observer, messages);
      if (confirmed.empty() && options.Settings().NameCounter) {
        // A counter name only stands for "the next number": rather than leave the file out,
        // it takes the next free one (another run may be writing into the same folder).
        confirmed = NextFreeCounterName(options, job.Source, target);
        job.MayReplace = false;
      }
      if (!confirmed.empty())
        given.emplace_back(fs::absolute(confirmed).lexically_normal().string(), job.Index);
    }
    job.Named = true;
    job.Target = confirmed;
    if (confirmed.empty()) job.SkipReason = target + " exists; not replaced";
  }
}

void RunJobs(std::vector<TJob>& jobs, TConvertOptions& options, const TRenderRecipe& recipe,
             const TMessageTable& messages, TRunState& state, const TBatchOptions& batch) {
  std::atomic<std::size_t> next{0};
  auto worker = [&] {
    TRenderContext ctx(messages);
    TNaming naming{options, messages, state};
    while (!state.Stop) {
      const std::size_t i = next++;
      if (i >= jobs.size()) return;
      const TJob& job = jobs[i];
      state.Started(job.Index, job.Source);
      try {
        auto name = [&](bool& mayReplace) {
          std::lock_guard guard(state.Lock);
          const std::string target = options.AssignTargetFileName(job.Source);
          mayReplace = CheckTarget(job.Source, target) != TTargetState::Free;
          return TConvertOptions::ConfirmTarget(job.Source, target, state.Observer(), messages);
        };
        state.Finished(job.Index, ConvertFile(ctx, recipe, job, naming, name));
        // Pictures are unmapped when freed; this returns what the codecs and the smaller
        // buffers left in the heap, so a long run's memory stays flat.
        ::malloc_trim(0);
      } catch (const std::exception& e) {
        if (batch.StopOnError) {
          state.Failed(job.Index, std::current_exception());
          return;
        }
        TFileOutcome failed;
        failed.Source = job.Source;
        failed.Target = job.Target;
        failed.Message = e.what();
        state.Finished(job.Index, std::move(failed));
      }
    }
  };
  const int jobsWanted = batch.NameFirst ? std::max(batch.Jobs, 1) : 1;
  const std::size_t count = std::min<std::size_t>(static_cast<std::size_t>(jobsWanted),
                                                  std::max<std::size_t>(jobs.size(), 1));
  if (count == 1) {
    worker();
    return;
  }
  std::vector<std::jthread> threads;
  for (std::size_t t = 0; t < count; ++t) threads.emplace_back(worker);
}

// Temporary files that killed runs left in the folders this run writes to are removed
// before it starts. The names come from a copy of the naming object, so the counter of the
// run itself does not move.
void RemoveStaleTempsOfTargets(const std::vector<TJob>& jobs, const TConvertOptions& options) {
  TConvertOptions probe = options;
  std::set<std::string> folders;
  for (const TJob& job : jobs)
    folders.insert(fs::path(probe.AssignTargetFileName(job.Source)).parent_path().string());
  for (const std::string& folder : folders) RemoveStaleTempFiles(folder);
}

}  // namespace

TRunReport RunConversion(TFileList& list, TConvertOptions& options, const TRenderRecipe& recipe,
                         const TMessageTable& messages, TBatchObserver& observer,
                         const TBatchOptions& batch) {
  std::vector<TJob> jobs;
  for (std::size_t i = 0; i < list.Rows().size(); ++i)
    jobs.push_back(TJob{i, list.Rows()[i].Caption, "", false, false, ""});
  TRunState state(list, observer, jobs.size());
  RemoveStaleTempsOfTargets(jobs, options);
  if (batch.NameFirst) NameAll(jobs, options, observer, messages, batch.NeverReplaceSources);
  RunJobs(jobs, options, recipe, messages, state, batch);
  if (state.FirstError) std::rethrow_exception(state.FirstError);
  return state.Report(messages);
}

}  // namespace quillfen
