// What the desktop program's tests share: a program folder of their own with a settings file
// written by the test, the main window over it, waiting for the preview, and answering the
// modal dialogs (colour, folder, save) that a click opens, as a user would.
#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QPointer>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <functional>
#include <memory>
#include <string>

#include "support/test_support.h"
#include "ui/main/main_window.h"
#include "ui/preview/preview_controller.h"

namespace quillfen::test {

/// A program folder with an optional active settings file "Quillfen.ini" and the main
/// window over it. Destroying it closes the window the way the user does (settings saved).
class ProgramFixture {
 public:
  explicit ProgramFixture(const std::string& ini = {}, std::vector<std::string> args = {});
  ~ProgramFixture();

  std::string Ini() const { return FHome.File("Quillfen.ini"); }
  const TempDir& Home() const { return FHome; }
  ui::MainWindow& Window() { return *FWindow; }

  /// Adds `file` to the list, selects it and waits for its preview (true when shown).
  bool ShowPicture(const std::string& file);
  /// Closes the main window as the user does, which saves every setting.
  void Close();

 private:
  TempDir FHome;
  std::unique_ptr<ui::MainWindow> FWindow;
};

/// Waits until the preview has delivered a result after `requests` renders were asked for.
bool WaitForPreview(ui::MainWindow& window, int timeoutMs = 20000);

/// A visible top-level widget of type T, the most recently opened first.
template <class T>
T* OpenDialog() {
  const QWidgetList windows = QApplication::topLevelWidgets();
  for (auto it = windows.rbegin(); it != windows.rend(); ++it)
    if (auto* dialog = qobject_cast<T*>(*it); dialog && dialog->isVisible()) return dialog;
  return nullptr;
}

/// Runs `answer` on the next modal widget of type T that opens (polling the event loop),
/// for dialogs opened by a click that only returns when they close.
template <class T>
void AnswerNextDialog(std::function<void(T*)> answer) {
  auto timer = std::make_shared<QTimer>();
  auto elapsed = std::make_shared<QElapsedTimer>();
  auto answered = std::make_shared<QPointer<T>>();
  auto done = std::make_shared<bool>(false);
  elapsed->start();
  timer->setInterval(20);
  QObject::connect(timer.get(), &QTimer::timeout, [timer, elapsed, answered, done, answer] {
    if (!*done) {
      if (T* dialog = OpenDialog<T>()) {
        *done = true;
        *answered = dialog;
        elapsed->restart();
        answer(dialog);
        return;
      }
    } else if (!*answered || !(*answered)->isVisible()) {
      timer->stop();
      return;
    }
    if (elapsed->elapsed() > 10000) {
      // Never hang: a dialog that did not open or did not close is closed, and the test fails.
      timer->stop();
      ADD_FAILURE() << "the expected dialog did not open or did not close";
      if (*answered)
        (*answered)->reject();
      else if (auto* other = qobject_cast<QDialog*>(QApplication::activeModalWidget()))
        other->reject();
    }
  });
  timer->start();
}

/// The child of `root` named `name`, of type T; fails the test when there is none.
template <class T>
T* Child(QWidget* root, const char* name) {
  T* child = root->findChild<T*>(QLatin1String(name));
  EXPECT_NE(child, nullptr) << name;
  return child;
}

}  // namespace quillfen::test
