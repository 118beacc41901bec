/*
 * Builds the recipe controls in a grid and keeps the recipe only in those controls. User changes
 * become one of two requests: RefreshRequested reloads and renders the first selected row, and
 * RenderRequested renders the loaded picture at once. Recipe reads the controls into a
 * TRenderSettings, and LoadRecipe writes one back under FLoading. FLoading mutes the metadata,
 * colour and background refreshes and stops the focus from moving. Sharpen moves go through a 500
 * ms single-shot timer. The value label opens a pop-up edit box, and its confirmed value sets the
 * slider.
 */
#include "ui/main/recipe_panel.h"

#include <QAction>
#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QLabel>
#include <QPixmap>
#include <QSlider>
#include <QSpinBox>
#include <QTimer>
#include <QToolButton>
#include <algorithm>
#include <cmath>

#include "settings/ini_file.h"
#include "ui/main/click_label.h"
#include "ui/main/popup_edit.h"

namespace quillfen::ui {
namespace {

// The slider counts in hundredths, so position 300 is a sharpen amount of 3.00 in the label and
// the edit box.
constexpr int kSharpenMax = 300;
// Limit of the number boxes in both directions. Only the sharpen value is narrowed further after
// editing; widths, heights and the size in KB keep whatever the box accepts.
constexpr int kNumberLimit = 999999;

// With keyboard tracking off, valueChanged fires when editing finishes, not on each typed digit.
QSpinBox* WholeNumberEdit(QWidget* parent, const char* name) {
  auto* box = new QSpinBox(parent);
  box->setObjectName(QLatin1String(name));
  box->setRange(-kNumberLimit, kNumberLimit);
  box->setButtonSymbols(QAbstractSpinBox::NoButtons);
  box->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  box->setKeyboardTracking(false);
  return box;
}

QCheckBox* Check(QWidget* parent, const char* name, const char* text) {
  auto* box = new QCheckBox(QLatin1String(text), parent);
  box->setObjectName(QLatin1String(name));
  return box;
}

QLabel* Label(QWidget* parent, const char* name, const char* text) {
  auto* label = new QLabel(QLatin1String(text), parent);
  label->setObjectName(QLatin1String(name));
  return label;
}

QAction* OptionsAction(QWidget* parent, const char* name) {
  auto* action = new QAction(QStringLiteral("Options..."), parent);
  action->setObjectName(QLatin1String(name));
  return action;
}

// The button takes its text and enabled state from the action, so setting the action's text also
// relabels the button.
QToolButton* FlatButton(QWidget* parent, const char* name, QAction* action) {
  auto* button = new QToolButton(parent);
  button->setObjectName(QLatin1String(name));
  button->setDefaultAction(action);
  button->setAutoRaise(true);
  button->setToolButtonStyle(Qt::ToolButtonTextOnly);
  return button;
}

/// A value from 1 to 4 becomes 5; 0, negative values and values from 5 on stay.
void RaiseTinySize(QSpinBox* box) {
  if (box->value() >= 1 && box->value() <= 4) box->setValue(5);
}

}  // namespace

// The single-shot timer debounces the sharpen slider. Each move restarts it, and only its timeout,
// after 500 ms without a move, asks for a refresh.
RecipePanel::RecipePanel(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("Panel4"));
  FTimer = new QTimer(this);
  FTimer->setObjectName(QStringLiteral("Timer1"));
  FTimer->setSingleShot(true);
  FTimer->setInterval(500);
  connect(FTimer, &QTimer::timeout, this, &RecipePanel::RefreshRequested);
  BuildControls();
  UpdateControlStates();
}

