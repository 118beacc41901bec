// The about box (frmAbout): the program's picture, the maker's and the product's names, the
// four-part version and a "Close" button for Enter and Escape, translated by its script.
#pragma once

#include <QDialog>
#include <QString>
#include <memory>

namespace quillfen {
class TMultilanguageSync;
}

namespace quillfen::ui {

class WidgetLanguage;

class AboutBox : public QDialog {
  Q_OBJECT
 public:
  /// `sync` (may be null) is the program's language switch; the box's script joins it for
  /// the box's lifetime and is translated with its language at once.
  AboutBox(QWidget* parent, TMultilanguageSync* sync);
  ~AboutBox() override;

  /// The program's version as four dotted numbers ("0.1.0" gives "0.1.0.0").
  static QString VersionText();

 private:
  std::unique_ptr<WidgetLanguage> FLanguage;
};

}  // namespace quillfen::ui
