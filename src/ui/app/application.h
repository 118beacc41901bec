// The application object's set-up shared by the program and its tests: names, icon, version.
#pragma once

class QApplication;

namespace quillfen::ui {

void SetUpApplication(QApplication& app);

}  // namespace quillfen::ui
