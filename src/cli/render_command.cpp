#include "cli/render_command.h"

#include <filesystem>
#include <iostream>

#include "cli/cli_session.h"
#include "engine/render.h"
#include "engine/source_loader.h"
#include "image/error.h"
#include "settings/settings_store.h"

namespace fs = std::filesystem;

namespace quillfen::cli {
namespace {

class TConsole : public TFrontEnd {
 public:
  void ShowMessage(const std::string& text) override { std::cerr << text << "\n"; }
  bool AskOverwrite(const std::string&, const std::string&) override { return false; }
};

bool SameFile(const std::string& a, const std::string& b) {
  std::error_code ec;
  return fs::exists(a, ec) && fs::exists(b, ec) && fs::equivalent(a, b, ec);
}

}  // namespace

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

  const TAllSettings& all = session.All;

  if (!OutputDir.empty()) {
    std::error_code ec;
    fs::create_directories(OutputDir, ec);
    if (!fs::is_directory(OutputDir))
      throw Error(store.Messages().Format(TMessage::CliNoFolder, OutputDir) +
                  (ec ? ": " + ec.message() : ""));
  }

  TConsole console;
  TRenderContext ctx(store.Messages());
  ctx.FrameSettings = all.Recipe.Frame;
  ctx.TextOptions.Settings = all.Recipe.Text;
  int failed = 0;
  for (const std::string& file : Files) {
    const std::string target =
        !Output.empty() ? Output : (fs::path(OutputDir) / fs::path(file).stem()).string() + ".jpg";
    try {
      const TMessageTable& messages = store.Messages();
      if (SameFile(file, target)) throw Error(messages.Format(TMessage::CliOwnSource, target));
      if (!Overwrite && fs::exists(target))
        throw Error(messages.Format(TMessage::CliOutputExists, target));
      ctx.FSource = TBitmap32();
      ctx.Recipe = all.Recipe.Render;
      LoadSourceImage(ctx, file, console);
      if (ctx.FSource.Empty()) throw Error(messages.Format(TMessage::CliNotRendered, file));
      ctx.RenderImage(false);
      WriteFileAtomically(target, ctx.Jpeg, Overwrite);
      std::cout << file << " -> " << target << ": " << ctx.View.Bitmap.Width() << " x "
                << ctx.View.Bitmap.Height() << ", " << ctx.NewSizeText << ", " << ctx.JpgQualText
                << "\n";
    } catch (const Error& e) {
      ++failed;
      std::cerr << "quillfen-cli: " << OneLine(e.what()) << "\n";
    }
  }
  store.Close();
  return failed == 0 ? 0 : 1;
}

}  // namespace quillfen::cli
