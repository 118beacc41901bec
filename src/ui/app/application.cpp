/*
 * Sets the application's names, its four-part version from AboutBox::VersionText and the drawn
 * window icon. Windows created afterwards take that icon unless they set their own.
 */
#include "ui/app/application.h"

#include <QApplication>

#include "ui/about/about_box.h"
#include "ui/app/app_icon.h"

namespace quillfen::ui {

void SetUpApplication(QApplication& app) {
  QApplication::setApplicationName(QStringLiteral("Quillfen"));
  QApplication::setOrganizationName(QStringLiteral("Tavrell"));
  QApplication::setApplicationVersion(AboutBox::VersionText());
  QApplication::setDesktopFileName(QStringLiteral("quillfen"));
  app.setWindowIcon(AppIcon());
}

}  // namespace quillfen::ui
