// A number edit with a fixed count of decimals, right-aligned, in the user's number format
// and without thousands separators. The value in force is always the number the edit shows:
// a value set with more decimals is rounded as it is shown (0.333 shows and counts as 0.33).
#pragma once

#include <QLineEdit>

namespace quillfen::ui {

class DecimalEdit : public QLineEdit {
  Q_OBJECT
 public:
  explicit DecimalEdit(int decimals, QWidget* parent = nullptr);

  /// The number shown; 0 for an empty or unfinished entry ("-", ".").
  double Value() const;
  /// Shows `value` rounded to the decimals (no signal).
  void SetValue(double value);
  int Decimals() const { return FDecimals; }

  QSize sizeHint() const override;

 signals:
  /// The user changed the text; `value` is what it now counts as.
  void ValueEdited(double value);

 protected:
  void focusOutEvent(QFocusEvent* event) override;

 private:
  int FDecimals;
  char FSeparator;
};

}  // namespace quillfen::ui
