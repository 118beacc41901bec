// quillfen: the desktop program.
#include <QApplication>
#include <QMainWindow>

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("Quillfen"));
  QMainWindow window;
  window.setWindowTitle(QStringLiteral("Quillfen"));
  window.show();
  return QApplication::exec();
}
