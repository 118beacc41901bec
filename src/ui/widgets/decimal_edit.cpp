/*
 * A line edit for a fixed number of decimals. A validator lets through only an optional minus, up
 * to twelve digits and, when decimals > 0, the user's separator followed by at most that many
 * digits. Value swaps the separator for '.' and parses the text, falling back to 0. SetValue
 * rounds and formats the number. Leaving the edit rewrites the text in full form.
 */
#include "ui/widgets/decimal_edit.h"

#include <QRegularExpressionValidator>
#include <charconv>
#include <cmath>
#include <string>

#include "settings/ini_file.h"

namespace quillfen::ui {

DecimalEdit::DecimalEdit(int decimals, QWidget* parent)
    : QLineEdit(parent), FDecimals(decimals), FSeparator(TNumberFormat::User().DecimalSeparator) {
  setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  // For two decimals and ',' the pattern becomes -?[0-9]{0,12}(,[0-9]{0,2})? ; escaping the
  // separator keeps a '.' from matching any character.
  QString pattern = QStringLiteral("-?[0-9]{0,12}");
  if (decimals > 0)
    pattern += QStringLiteral("(%1[0-9]{0,%2})?")
                   .arg(QRegularExpression::escape(QString(QLatin1Char(FSeparator))))
                   .arg(decimals);
  setValidator(new QRegularExpressionValidator(QRegularExpression(pattern), this));
  connect(this, &QLineEdit::textEdited, this, [this] { emit ValueEdited(Value()); });
  SetValue(0);
}

double DecimalEdit::Value() const {
  std::string text = this->text().toStdString();
  for (char& c : text)
    if (c == FSeparator) c = '.';
  double value = 0;
  const char* first = text.data();
  // from_chars does not depend on the locale, which is why the separator was turned into '.'
  // first. An empty text or "-" fails to parse and counts as 0.
  const auto res = std::from_chars(first, first + text.size(), value);
  return res.ec != std::errc() || !std::isfinite(value) ? 0.0 : value;
}

void DecimalEdit::SetValue(double value) {
  if (!std::isfinite(value)) value = 0;
  const double step = std::pow(10.0, FDecimals);
  // With two decimals, -0.004 gives round(-0.4) == 0, so 0 is shown rather than "-0.00".
  if (std::round(value * step) == 0) value = 0;  // no "-0.00"
  TNumberFormat format = TNumberFormat::Plain();
  format.DecimalSeparator = FSeparator;
  setText(QString::fromStdString(FormatDecimal(value, FDecimals, format, false)));
}

QSize DecimalEdit::sizeHint() const {
  QSize size = QLineEdit::sizeHint();
  // Wide enough for five digits, a sign and two decimals, plus 16 px for the frame.
  size.setWidth(fontMetrics().horizontalAdvance(QStringLiteral("-00000.00")) + 16);
  return size;
}

void DecimalEdit::focusOutEvent(QFocusEvent* event) {
  // Leaving the edit shows the value in its full form ("2" becomes "2.00").
  if (!isReadOnly()) SetValue(Value());
  QLineEdit::focusOutEvent(event);
}

}  // namespace quillfen::ui
