/*
 * Runs the convert subcommand, an unattended batch that uses the naming settings stored in the
 * settings file, with naming flags overriding them for this run only. The session loads the store,
 * the messages and the recipe. The naming is then adjusted, a file list and a console observer are
 * built, and the batch runs with several jobs. Afterwards only the moved-on counter is saved back.
 * The store is closed, a summary is printed, and the report is written if one was asked for.
 * Failures while saving after the run become warnings, because the outputs already exist by then.
 */
#include "cli/convert_command.h"

#include <unistd.h>

#include <iostream>
#include <thread>

#include "cli/cli_session.h"
#include "cli/console_observer.h"
#include "cli/render_command.h"
#include "cli/run_outcome.h"
#include "cli/stop_signals.h"
#include "engine/batch_run.h"
#include "settings/settings_store.h"
#include "settings/size_text.h"

namespace quillfen::cli {
namespace {

// Totals the input and output bytes over every file, then lists the files that were skipped,
// failed, or written over the size limit.
void PrintSummary(const TRunReport& report, const TMessageTable& messages, bool dryRun) {
  std::int64_t in = 0, out = 0;
  for (const TFileOutcome& f : report.Files) {
    in += f.InputBytes;
    out += f.OutputBytes;
  }
  std::cerr << OneLine(report.FinalMessage) << "\n"
            << messages.Format(dryRun ? TMessage::CliDryRunSummary : TMessage::CliSummary,
                               {std::to_string(report.Written), std::to_string(report.Skipped),
                                std::to_string(report.Failed), KilobytesText(in, messages),
                                KilobytesText(out, messages)})
            << "\n";
  if (report.OverLimit > 0)
    std::cerr << messages.Format(dryRun ? TMessage::CliDryRunOverLimit : TMessage::CliOverLimit,
                                 std::to_string(report.OverLimit))
              << "\n";
  for (const TFileOutcome& f : report.Files) {
    if (f.Kind == TFileOutcome::TKind::Skipped)
      std::cerr << "  " << messages.Format(TMessage::CliListSkipped, {f.Source, OneLine(f.Message)})
                << "\n";
    if (f.Kind == TFileOutcome::TKind::Written && f.OverLimit)
      std::cerr << "  "
                << messages.Format(TMessage::CliListOverLimit,
                                   {f.Source, KilobytesText(f.OutputBytes, messages),
                                    KilobytesText(f.LimitBytes, messages)})
                << "\n";
    if (f.Kind == TFileOutcome::TKind::Failed)
      std::cerr << "  "
                << (f.MessageNamesSource
                        ? OneLine(f.Message)
                        : messages.Format(TMessage::CliListFailed, {f.Source, OneLine(f.Message)}))
                << "\n";
  }
}

}  // namespace

void TConvertCommand::AddTo(CLI::App& app, const TMessageTable& texts) {
  const auto help = [&](TMessage key) { return TerminalText(texts, key); };
  app.add_option("files", Files, help(TMessage::CliHelpConvertFiles))->required();
  // --skip-existing excludes --overwrite, so the overwrite policy below never sees both flags set.
  app.add_option("-j,--jobs", Jobs, help(TMessage::CliHelpJobs))->check(CLI::Range(1, 256));
  auto* over = app.add_flag("--overwrite", Overwrite, help(TMessage::CliHelpOverwrite));
  app.add_flag("--skip-existing", SkipExisting, help(TMessage::CliHelpSkipExisting))
      ->excludes(over);
  app.add_option("--out-dir", OutDir, help(TMessage::CliHelpOutDir));
  app.add_option("--prefix", Prefix, help(TMessage::CliHelpPrefix));
  app.add_option("--suffix", Suffix, help(TMessage::CliHelpSuffix));
  app.add_option("--counter", Counter, help(TMessage::CliHelpCounter))->type_name("PATTERN");
  app.add_flag("--keep-date", KeepDate, help(TMessage::CliHelpKeepDate));
  app.add_flag("--dry-run", DryRun, help(TMessage::CliHelpDryRun));
  app.add_option("--report", Report, help(TMessage::CliHelpReport))->type_name("FILE");
  Recipe.AddTo(app, texts);
}

int TConvertCommand::Run(const std::string& executable,
                         const std::vector<std::string>& switches) const {
  TCliSession session(executable, switches, Recipe);
  TfrmRessource& store = session.Store;
  // A report name that cannot be used is rejected before any picture is converted.
  CheckReportName(Report, Overwrite, store.Messages());
  const TAllSettings& all = session.All;

  TConvertSettings naming = LoadConvertSettings(TIniFile(store.GetIniFileName()));
  // Kept so that, after the run, the counter is only saved if the run moved it.
  const int storedCounter = naming.StartCounting;
  if (OutDir) {
    naming.DirFixed = true;
    naming.DirSource = false;
    naming.DestDir = *OutDir;
  }
  // A prefix or suffix switches the naming to the prefix mode; a given --counter overrides this
  // below, because it is applied afterwards.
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
  // Each name that the file list would not accept as a picture is reported with a warning, so no
  // given file drops out silently.
  for (const std::string& f : Files)
    if (!TFileList::IsAcceptedFile(f))
      std::cerr << "quillfen-cli: " << store.Messages().Format(TMessage::CliNotAPicture, f) << "\n";

  TConvertOptions options(naming);
  const TOverwritePolicy policy = Overwrite      ? TOverwritePolicy::Overwrite
                                  : SkipExisting ? TOverwritePolicy::Skip
                                                 : TOverwritePolicy::Ask;
  TConsoleObserver observer(policy, list.Rows().size(), store.Messages());

  TBatchOptions batch;
  // hardware_concurrency may return 0, hence the floor of one job.
  batch.Jobs =
      Jobs > 0 ? Jobs : static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
  batch.StopOnError = false;
  batch.NeverReplaceSources = true;
  batch.DryRun = DryRun;
  batch.CounterMovesOn = true;
  const TRunReport report =
      RunConversion(list, options, all.Recipe, store.Messages(), observer, batch);

  // The counter goes on from where this run left it; nothing else of the one-run flags is kept.
  // The outputs are written by now, so a settings file that cannot be written is a warning.
  std::vector<std::string> warnings;
  // The settings file is read again and only StartCounting is changed, so none of the one-run
  // overrides on naming are stored.
  if (!DryRun && options.Settings().StartCounting != storedCounter) {
    try {
      TIniFile ini(store.GetIniFileName());
      TConvertSettings stored = LoadConvertSettings(ini);
      stored.StartCounting = options.Settings().StartCounting;
      SaveConvertSettings(ini, stored);
    } catch (const std::exception& e) {
      warnings.push_back(store.Messages().Format(
          TMessage::CliCounterNotStored, {std::to_string(options.Settings().StartCounting),
                                          std::to_string(storedCounter), OneLine(e.what())}));
    }
  }
  try {
    // A dry run leaves the settings file as it was.
    if (DryRun)
      store.CloseWithoutWriting();
    else
      store.Close();
  } catch (const std::exception& e) {
    warnings.push_back(OneLine(e.what()));
  }
  PrintSummary(report, store.Messages(), DryRun);
  if (DryRun) std::cerr << store.Messages().Text(TMessage::CliDryRun) << "\n";
  for (const std::string& warning : warnings)
    std::cerr << store.Messages().Format(TMessage::CliWarning, warning) << "\n";
  WriteReportIfAsked(Report, report, Overwrite);
  // An interrupted run ends with the signal's status, whatever its files gave.
  return ExitStatus(ExitStatus(report, 0));
}

}  // namespace quillfen::cli
