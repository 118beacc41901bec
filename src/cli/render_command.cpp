#include "cli/render_command.h"

#include <filesystem>
#include <iostream>

#include "cli/cli_session.h"
#include "cli/stop_signals.h"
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

void TRenderCommand::AddTo(CLI::App& app) {
  app.add_option("files", Files, "Picture files to render")->required();
  app.add_option("-o,--output", Output, "Output JPEG file (one input only)");
  app.add_option("--out-dir", OutputDir, "Folder for the outputs, named after the sources");
  app.add_flag("--overwrite", Overwrite, "Replace output files that exist");
  Recipe.AddTo(app);
}

int TRenderCommand::Run(const std::string& executable,
                        const std::vector<std::string>& switches) const {
  if (Output.empty() == OutputDir.empty())
    throw CLI::ValidationError("give either -o FILE or --out-dir DIR");
  if (!Output.empty() && Files.size() != 1)
    throw CLI::ValidationError("-o takes one input file; use --out-dir for several");

  TCliSession session(executable, switches, Recipe);
  TfrmRessource& store = session.Store;
  const TAllSettings& all = session.All;

  if (!OutputDir.empty()) {
    std::error_code ec;
    fs::create_directories(OutputDir, ec);
    if (!fs::is_directory(OutputDir))
      throw Error("Cannot create the folder " + OutputDir + (ec ? ": " + ec.message() : ""));
  }

  TConsole console;
  TRenderContext ctx(store.Messages());
  ctx.FrameSettings = all.Recipe.Frame;
  ctx.TextOptions.Settings = all.Recipe.Text;
  int failed = 0;
  for (const std::string& file : Files) {
    if (StopSignal() != 0) break;  // Ctrl+C or SIGTERM: the file in hand was finished
    const std::string target =
        !Output.empty() ? Output : (fs::path(OutputDir) / fs::path(file).stem()).string() + ".jpg";
    try {
      if (SameFile(file, target)) throw Error(target + ": would replace its own source");
      if (!Overwrite && fs::exists(target))
        throw Error(target + " exists (use --overwrite to replace it)");
      ctx.FSource = TBitmap32();
      ctx.Recipe = all.Recipe.Render;
      LoadSourceImage(ctx, file, console);
      if (ctx.FSource.Empty()) throw Error(file + ": not rendered");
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
  try {
    store.Close();
  } catch (const std::exception& e) {
    // The pictures are written; only the remembered settings file choice is lost.
    std::cerr << "quillfen-cli: warning: " << OneLine(e.what()) << "\n";
  }
  return ExitStatus(failed == 0 ? 0 : 1);
}

}  // namespace quillfen::cli
