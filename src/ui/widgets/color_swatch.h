// A colour swatch: a button filled with one opaque colour. Clicking it (mouse, Space) opens
// Qt's colour dialog preset with that colour; a confirmed choice becomes the swatch's colour.
#pragma once

#include <QAbstractButton>

#include "image/bitmap32.h"

namespace quillfen::ui {

class ColorSwatch : public QAbstractButton {
  Q_OBJECT
 public:
  explicit ColorSwatch(QWidget* parent = nullptr);

  /// The colour shown, which is the colour in force ($AARRGGBB).
  TColor32 Color() const { return FColor; }
  /// Shows `color` as it is (no signal).
  void SetColor(TColor32 color);

  /// Opens the colour dialog preset with the swatch's colour (alpha dropped). On OK the
  /// chosen colour, made opaque, is shown and ColorPicked is emitted; Cancel changes nothing.
  /// Returns whether a colour was picked.
  bool PickColor();

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

 signals:
  void ColorPicked(quint32 color);

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  TColor32 FColor = 0xFF000000;
};

}  // namespace quillfen::ui
