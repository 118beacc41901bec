// quillfen-icons: writes the program's icon as PNG files in the freedesktop icon theme layout,
// <folder>/hicolor/<n>x<n>/apps/quillfen.png for every size given. Run by the build, so that
// the installed icons are the very picture the program draws for its windows.
#include <QDir>
#include <QImage>
#include <QString>
#include <cstdio>

#include "ui/app/app_icon.h"

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: quillfen-icons FOLDER SIZE...\n");
    return 2;
  }
  const QString root = QString::fromLocal8Bit(argv[1]);
  for (int i = 2; i < argc; ++i) {
    bool ok = false;
    const int size = QString::fromLocal8Bit(argv[i]).toInt(&ok);
    if (!ok || size < 8 || size > 1024) {
      std::fprintf(stderr, "quillfen-icons: not an icon size: %s\n", argv[i]);
      return 2;
    }
    const QString folder = QStringLiteral("%1/hicolor/%2x%2/apps").arg(root).arg(size);
    const QString file = folder + QStringLiteral("/quillfen.png");
    if (!QDir().mkpath(folder) || !quillfen::ui::DrawAppIcon(size).save(file, "PNG")) {
      std::fprintf(stderr, "quillfen-icons: cannot write %s\n", qPrintable(file));
      return 1;
    }
  }
  return 0;
}