// Creates each control with a fixed object name and English text, places them in an 11-row,
// 4-column grid, and connects their signals. The values from FResize to FColours are read again
// only through Recipe.
void RecipePanel::BuildControls() {
  FResize = Check(this, "cbResize", "Resize");
  FWidthHeight = Label(this, "labWidthHeight", "Width x Height:");
  FWidth = WholeNumberEdit(this, "dfWidth");
  FX = Label(this, "labX", " x ");
  FHeight = WholeNumberEdit(this, "dfHeight");
  FSharpenTitle = Label(this, "labSharpen", "Sharpen");
  FSharpen = new QSlider(Qt::Horizontal, this);
  FSharpen->setObjectName(QStringLiteral("tbSharpen"));
  FSharpen->setRange(0, kSharpenMax);
  FSharpen->setPageStep(10);
  FSharpenVal = new ClickLabel(QStringLiteral("0"), this);
  FSharpenVal->setObjectName(QStringLiteral("labSharpenVal"));
  FSharpenVal->setCursor(Qt::IBeamCursor);
  // Wide enough for "0.000", so the label keeps its width as the value's digits change.
  FSharpenVal->setMinimumWidth(fontMetrics().horizontalAdvance(QStringLiteral("0.000")));
  FSharpenBox = new QDoubleSpinBox(this);
  FSharpenBox->setObjectName(QStringLiteral("dfSharpen"));
  FSharpenBox->setDecimals(2);
  FSharpenBox->setRange(-kNumberLimit, kNumberLimit);
  // The box stays hidden until the label is clicked. The PopupEdit is parented to the box, so it
  // goes when the box goes.
  FSharpenEdit = new PopupEdit(FSharpenBox);
  FReduce = Check(this, "cbReduce", "Reduce Quality to max.");
  FSizeKB = WholeNumberEdit(this, "dfSizeKB");
  auto* kb = Label(this, "labKB", "KB");
  FSmartFit = Check(this, "cbSmartFit", "Smart fit, lowest quality:");
  FMinQuality = WholeNumberEdit(this, "dfMinQuality");
  FMinQuality->setRange(10, 100);
  auto* percent = Label(this, "labMinQualityPercent", "%");
  FExif = Check(this, "cbExif", "Retain EXIF Data");
  // Ticked at start, so the UpdateControlStates call in the constructor leaves the metadata choice
  // enabled.
  FExif->setChecked(true);
  auto* metadataTitle = Label(this, "labMetadata", "Metadata:");
  FMetadata = new QComboBox(this);
  FMetadata->setObjectName(QStringLiteral("cbMetadata"));
  // Item i is the mode of that number: all, essential, none; the language sets the texts.
  FMetadata->addItems({QStringLiteral("All"), QStringLiteral("Essential"), QStringLiteral("None")});
  FBackgroundTitle = Label(this, "labBackground", "Background");
  FBackground = new QToolButton(this);
  FBackground->setObjectName(QStringLiteral("pbBackground"));
  FBackground->setAutoRaise(true);
  auto* coloursTitle = Label(this, "labColours", "Colours:");
  FColours = new QComboBox(this);
  FColours->setObjectName(QStringLiteral("cbColours"));
  // Item i is the mode of that number: sRGB, keep, drop.
  for (TColourMode mode : {TColourMode::Srgb, TColourMode::Keep, TColourMode::Drop})
    FColours->addItem(QString::fromStdString(ColourModeName(mode)));
  FFrame = Check(this, "cbFrame", "Draw Frame");
  FText = Check(this, "cbText", "Draw Text");
  FFrameOpt = OptionsAction(this, "acFrameOpt");
  FTextOpt = OptionsAction(this, "acTextOpt");

  auto* grid = new QGridLayout(this);
  grid->setContentsMargins(8, 6, 8, 6);
  grid->setVerticalSpacing(4);
  grid->addWidget(FResize, 0, 0, 1, 4);
  grid->addWidget(FWidthHeight, 1, 0);
  auto* sizes = new QHBoxLayout;
  sizes->addWidget(FWidth, 1);
  sizes->addWidget(FX);
  sizes->addWidget(FHeight, 1);
  grid->addLayout(sizes, 1, 1, 1, 3);
  grid->addWidget(FSharpenTitle, 2, 0);
  grid->addWidget(FSharpen, 2, 1, 1, 2);
  grid->addWidget(FSharpenVal, 2, 3, Qt::AlignRight);
  grid->addWidget(FReduce, 3, 0, 1, 2);
  grid->addWidget(FSizeKB, 3, 2);
  grid->addWidget(kb, 3, 3);
  grid->addWidget(FSmartFit, 4, 0, 1, 2);
  grid->addWidget(FMinQuality, 4, 2);
  grid->addWidget(percent, 4, 3);
  grid->addWidget(FExif, 5, 0, 1, 4);
  grid->addWidget(metadataTitle, 6, 0);
  grid->addWidget(FMetadata, 6, 1, 1, 2);
  grid->addWidget(FBackgroundTitle, 7, 0);
  grid->addWidget(FBackground, 7, 1, Qt::AlignLeft);
  grid->addWidget(coloursTitle, 8, 0);
  grid->addWidget(FColours, 8, 1, 1, 2);
  grid->addWidget(FFrame, 9, 0, 1, 2);
  grid->addWidget(FlatButton(this, "pbFrameOptions", FFrameOpt), 9, 2, 1, 2, Qt::AlignLeft);
  grid->addWidget(FText, 10, 0, 1, 2);
  grid->addWidget(FlatButton(this, "pbTextOptions", FTextOpt), 10, 2, 1, 2, Qt::AlignLeft);
  grid->setColumnStretch(1, 1);
  grid->setColumnStretch(2, 1);

  // clicked fires only on a user click, not on setChecked. Ticking Resize moves the focus to the
  // width so a size can be typed at once; the sizes themselves ask for no refresh.
  connect(FResize, &QCheckBox::clicked, this, [this] {
    UpdateControlStates();
    if (FResize->isChecked() && !FLoading) FWidth->setFocus();
  });
  connect(FReduce, &QCheckBox::clicked, this, [this] {
    UpdateControlStates();
    if (FReduce->isChecked() && !FLoading) FSizeKB->setFocus();
  });
  // Smart fit changes the quality search, so it asks for a refresh at once.
  connect(FSmartFit, &QCheckBox::clicked, this, [this] {
    UpdateControlStates();
    emit RefreshRequested();
  });
  connect(FMinQuality, &QSpinBox::editingFinished, this, &RecipePanel::RefreshRequested);
  connect(FExif, &QCheckBox::clicked, this, [this] {
    UpdateControlStates();
    emit RefreshRequested();
  });
  // setCurrentIndex in LoadRecipe also emits this signal, so FLoading suppresses the refresh
  // there.
  connect(FMetadata, &QComboBox::currentIndexChanged, this, [this] {
    if (!FLoading) emit RefreshRequested();
  });
  // Unlike clicked, toggled also fires for setChecked. So TickFrame, TickText and LoadRecipe each
  // ask for a refresh when one of these switches changes state.
  connect(FFrame, &QCheckBox::toggled, this, &RecipePanel::RefreshRequested);
  connect(FText, &QCheckBox::toggled, this, &RecipePanel::RefreshRequested);
  // The mode applies when the source loads: the preview loads it again.
  connect(FColours, &QComboBox::currentIndexChanged, this, [this] {
    if (!FLoading) emit RefreshRequested();
  });
  // Only the tiny-size correction runs here; a new width or height asks for no render by itself.
  connect(FWidth, &QSpinBox::editingFinished, this, [this] { RaiseTinySize(FWidth); });
  connect(FHeight, &QSpinBox::editingFinished, this, [this] { RaiseTinySize(FHeight); });
  // valueChanged also fires for setValue from LoadRecipe and SharpenBoxLeft, so those also restart
  // the timer.
  connect(FSharpen, &QSlider::valueChanged, this, &RecipePanel::SharpenChanged);
  connect(FSharpenVal, &ClickLabel::Clicked, this, &RecipePanel::OpenSharpenBox);
  connect(FSharpenEdit, &PopupEdit::Left, this, &RecipePanel::SharpenBoxLeft);
  connect(FBackground, &QToolButton::clicked, this, &RecipePanel::PickBackground);
  FBackgroundColor = 0;  // so that the first SetBackground paints the swatch
  // FLoading keeps this first swatch paint from asking for a refresh before anything is loaded.
  FLoading = true;
  SetBackground(TRenderSettings{}.Background);
  FLoading = false;
}

