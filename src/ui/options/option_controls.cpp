/*
 * Builders for the option windows' sliders, value labels, buttons and radio pairs, shared so each
 * window's controls behave alike.
 */
#include "ui/options/option_controls.h"

namespace quillfen::ui {

QSlider* NamedSlider(const char* name, int min, int max) {
  auto* slider = Named<QSlider>(name, Qt::Horizontal);
  slider->setRange(min, max);
  slider->setSingleStep(1);
  // The page step is a tenth of the range, at least 1. For 0..255 that gives 25; for 0..5 the
  // division gives 0, raised to 1.
  slider->setPageStep(std::max(1, (max - min) / 10));
  return slider;
}

QHBoxLayout* WithValue(QSlider* slider) {
  auto* value = new QLabel;
  value->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  // Four digit widths fit values such as "-255" and "9999", so the row does not shift as the value
  // grows.
  value->setMinimumWidth(value->fontMetrics().horizontalAdvance(QStringLiteral("0000")));
  value->setNum(slider->value());
  // The label is the receiver, so the connection ends when the label is destroyed. qOverload
  // selects setNum(int).
  QObject::connect(slider, &QSlider::valueChanged, value, qOverload<int>(&QLabel::setNum));
  auto* row = new QHBoxLayout;
  row->addWidget(slider, 1);
  row->addWidget(value);
  return row;
}

QPushButton* NamedButton(const char* name, const char* text) {
  auto* button = Named<QPushButton>(name, QLatin1String(text));
  button->setAutoDefault(false);
  return button;
}

void SetPair(QButtonGroup* group, QRadioButton* first, bool firstOn, QRadioButton* second,
             bool secondOn) {
  // An exclusive group will not uncheck its checked button, so exclusivity is lifted while both
  // states are set. For example, (true, true) leaves first off and second on.
  group->setExclusive(false);
  first->setChecked(firstOn && !secondOn);
  second->setChecked(secondOn);
  group->setExclusive(true);
}

}  // namespace quillfen::ui
