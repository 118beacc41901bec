#include "ui/main/recipe_panel.h"

#include <QAction>
#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QLabel>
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

constexpr int kSharpenMax = 300;
constexpr int kNumberLimit = 999999;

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
  FSharpenVal->setMinimumWidth(fontMetrics().horizontalAdvance(QStringLiteral("0.000")));
  FSharpenBox = new QDoubleSpinBox(this);
  FSharpenBox->setObjectName(QStringLiteral("dfSharpen"));
  FSharpenBox->setDecimals(2);
  FSharpenBox->setRange(-kNumberLimit, kNumberLimit);
  FSharpenEdit = new PopupEdit(FSharpenBox);
  FReduce = Check(this, "cbReduce", "Reduce Quality to max.");
  FSizeKB = WholeNumberEdit(this, "dfSizeKB");
  auto* kb = Label(this, "labKB", "KB");
  FSmartFit = Check(this, "cbSmartFit", "Smart fit, lowest quality:");
  FMinQuality = WholeNumberEdit(this, "dfMinQuality");
  FMinQuality->setRange(10, 100);
  auto* percent = Label(this, "labMinQualityPercent", "%");
  FExif = Check(this, "cbExif", "Retain EXIF Data");
  FExif->setChecked(true);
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
  grid->addWidget(FFrame, 6, 0, 1, 2);
  grid->addWidget(FlatButton(this, "pbFrameOptions", FFrameOpt), 6, 2, 1, 2, Qt::AlignLeft);
  grid->addWidget(FText, 7, 0, 1, 2);
  grid->addWidget(FlatButton(this, "pbTextOptions", FTextOpt), 7, 2, 1, 2, Qt::AlignLeft);
  grid->setColumnStretch(1, 1);
  grid->setColumnStretch(2, 1);

  connect(FResize, &QCheckBox::clicked, this, [this] {
    UpdateControlStates();
    if (FResize->isChecked() && !FLoading) FWidth->setFocus();
  });
  connect(FReduce, &QCheckBox::clicked, this, [this] {
    UpdateControlStates();
    if (FReduce->isChecked() && !FLoading) FSizeKB->setFocus();
  });
  connect(FSmartFit, &QCheckBox::clicked, this, [this] {
    UpdateControlStates();
    emit RefreshRequested();
  });
  connect(FMinQuality, &QSpinBox::editingFinished, this, &RecipePanel::RefreshRequested);
  connect(FFrame, &QCheckBox::toggled, this, &RecipePanel::RefreshRequested);
  connect(FText, &QCheckBox::toggled, this, &RecipePanel::RefreshRequested);
  connect(FWidth, &QSpinBox::editingFinished, this, [this] { RaiseTinySize(FWidth); });
  connect(FHeight, &QSpinBox::editingFinished, this, [this] { RaiseTinySize(FHeight); });
  connect(FSharpen, &QSlider::valueChanged, this, &RecipePanel::SharpenChanged);
  connect(FSharpenVal, &ClickLabel::Clicked, this, &RecipePanel::OpenSharpenBox);
  connect(FSharpenEdit, &PopupEdit::Left, this, &RecipePanel::SharpenBoxLeft);
}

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
  return r;
}

void RecipePanel::LoadRecipe(const TRenderSettings& r) {
  FLoading = true;
  FResize->setChecked(r.Resize);
  FWidth->setValue(r.ResizeWidth);
  FHeight->setValue(r.ResizeHeight);
  FSharpen->setValue(std::clamp(r.Sharpen, 0, kSharpenMax));
  FReduce->setChecked(r.Reduce);
  FSizeKB->setValue(r.ReduceToKB);
  FSmartFit->setChecked(r.SmartFit);
  FMinQuality->setValue(r.MinQuality);
  FFrame->setChecked(r.Frame);
  FText->setChecked(r.Text);
  FExif->setChecked(r.Exif);
  UpdateControlStates();
  FLoading = false;
}

void RecipePanel::SetReduce(bool on) {
  FReduce->setChecked(on);
  UpdateControlStates();
}

void RecipePanel::TickFrame() { FFrame->setChecked(true); }
void RecipePanel::TickText() { FText->setChecked(true); }

void RecipePanel::UpdateControlStates() {
  FWidth->setEnabled(FResize->isChecked());
  FHeight->setEnabled(FResize->isChecked());
  FSizeKB->setEnabled(FReduce->isChecked());
  FSmartFit->setEnabled(FReduce->isChecked());
  FMinQuality->setEnabled(FReduce->isChecked() && FSmartFit->isChecked());
}

void RecipePanel::SharpenChanged(int position) {
  FTimer->stop();
  FSharpenVal->setText(
      QString::fromStdString(FormatDecimal(position / 100.0, 2, TNumberFormat::User(), true)));
  FSharpenBox->setValue(position / 100.0);
  FSharpenBox->hide();
  FTimer->start();
}

void RecipePanel::OpenSharpenBox() {
  FSharpenBox->setValue(FSharpen->value() / 100.0);
  FSharpenBox->resize(std::max(FSharpenBox->sizeHint().width(), FSharpenVal->width()),
                      FSharpenBox->sizeHint().height());
  FSharpenEdit->Open(FSharpenVal->geometry().topLeft() - QPoint(0, 4));
}

void RecipePanel::SharpenBoxLeft() {
  double v = FSharpenBox->value();
  if (std::lround(v * 100) == FSharpen->value()) return;
  v = std::clamp(v, 0.0, kSharpenMax / 100.0);
  FSharpen->setValue(static_cast<int>(std::lround(v * 100)));
  FSharpenBox->hide();
  emit RenderRequested();
}

}  // namespace quillfen::ui
