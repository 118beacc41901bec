// quillfen-cli: renders and converts pictures without the desktop program.
#include <CLI/CLI.hpp>
#include <iostream>

#include "cli/convert_command.h"
#include "cli/render_command.h"
#include "cli/stop_signals.h"
#include "image/error.h"
#include "settings/settings_store.h"

int main(int argc, char** argv) {
  using namespace quillfen;
  std::vector<std::string> args(argv + 1, argv + argc);
  // "/Name=value" switches go to the settings store; CLI11 sees everything else.
  const TCommandLine line = SplitCommandLine(args);
  std::vector<std::string> rest = line.Files;

  CLI::App app{"Quillfen: photos into JPEG files under a size limit"};
  app.set_version_flag("--version", std::string("quillfen-cli ") + QUILLFEN_VERSION);
  app.require_subcommand(1);
  app.footer(
      "Settings come from section Main of the active settings file (see /Ini=FILE);\n"
      "flags override them for one run.");
  cli::TRenderCommand render;
  render.AddTo(*app.add_subcommand("render", "Render pictures into JPEG files"));
  cli::TConvertCommand convert;
  convert.AddTo(*app.add_subcommand(
      "convert",
      "Convert pictures as the desktop program's automatic run does: the stored recipe, frame,\n"
      "text and naming rule, the counter stored back at the end"));

  cli::InstallStopSignals();
  try {
    std::reverse(rest.begin(), rest.end());
    app.parse(rest);
    if (app.got_subcommand("render")) return render.Run(argv[0], line.Switches);
    if (app.got_subcommand("convert")) return convert.Run(argv[0], line.Switches);
  } catch (const CLI::ParseError& e) {
    return app.exit(e);
  } catch (const std::exception& e) {
    std::cerr << "quillfen-cli: " << cli::OneLine(e.what()) << "\n";
    return 1;
  }
  return 0;
}
