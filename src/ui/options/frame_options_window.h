// The "Frame Options" window (frmFrameOpt): edits the frame decoration's options while the
// preview shows them. One instance for the program's run, shown and hidden, never modal.
// Every change of a frame control restarts a 500 ms one-shot timer whose end asks for one
// redraw of the preview's frame layers; "Frame inside picture (crop)" changes the canvas and
// asks the main window for a full render at once instead.
#pragma once

#include <QDialog>
#include <memory>

#include "effects/frame_settings.h"

class QButtonGroup;
class QCheckBox;
class QLabel;
class QPushButton;
class QRadioButton;
class QSlider;
class QTimer;

namespace quillfen {
class TMultilanguageSync;
}

namespace quillfen::ui {

class ColorSwatch;
class DecimalEdit;
class WidgetLanguage;

class FrameOptionsWindow : public QDialog {
  Q_OBJECT
 public:
  /// `settings` is the record the window edits: the value in force, owned by the main
  /// window, which loads and saves it with the other sections. It must outlive the window.
  FrameOptionsWindow(TFrameSettings& settings, TMultilanguageSync* sync, QWidget* parent);
  ~FrameOptionsWindow() override;

  /// Shows the record's values in the controls (after the settings were loaded). Changes
  /// made this way start no redraw.
  void ShowSettings();
  /// Applies the record's stored window place; StorePlace writes the current one into it.
  void ApplyPlace();
  void StorePlace();

  QTimer* RedrawTimer() const { return FTimer; }

 signals:
  /// Draw the frame layers anew on the preview (the timer ran out, or "Update Preview").
  void RedrawRequested();
  /// "Frame inside picture (crop)" was clicked: the preview needs a full render.
  void InsideChanged();

 private:
  void BuildControls();
  void BuildLayout();
  void Connect();
  void Changed();

  TFrameSettings& FSettings;
  bool FLoading = false;
  QTimer* FTimer;
  QCheckBox* FInside;
  QCheckBox* FBlur;
  QSlider* FBlurRadius;
  QCheckBox* FBigFrame;
  QLabel* FTransBigLabel;
  QSlider* FTransBig;
  QLabel* FBigColorLabel;
  ColorSwatch* FBigColor;
  QLabel* FBigLabels[4];
  DecimalEdit* FBigEdits[4];  // top, left, right, bottom
  QCheckBox* FSmallFrame;
  QLabel* FTransSmallLabel;
  QSlider* FTransSmall;
  QLabel* FSmallColorLabel;
  ColorSwatch* FSmallColor;
  QLabel* FDistanceLabel;
  DecimalEdit* FDistance;
  QLabel* FSmallLabels[4];
  DecimalEdit* FSmallEdits[4];
  QButtonGroup* FUnits;
  QRadioButton* FPixel;
  QRadioButton* FPercent;
  QPushButton* FUpdate;
  QPushButton* FClose;
  std::unique_ptr<WidgetLanguage> FLng;
};

}  // namespace quillfen::ui
