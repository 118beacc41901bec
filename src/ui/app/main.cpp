// quillfen: the desktop program.
#include <QApplication>
#include <algorithm>
#include <iostream>
#include <string>
#include <thread>
#include <vector>

#include "engine/file_ops.h"
#include "image/row_bands.h"
#include "settings/settings_store.h"
#include "ui/app/application.h"
#include "ui/app/terminal_answer.h"
#include "ui/main/main_window.h"

int main(int argc, char** argv) {
  // --version and --help are answered on the terminal, before Qt needs a display.
  if (const auto answer = quillfen::ui::TerminalAnswer({argv + 1, argv + argc})) {
    std::cout << *answer << std::flush;
    return std::cout ? 0 : 1;
  }
  QApplication app(argc, argv);
  quillfen::ui::SetUpApplication(app);
  // The desktop renders one picture at a time (preview and batch alike): its pixel work may
  // use every core.
  quillfen::SetPictureThreads(static_cast<int>(std::max(1u, std::thread::hardware_concurrency())));
  // What killed runs left behind: private temporary folders and half-written settings files.
  const std::string programFolder = quillfen::FindProgramFolder(argv[0]);
  quillfen::RemoveStaleTempFolders();
  quillfen::RemoveStaleTempFiles(programFolder);
  std::vector<std::string> args;
  for (int i = 1; i < argc; ++i) args.emplace_back(argv[i]);
  quillfen::ui::MainWindow window(args, programFolder);
  window.show();
  return QApplication::exec();
}
