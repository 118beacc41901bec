// Small builders the option windows share: named controls (the objectName is the name that
// language files and tests address), sliders with their value shown beside them, and the
// two-state choice of a radio pair that may also show neither.
#pragma once

#include <QButtonGroup>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>

namespace quillfen::ui {

template <class T, class... Args>
T* Named(const char* name, Args&&... args) {
  auto* widget = new T(std::forward<Args>(args)...);
  widget->setObjectName(QLatin1String(name));
  return widget;
}

inline QLabel* NamedLabel(const char* name, const char* text, QWidget* buddy = nullptr) {
  auto* label = Named<QLabel>(name, QLatin1String(text));
  if (buddy) label->setBuddy(buddy);
  return label;
}

/// A horizontal slider over min..max with keyboard steps of 1 and pages of a tenth.
QSlider* NamedSlider(const char* name, int min, int max);

/// The slider followed by a label that shows its value.
QHBoxLayout* WithValue(QSlider* slider);

/// A push button that never takes Enter for itself.
QPushButton* NamedButton(const char* name, const char* text);

/// Checks `first` or `second` as the two stored flags say, the second winning when both are
/// set and neither checked when both are clear. The group stays exclusive for the user.
void SetPair(QButtonGroup* group, QRadioButton* first, bool firstOn, QRadioButton* second,
             bool secondOn);

}  // namespace quillfen::ui
