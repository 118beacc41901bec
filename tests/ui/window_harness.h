// A real main window over the real engine for the desktop tests: a private program folder
// (settings files, language), helpers that wait for the preview worker and for the window's
// non-modal message boxes, and clicks on the file list as a user makes them.
#pragma once

#include <gtest/gtest.h>

#include <QString>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "support/test_support.h"
#include "ui/main/main_window.h"

class QMessageBox;

namespace quillfen::ui::test {

/// Processes events until `done` holds or `ms` milliseconds have passed; true when it holds.
bool WaitUntil(const std::function<bool()>& done, int ms = 60000);

class WindowTest : public ::testing::Test {
 protected:
  /// Writes the active settings file (Quillfen.ini) of the private program folder;
  /// "[Main] Language=english" is added unless the text names a language.
  void WriteSettings(const std::string& ini);
  /// Creates and shows the window with these command-line arguments, as the program does.
  MainWindow& Open(const std::vector<std::string>& args = {});
  /// Closes the window (which saves the settings) and destroys it.
  void CloseWindow();

  /// Adds the files to the list (as a drop or the dialog would).
  void Add(const std::vector<std::string>& files);
  /// A mouse click on a row of the list, with Ctrl or Shift if given.
  void ClickRow(int row, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
  /// Waits until the preview worker has delivered the newest request's result.
  bool WaitForPreview();
  /// The number of renders asked for so far.
  int Requests() const;
  /// The window's open message box of this object name ("errorBox", "infoBox"), or null.
  QMessageBox* OpenBox(const char* name) const;
  /// Closes every message box the window shows.
  void CloseBoxes();

  std::string Photo(const char* name = "mei_Nexus_4.jpg") const;

  quillfen::test::TempDir FHome;
  std::unique_ptr<MainWindow> FWindow;
};

}  // namespace quillfen::ui::test
