#include "cli/convert_command.h"

#include <unistd.h>

#include <iostream>
#include <thread>

#include "cli/cli_session.h"
#include "cli/console_observer.h"
#include "cli/render_command.h"
#include "cli/stop_signals.h"
#include "engine/batch_run.h"
#include "settings/settings_store.h"

namespace quillfen::cli {
namespace {

std::string Kilobytes(std::int64_t bytes) {
  return FormatDecimal(static_cast<double>(bytes) / 1024.0, 2, TNumberFormat::User(), true) + " KB";
}

void PrintSummary(const TRunReport& report) {
  std::int64_t in = 0, out = 0;
  for (const TFileOutcome& f : report.Files) {
    in += f.InputBytes;
    out += f.OutputBytes;
  }
  std::cerr << OneLine(report.FinalMessage) << "\n"
            << report.Written << " written, " << report.Skipped << " skipped, " << report.Failed
            << " failed; " << Kilobytes(in) << " in, " << Kilobytes(out) << " out\n";
  for (const TFileOutcome& f : report.Files) {
    if (f.Kind == TFileOutcome::TKind::Skipped)
      std::cerr << "  skipped " << f.Source << ": " << OneLine(f.Message) << "\n";
    if (f.Kind == TFileOutcome::TKind::Failed)
      std::cerr << "  failed  " << f.Source << ": " << OneLine(f.Message) << "\n";
  }
}

}  // namespace

void TConvertCommand::AddTo(CLI::App& app) {
  app.add_option("files", Files, "Picture files to convert, in this order")->required();
  app.add_option("-j,--jobs", Jobs, "Files converted at once (default: the machine's cores)")
      ->check(CLI::Range(1, 256));
  auto* over = app.add_flag("--overwrite", Overwrite, "Replace existing output files");
  app.add_flag("--skip-existing", SkipExisting,
               "Keep existing output files (the default when no one can be asked)")
      ->excludes(over);
  app.add_option("--out-dir", OutDir, "Write into this folder instead of beside the sources");
  app.add_option("--prefix", Prefix, "Name outputs PREFIX + source name + suffix");
  app.add_option("--suffix", Suffix, "Text after the source name");
  app.add_option("--counter", Counter, "Name outputs by a pattern, # for each digit: web_####")
      ->type_name("PATTERN");
  app.add_flag("--keep-date", KeepDate, "Give each output the date of its source");
  Recipe.AddTo(app);
}

int TConvertCommand::Run(const std::string& executable,
                         const std::vector<std::string>& switches) const {
  TCliSession session(executable, switches, Recipe);
  TfrmRessource& store = session.Store;
  const TAllSettings& all = session.All;

  TConvertSettings naming = LoadConvertSettings(TIniFile(store.GetIniFileName()));
  const int storedCounter = naming.StartCounting;
  if (OutDir) {
    naming.DirFixed = true;
    naming.DirSource = false;
    naming.DestDir = *OutDir;
  }
  if (Prefix || Suffix) {
    naming.NamePrefix = true;
    naming.NameCounter = false;
    if (Prefix) naming.Prefix = *Prefix;
    if (Suffix) naming.Suffix = *Suffix;
  }
  if (Counter) {
    naming.NameCounter = true;
    naming.NamePrefix = false;
    naming.NumberName = *Counter;
  }
  if (KeepDate) naming.KeepFileDate = true;

  TFileList list;
  list.AddFiles(Files);
  for (const std::string& f : Files)
    if (!TFileList::IsAcceptedFile(f))
      std::cerr << "quillfen-cli: " << f << ": not a picture file this program reads; left out\n";

  TConvertOptions options(naming);
  const TOverwritePolicy policy = Overwrite      ? TOverwritePolicy::Overwrite
                                  : SkipExisting ? TOverwritePolicy::Skip
                                                 : TOverwritePolicy::Ask;
  TConsoleObserver observer(policy, list.Rows().size());

  TBatchOptions batch;
  batch.Jobs =
      Jobs > 0 ? Jobs : static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
  batch.StopOnError = false;
  batch.NameFirst = true;
  batch.NeverReplaceSources = true;
  const TRunReport report =
      RunConversion(list, options, all.Recipe, store.Messages(), observer, batch);

  // The counter goes on from where this run left it; nothing else of the one-run flags is kept.
  // The outputs are written by now, so a settings file that cannot be written is a warning.
  std::vector<std::string> warnings;
  if (options.Settings().StartCounting != storedCounter) {
    try {
      TIniFile ini(store.GetIniFileName());
      TConvertSettings stored = LoadConvertSettings(ini);
      stored.StartCounting = options.Settings().StartCounting;
      SaveConvertSettings(ini, stored);
    } catch (const std::exception& e) {
      warnings.push_back("the counter " + std::to_string(options.Settings().StartCounting) +
                         " was not stored, the next run starts again at " +
                         std::to_string(storedCounter) + ": " + OneLine(e.what()));
    }
  }
  try {
    store.Close();
  } catch (const std::exception& e) {
    warnings.push_back(OneLine(e.what()));
  }
  PrintSummary(report);
  for (const std::string& warning : warnings) std::cerr << "warning: " << warning << "\n";
  return ExitStatus(report.Failed == 0 ? 0 : 1);
}

}  // namespace quillfen::cli
