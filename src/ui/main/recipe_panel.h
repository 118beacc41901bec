// The recipe controls (Panel4): resize box, sharpen slider with its 500 ms preview timer and
// edit box, quality search limit, EXIF, frame and caption switches with their "Options..."
// buttons, and the swatch of the background that transparent pictures are laid over. Holds the
// recipe in its controls; renders nothing itself but asks for renders.
// edit box, quality search limit, EXIF, colour profile mode, frame and caption switches with
// their "Options..." buttons. Holds the recipe in its controls; renders nothing itself but asks for
// renders.
#pragma once

#include <QWidget>
#include <string>
#include <vector>

#include "settings/render_settings.h"

class QAction;
class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QLabel;
class QSlider;
class QSpinBox;
class QTimer;
class QToolButton;

namespace quillfen::ui {

class ClickLabel;
class PopupEdit;

class RecipePanel : public QWidget {
  Q_OBJECT
 public:
  explicit RecipePanel(QWidget* parent = nullptr);

  /// The recipe as the controls show it (JPGQual and InternalJPG are not in this panel and
  /// keep their defaults).
  TRenderSettings Recipe() const;
  /// Applies a stored recipe as if the user had changed each control that differs, without
  /// moving the keyboard focus (a new sharpen value restarts the timer; the frame and text
  /// switches ask for a render).
  void LoadRecipe(const TRenderSettings& recipe);
  /// Unticks "Reduce Quality to max." (the quality edit box fixes the quality).
  void SetReduce(bool on);
  /// Shows `color` (made opaque) in the background swatch; a new colour asks for the picture
  /// to be loaded and rendered again, since the background is laid under it when loaded.
  void SetBackground(TColor32 color);
  /// The texts of the metadata choices, in the order all, essential, none (the language's
  /// cbMetadata.Items); missing ones keep their text.
  void SetMetadataTitles(const std::vector<std::string>& titles);
  /// Ticks "Draw Frame" or "Draw Text" as a click would (a render when it changes).
  void TickFrame();
  void TickText();

  /// dfWidth and dfHeight follow "Resize", dfSizeKB follows "Reduce Quality to max.".
  void UpdateControlStates();

  QAction* FrameOptionsAction() const { return FFrameOpt; }
  QAction* TextOptionsAction() const { return FTextOpt; }
  QTimer* SharpenTimer() const { return FTimer; }
  QSlider* SharpenSlider() const { return FSharpen; }

 signals:
  /// Render the first selected row again, loading its file (RefreshPreview).
  void RefreshRequested();
  /// Render the loaded picture again at once, without loading it (the sharpen edit box).
  void RenderRequested();

 private:
  void BuildControls();
  void SharpenChanged(int position);
  void OpenSharpenBox();
  void SharpenBoxLeft();
  void PickBackground();

  bool FLoading = false;
  QCheckBox* FResize;
  QLabel* FWidthHeight;
  QSpinBox* FWidth;
  QLabel* FX;
  QSpinBox* FHeight;
  QLabel* FSharpenTitle;
  QSlider* FSharpen;
  ClickLabel* FSharpenVal;
  QDoubleSpinBox* FSharpenBox;
  PopupEdit* FSharpenEdit;
  QCheckBox* FReduce;
  QSpinBox* FSizeKB;
  QCheckBox* FSmartFit;   ///< never above the limit nor below FMinQuality: shrink instead
  QSpinBox* FMinQuality;  ///< the lowest quality smart fit accepts
  QCheckBox* FExif;
  QLabel* FBackgroundTitle;
  QToolButton* FBackground;
  TColor32 FBackgroundColor = TRenderSettings{}.Background;
  QComboBox* FColours;   // "Colours": sRGB, keep, drop
  QComboBox* FMetadata;  // "Metadata": all, essential, none
  QCheckBox* FFrame;
  QCheckBox* FText;
  QAction* FFrameOpt;
  QAction* FTextOpt;
  QTimer* FTimer;
};

}  // namespace quillfen::ui
