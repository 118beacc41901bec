/*
 * ProgramFixture writes the optional settings text to Quillfen.ini before it builds the main
 * window, so the window reads that text at start. Close and the destructor close the window and
 * destroy it at most once. ShowPicture selects the newly added row and waits for its preview.
 */
#include "ui_test_support.h"

#include "ui/list/file_list_model.h"
#include "ui/list/file_list_view.h"

namespace quillfen::test {

ProgramFixture::ProgramFixture(const std::string& ini, std::vector<std::string> args) {
  if (!ini.empty()) WriteFile(Ini(), ini);
  FWindow = std::make_unique<ui::MainWindow>(args, FHome.Path().string());
}

ProgramFixture::~ProgramFixture() {
  if (FWindow) Close();
}

void ProgramFixture::Close() {
  FWindow->close();
  FWindow.reset();
}

bool WaitForPreview(ui::MainWindow& window, int timeoutMs) {
  QElapsedTimer elapsed;
  elapsed.start();
  QCoreApplication::processEvents();
  while (window.Preview()->Busy() && elapsed.elapsed() < timeoutMs) QTest::qWait(10);
  return !window.Preview()->Busy();
}

bool ProgramFixture::ShowPicture(const std::string& file) {
  FWindow->AddFiles({QString::fromStdString(file)});
  // The added file is taken to be the last row of the list.
  const int row = FWindow->ListModel()->rowCount() - 1;
  FWindow->ListView()->selectionModel()->select(
      FWindow->ListModel()->index(row, 0),
      QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
  FWindow->RefreshPreview();
  return WaitForPreview(*FWindow) && FWindow->Preview()->LastResult() != nullptr;
}

}  // namespace quillfen::test
