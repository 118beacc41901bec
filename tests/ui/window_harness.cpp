/*
 * WindowTest's helpers work over a private program folder. Open writes an english settings file
 * when there is none, then shows and activates the window and lets posted events run. CloseWindow
 * answers every visible message box before closing the window, which saves the settings, and then
 * destroys it. Every wait goes through WaitUntil, which polls the event loop every 5 ms until its
 * condition holds or the time runs out.
 */
#include "ui/window_harness.h"

#include <QApplication>
#include <QHeaderView>
#include <QMessageBox>
#include <QTest>

#include "ui/list/file_list_model.h"
#include "ui/list/file_list_view.h"
#include "ui/preview/preview_controller.h"

namespace quillfen::ui::test {

bool WaitUntil(const std::function<bool()>& done, int ms) {
  QElapsedTimer clock;
  clock.start();
  while (!done()) {
    if (clock.elapsed() > ms) return false;
    QTest::qWait(5);
  }
  return true;
}

void WindowTest::WriteSettings(const std::string& ini) {
  std::string text = ini;
  // Any "Language=" anywhere in the text counts as naming a language. Otherwise an english [Main]
  // section is put in front of the given text.
  if (text.find("Language=") == std::string::npos) text = "[Main]\nLanguage=english\n" + text;
  quillfen::test::WriteFile(FHome.File("Quillfen.ini"), text);
}

MainWindow& WindowTest::Open(const std::vector<std::string>& args) {
  // A test that calls Open without WriteSettings still starts in english.
  if (!std::filesystem::exists(FHome.File("Quillfen.ini"))) WriteSettings("");
  FWindow = std::make_unique<MainWindow>(args, FHome.Path().string());
  FWindow->show();
  EXPECT_TRUE(QTest::qWaitForWindowExposed(FWindow.get()));
  FWindow->activateWindow();
  EXPECT_TRUE(QTest::qWaitForWindowActive(FWindow.get()));
  QTest::qWait(0);  // the posted automatic-run check
  return *FWindow;
}

void WindowTest::CloseWindow() {
  if (!FWindow) return;
  CloseBoxes();
  FWindow->close();
  FWindow.reset();
}

void WindowTest::Add(const std::vector<std::string>& files) {
  QStringList list;
  for (const std::string& f : files) list << QString::fromStdString(f);
  FWindow->AddFiles(list);
}

void WindowTest::ClickRow(int row, Qt::KeyboardModifiers modifiers) {
  FileListView* view = FWindow->ListView();
  const QRect rect = view->visualRect(FWindow->ListModel()->index(row, 0));
  // A failed ASSERT leaves only this helper; the calling test carries on.
  ASSERT_TRUE(rect.isValid()) << "row " << row;
  QTest::mouseClick(view->viewport(), Qt::LeftButton, modifiers, rect.center());
}

bool WindowTest::WaitForPreview() {
  // Uses the 60 s default of WaitUntil.
  return WaitUntil([this] { return !FWindow->Preview()->Busy(); });
}

int WindowTest::Requests() const { return FWindow->Preview()->RequestCount(); }

QMessageBox* WindowTest::OpenBox(const char* name) const {
  for (QMessageBox* box : FWindow->findChildren<QMessageBox*>(QLatin1String(name)))
    if (box->isVisible()) return box;
  return nullptr;
}

void WindowTest::CloseBoxes() {
  if (!FWindow) return;
  for (QMessageBox* box : FWindow->findChildren<QMessageBox*>())
    if (box->isVisible()) box->done(QMessageBox::Ok);
  QTest::qWait(0);
}

std::string WindowTest::Photo(const char* name) const {
  return quillfen::test::TestData(std::string("photos/") + name);
}

}  // namespace quillfen::ui::test
