// quillfen: the desktop program.
#include <QApplication>
#include <string>
#include <vector>

#include "settings/settings_store.h"
#include "ui/app/application.h"
#include "ui/main/main_window.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  quillfen::ui::SetUpApplication(app);
  std::vector<std::string> args;
  for (int i = 1; i < argc; ++i) args.emplace_back(argv[i]);
  quillfen::ui::MainWindow window(args, quillfen::FindProgramFolder(argv[0]));
  window.show();
  return QApplication::exec();
}
