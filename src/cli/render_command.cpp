#include "cli/render_command.h"

#include <filesystem>
#include <iostream>

#include "base/error.h"
#include "cli/cli_session.h"
#include "cli/run_outcome.h"
#include "cli/stop_signals.h"
#include "engine/batch_run.h"
#include "settings/settings_store.h"

namespace fs = std::filesystem;

namespace quillfen::cli {
namespace {

// Prints each file's result as it is done: one line on standard output for a written file,
// one on standard error for any other.
class TRenderConsole : public TBatchObserver {
 public:
  explicit TRenderConsole(const TMessageTable& messages) : FMessages(messages) {}
  void ShowMessage(const std::string& text) override { std::cerr << text << "\n"; }
  bool AskOverwrite(const std::string&, const std::string&) override { return false; }
  void FileFinished(std::size_t, const TFileOutcome& f) override {
    if (f.Kind == TFileOutcome::TKind::Written)
      std::cout << WrittenLine(f, FMessages) << "\n";
    else if (f.MessageNamesSource)
      std::cerr << "quillfen-cli: " << OneLine(f.Message) << "\n";
    else
      std::cerr << "quillfen-cli: " << f.Source << ": " << OneLine(f.Message) << "\n";
  }
  // Ctrl+C or SIGTERM ends the run after the file in hand.
  bool AbortRequested() override { return StopSignal() != 0; }

 private:
  const TMessageTable& FMessages;
};

bool SameFile(const std::string& a, const std::string& b) {
  std::error_code ec;
  return fs::exists(a, ec) && fs::exists(b, ec) && fs::equivalent(a, b, ec);
}

// -o names the one output; --out-dir names each after its source. An existing output is an
// error unless --overwrite; a source is never its own output.
class TRenderNamer : public TTargetNamer {
 public:
  TRenderNamer(const TRenderCommand& command, const TMessageTable& messages)
      : FCommand(command), FMessages(messages) {}
  TNamed Name(const std::string& source) override {
    const std::string target =
        !FCommand.Output.empty()
            ? FCommand.Output
            : (fs::path(FCommand.OutputDir) / fs::path(source).stem()).string() + ".jpg";
    if (SameFile(source, target)) throw Error(FMessages.Format(TMessage::CliOwnSource, target));
    if (!FCommand.Overwrite && fs::exists(target))
      throw Error(FMessages.Format(TMessage::CliOutputExists, target));
    return {target, "", FCommand.Overwrite};
  }
  // A file that appeared under the name during the run is an existing output like any other.
  TNamed Taken(const std::string&, const std::string& taken) override {
    throw Error(FMessages.Format(TMessage::CliOutputExists, taken));
  }

 private:
  const TRenderCommand& FCommand;
  const TMessageTable& FMessages;
};

}  // namespace

std::string WrittenLine(const TFileOutcome& f, const TMessageTable& messages) {
  std::string line = f.Source + " -> " + f.Target + ": " + f.ResultText();
  if (f.OverLimit) line += " " + messages.Text(TMessage::CliOverLimitMark);
  return line;
}

std::string OneLine(std::string message) {
  std::string line;
  for (std::size_t i = 0; i < message.size(); ++i) {
    const char c = message[i];
    if (c == '\r' && i + 1 < message.size() && message[i + 1] == '\n') continue;
    line += (c == '\r' || c == '\n') ? ' ' : c;
  }
  return line;
}

void TRenderCommand::AddTo(CLI::App& app, const TMessageTable& texts) {
  const auto help = [&](TMessage key) { return TerminalText(texts, key); };
  app.add_option("files", Files, help(TMessage::CliHelpRenderFiles))->required();
  app.add_option("-o,--output", Output, help(TMessage::CliHelpOutput));
  app.add_option("--out-dir", OutputDir, help(TMessage::CliHelpRenderOutDir));
  app.add_flag("--overwrite", Overwrite, help(TMessage::CliHelpRenderOverwrite));
  app.add_option("--report", Report, help(TMessage::CliHelpReport))->type_name("FILE");
  Recipe.AddTo(app, texts);
}

int TRenderCommand::Run(const std::string& executable,
                        const std::vector<std::string>& switches) const {
  TCliSession session(executable, switches, Recipe);
  TfrmRessource& store = session.Store;
  if (Output.empty() == OutputDir.empty())
    throw CLI::ValidationError(store.Messages().Text(TMessage::CliNeedOutput));
  if (!Output.empty() && Files.size() != 1)
    throw CLI::ValidationError(store.Messages().Text(TMessage::CliOneOutput));
  CheckReportName(Report, Overwrite, store.Messages());

  if (!OutputDir.empty()) {
    std::error_code ec;
    fs::create_directories(OutputDir, ec);
    if (!fs::is_directory(OutputDir))
      throw Error(store.Messages().Format(TMessage::CliNoFolder, OutputDir) +
                  (ec ? ": " + ec.message() : ""));
  }

  TRenderConsole console(store.Messages());
  TRenderNamer namer(*this, store.Messages());
  TBatchOptions batch;
  batch.StopOnError = false;
  const TRunReport report =
      ConvertFiles(Files, namer, session.All.Recipe, store.Messages(), console, batch);
  try {
    store.Close();
  } catch (const std::exception& e) {
    // The pictures are written; only the remembered settings file choice is lost.
    std::cerr << "quillfen-cli: "
              << store.Messages().Format(TMessage::CliWarning, OneLine(e.what())) << "\n";
  }
  WriteReportIfAsked(Report, report, Overwrite);
  // An interrupted run ends with the signal's status, whatever its files gave.
  return ExitStatus(ExitStatus(report, Files.size()));
}

}  // namespace quillfen::cli
