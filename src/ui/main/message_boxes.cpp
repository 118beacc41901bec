/*
 * Builds the window's message boxes, each with only an Ok button, through one helper. The helper
 * names the box, parents it and opens it modal to the window with open(). The call returns at
 * once, and the box deletes itself when it is closed.
 */
#include "ui/main/message_boxes.h"

#include <QApplication>
#include <QMessageBox>

namespace quillfen::ui {
namespace {

// The returned pointer is valid only until the user closes the box, because WA_DeleteOnClose frees
// it then.
QMessageBox* Open(QWidget* parent, QMessageBox::Icon icon, const QString& title,
                  const QString& text, const char* name) {
  auto* box = new QMessageBox(icon, title, text, QMessageBox::Ok, parent);
  box->setObjectName(QLatin1String(name));
  box->setAttribute(Qt::WA_DeleteOnClose);
  box->setWindowModality(Qt::WindowModal);
  box->open();
  return box;
}

}  // namespace

QMessageBox* ShowErrorBox(QWidget* parent, const QString& text) {
  return Open(parent, QMessageBox::Critical, QApplication::applicationName(), text, "errorBox");
}

QMessageBox* ShowInfoBox(QWidget* parent, const QString& title, const QString& text) {
  return Open(parent, QMessageBox::Information, title, text, "infoBox");
}

}  // namespace quillfen::ui