// Fields this panel does not set keep their TRenderSettings defaults.
TRenderSettings RecipePanel::Recipe() const {
  TRenderSettings r;
  r.Resize = FResize->isChecked();
  r.ResizeWidth = FWidth->value();
  r.ResizeHeight = FHeight->value();
  r.Sharpen = FSharpen->value();
  r.Reduce = FReduce->isChecked();
  r.ReduceToKB = FSizeKB->value();
  r.SmartFit = FSmartFit->isChecked();
  r.MinQuality = FMinQuality->value();
  r.Frame = FFrame->isChecked();
  r.Text = FText->isChecked();
  r.Exif = FExif->isChecked();
  r.Background = FBackgroundColor;
  // currentIndex is -1 when a combo has no current item. max with 0 maps that to the first mode
  // instead of casting -1 into the enum.
  r.Colours = static_cast<TColourMode>(std::max(FColours->currentIndex(), 0));
  r.Metadata = static_cast<TMetadataMode>(std::max(FMetadata->currentIndex(), 0));
  return r;
}

// FLoading stays set for the whole load, so the handlers that check it neither refresh nor move
// the focus. UpdateControlStates runs once at the end, because setChecked does not emit clicked.
void RecipePanel::LoadRecipe(const TRenderSettings& r) {
  FLoading = true;
  FResize->setChecked(r.Resize);
  FWidth->setValue(r.ResizeWidth);
  FHeight->setValue(r.ResizeHeight);
  // A stored sharpen outside 0..300, for example 450, is shown as 300, and Recipe then returns
  // 300.
  FSharpen->setValue(std::clamp(r.Sharpen, 0, kSharpenMax));
  FReduce->setChecked(r.Reduce);
  FSizeKB->setValue(r.ReduceToKB);
  FSmartFit->setChecked(r.SmartFit);
  FMinQuality->setValue(r.MinQuality);
  FFrame->setChecked(r.Frame);
  FText->setChecked(r.Text);
  FExif->setChecked(r.Exif);
  SetBackground(r.Background);
  FColours->setCurrentIndex(static_cast<int>(r.Colours));
  FMetadata->setCurrentIndex(static_cast<int>(r.Metadata));
  UpdateControlStates();
  FLoading = false;
}

