// quillfen-cli: renders and converts pictures without the desktop program.
#include <CLI/CLI.hpp>
#include <iostream>

#include "base/error.h"
#include "cli/cli_session.h"
#include "cli/convert_command.h"
#include "cli/render_command.h"
#include "cli/stop_signals.h"
#include "settings/settings_store.h"

int main(int argc, char** argv) {
  using namespace quillfen;
  std::vector<std::string> args(argv + 1, argv + argc);
  // "/Name=value" switches go to the settings store; CLI11 sees everything else.
  const TCommandLine line = SplitCommandLine(args);
  std::vector<std::string> rest = line.Files;

  // The help and the errors in the flags speak the stored language too.
  TMessageTable texts;
  try {
    texts = cli::StoredLanguageTexts(argv[0], line.Switches);
  } catch (const std::exception&) {
    // An unreadable settings file is reported by the command itself; the help stays English.
  }
  const auto text = [&](TMessage key) { return cli::TerminalText(texts, key); };
  CLI::App app{text(TMessage::CliHelpProgram)};
  app.set_help_flag("-h,--help", text(TMessage::CliHelpHelp));
  app.set_version_flag("--version", std::string("quillfen-cli ") + QUILLFEN_VERSION,
                       text(TMessage::CliHelpVersion));
  app.require_subcommand(1);
  app.footer(text(TMessage::CliHelpFooter));
  cli::TRenderCommand render;
  render.AddTo(*app.add_subcommand("render", text(TMessage::CliHelpRender)), texts);
  cli::TConvertCommand convert;
  convert.AddTo(*app.add_subcommand("convert", text(TMessage::CliHelpConvert)), texts);

  cli::InstallStopSignals();
  try {
    std::reverse(rest.begin(), rest.end());
    app.parse(rest);
    if (app.got_subcommand("render")) return render.Run(argv[0], line.Switches);
    if (app.got_subcommand("convert")) return convert.Run(argv[0], line.Switches);
  } catch (const CLI::ParseError& e) {
    return app.exit(e);
  } catch (const std::exception& e) {
    std::cerr << "quillfen-cli: " << cli::OneLine(texts.ErrorText(e)) << "\n";
    return 1;
  }
  return 0;
}
