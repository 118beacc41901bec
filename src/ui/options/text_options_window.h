// The "Text Options" window (frmTextOpt): the caption's text, font, colours, placement and
// shadow, edited while the preview shows them. One instance for the program's run, shown
// and hidden, never modal. Every change restarts a 500 ms one-shot timer whose end asks for
// one redraw of the preview's caption layer.
#pragma once

#include <QDialog>
#include <memory>

#include "effects/text_settings.h"

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QSlider;
class QSpinBox;
class QTimer;
class QToolButton;

namespace quillfen {
class TMultilanguageSync;
}

namespace quillfen::ui {

class ColorSwatch;
class WidgetLanguage;

class TextOptionsWindow : public QDialog {
  Q_OBJECT
 public:
  /// `settings` and `place` are the records the window edits (the values in force, owned by
  /// the main window, which loads and saves them). They must outlive the window.
  TextOptionsWindow(TTextSettings& settings, TWindowPlace& place, TMultilanguageSync* sync,
                    QWidget* parent);
  ~TextOptionsWindow() override;

  /// Shows the record's values in the controls; starts no redraw. A font that is not
  /// installed stays chosen, marked as missing in the list.
  void ShowSettings();
  void ApplyPlace();
  void StorePlace();

  QTimer* RedrawTimer() const { return FTimer; }

 signals:
  /// Draw the caption layer anew on the preview (the timer ran out, or "Update Preview").
  void RedrawRequested();

 protected:
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void BuildControls();
  void BuildLayout();
  void Connect();
  void FillFonts(const QString& chosen);
  void Changed();

  TTextSettings& FSettings;
  TWindowPlace& FPlace;
  bool FLoading = false;
  QTimer* FTimer;
  QLabel* FTextLabel;
  QPlainTextEdit* FMemo;
  QLabel* FFontLabel;
  QComboBox* FFont;
  QComboBox* FSize;
  QToolButton* FBold;
  QToolButton* FItalic;
  QToolButton* FUnder;
  QLabel* FFontColorLabel;
  ColorSwatch* FFontColor;
  QLabel* FAlphaLabel;
  QSlider* FAlpha;
  QLabel* FPositionLabel;
  QToolButton* FLeft;
  QToolButton* FCenter;
  QToolButton* FRight;
  QToolButton* FTop;
  QToolButton* FBottom;
  QButtonGroup* FHorz;
  QButtonGroup* FVert;
  QLabel* FOffXLabel;
  QSpinBox* FOffX;
  QLabel* FOffYLabel;
  QSpinBox* FOffY;
  QCheckBox* FShadow;
  QLabel* FShadowColorLabel;
  ColorSwatch* FShadowColor;
  QLabel* FShadowAlphaLabel;
  QSlider* FShadowAlpha;
  QLabel* FShadowOffXLabel;
  QSpinBox* FShadowOffX;
  QLabel* FShadowOffYLabel;
  QSpinBox* FShadowOffY;
  QLabel* FBlurLabel;
  QSlider* FBlur;
  QCheckBox* FSmooth;
  QPushButton* FUpdate;
  QPushButton* FClose;
  std::unique_ptr<WidgetLanguage> FLng;
};

}  // namespace quillfen::ui