void RecipePanel::SetReduce(bool on) {
  FReduce->setChecked(on);
  UpdateControlStates();
}

// The alpha byte is forced to 0xFF before the comparison. So 0x00336699 after 0xFF336699 counts as
// the same colour and returns early; only a real change repaints the swatch and its tooltip.
void RecipePanel::SetBackground(TColor32 color) {
  color |= 0xFF000000u;
  if (color == FBackgroundColor) return;
  FBackgroundColor = color;
  QPixmap swatch(28, 14);
  swatch.fill(QColor::fromRgb(color));
  FBackground->setIcon(QIcon(swatch));
  FBackground->setIconSize(swatch.size());
  FBackground->setToolTip(QColor::fromRgb(color).name());
  if (!FLoading) emit RefreshRequested();
}

// The dialog starts at the current colour and takes its title from the background label. Cancel
// gives an invalid colour and changes nothing.
void RecipePanel::PickBackground() {
  const QColor picked =
      QColorDialog::getColor(QColor::fromRgb(FBackgroundColor), this, FBackgroundTitle->text());
  if (picked.isValid()) SetBackground(picked.rgb());
}

void RecipePanel::TickFrame() { FFrame->setChecked(true); }
void RecipePanel::TickText() { FText->setChecked(true); }

// Min quality needs both switches. With Reduce unticked, Smart fit and the quality box are both
// disabled, even if Smart fit stays ticked.
void RecipePanel::UpdateControlStates() {
  FWidth->setEnabled(FResize->isChecked());
  FHeight->setEnabled(FResize->isChecked());
  FSizeKB->setEnabled(FReduce->isChecked());
  FSmartFit->setEnabled(FReduce->isChecked());
  FMinQuality->setEnabled(FReduce->isChecked() && FSmartFit->isChecked());
  FMetadata->setEnabled(FExif->isChecked());
}

// The loop stops at the shorter of the combo and the list, so extra titles beyond the three items
// are ignored.
void RecipePanel::SetMetadataTitles(const std::vector<std::string>& titles) {
  for (int i = 0; i < FMetadata->count() && i < static_cast<int>(titles.size()); ++i)
    FMetadata->setItemText(i, QString::fromStdString(titles[static_cast<std::size_t>(i)]));
}

// Position 125 shows as 1.25 in the user's number format and puts 1.25 into the hidden box. Any
// open edit box closes, and the timer restarts, so the refresh comes 500 ms after the last move.
void RecipePanel::SharpenChanged(int position) {
  FTimer->stop();
  FSharpenVal->setText(
      QString::fromStdString(FormatDecimal(position / 100.0, 2, TNumberFormat::User(), true)));
  FSharpenBox->setValue(position / 100.0);
  FSharpenBox->hide();
  FTimer->start();
}

// The box is at least as wide as the label, or as seven characters plus one box height if that is
// wider, and never wider than the panel. It sits 4 pixels above the label, with x clamped to keep
// its right edge inside the panel and y kept at 0 or below.
void RecipePanel::OpenSharpenBox() {
  FSharpenBox->setValue(FSharpen->value() / 100.0);
  // Wide enough for a few digits, and kept inside the panel when the label is at its edge.
  const int width =
      std::max(FSharpenVal->width(),
               FSharpenBox->fontMetrics().horizontalAdvance(QStringLiteral("0000.00")) +
                   FSharpenBox->sizeHint().height());
  FSharpenBox->resize(std::min(width, this->width()), FSharpenBox->sizeHint().height());
  const QPoint at = FSharpenVal->geometry().topLeft() - QPoint(0, 4);
  FSharpenEdit->Open(
      QPoint(std::clamp(at.x(), 0, this->width() - FSharpenBox->width()), std::max(0, at.y())));
}

// A value that rounds to the slider's position (for example 1.234 when the slider is at 123)
// changes nothing. Otherwise the value is clamped to 0..3.00, so 4.567 sets the slider to 300, and
// a render is asked for at once instead of waiting for the timer.
void RecipePanel::SharpenBoxLeft() {
  double v = FSharpenBox->value();
  if (std::lround(v * 100) == FSharpen->value()) return;
  v = std::clamp(v, 0.0, kSharpenMax / 100.0);
  FSharpen->setValue(static_cast<int>(std::lround(v * 100)));
  FSharpenBox->hide();
  emit RenderRequested();
}

}  // namespace quillfen::ui
