/*
 * Edits a TTextSettings record in place from a non-modal dialog whose controls the constructor
 * builds, lays out and wires, in that order. Each control's handler writes its value straight into
 * FSettings and calls Changed, which restarts a single-shot timer. The timer's run-out and the
 * Update Preview button both emit RedrawRequested. ShowSettings copies the record into the
 * controls with FLoading set, so the handlers' writes start no timer, and then restores the record
 * from its copy. A font name the system list lacks is kept and shown first, and is marked when the
 * renderer finds no face of its own for it.
 */
#include "ui/options/text_options_window.h"

#include <QComboBox>
#include <QFontDatabase>
#include <QGridLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QSpinBox>
#include <QStyle>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <climits>

#include "effects/text_renderer.h"
#include "i18n/window_scripts.h"
#include "ui/language/widget_language.h"
#include "ui/options/option_controls.h"
#include "ui/widgets/color_swatch.h"
#include "ui/widgets/mnemonics.h"
#include "ui/widgets/window_place.h"

namespace quillfen::ui {
namespace {

// Every change restarts the timer with this delay, so a burst of edits gives one RedrawRequested,
// 500 ms after the last of them.
constexpr int kRedrawDelayMs = 500;
// FSize lists the sizes 1 to this value, so the item for size n sits at index n - 1.
constexpr int kMaxListedSize = 72;
// The size shown when the stored size is not listed: ShowSettings selects index kFallbackSize - 1,
// which is the item "12".
constexpr int kFallbackSize = 12;
/// Item data role marking a font entry that is not installed.
constexpr int kMissingRole = Qt::UserRole + 1;

// The full int range means the spin box never clamps a stored offset when ShowSettings sets it.
QSpinBox* OffsetEdit(const char* name) {
  auto* box = Named<QSpinBox>(name);
  box->setRange(INT_MIN, INT_MAX);
  box->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  return box;
}

QToolButton* Toggle(const char* name, const QString& text, const char* hint) {
  auto* button = Named<QToolButton>(name);
  button->setText(text);
  button->setToolTip(QLatin1String(hint));
  button->setCheckable(true);
  button->setFocusPolicy(Qt::StrongFocus);
  // The button is at least as wide as it is tall, so the one-letter and arrow buttons are never
  // narrower than a square.
  button->setMinimumWidth(button->sizeHint().height());
  return button;
}

/// Whether the caption's font engine finds a face of its own for `family` (an installed
/// family or an alias such as "Arial" for a metric-compatible face), rather than falling
/// back to the face it draws every unknown name with.
bool IsInstalled(const QString& family) {
  // The renderer draws nothing here; it is only asked which font file each request resolves to.
  if (QFontDatabase::hasFamily(family)) return true;
  TTextRenderer renderer;
  TFontRequest wanted;
  wanted.Name = family.toStdString();
  TFontRequest unknown;
  unknown.Name = "quillfen-no-such-family";
  try {
    // Equal files mean the name resolved to the same face as a name that cannot exist, which is
    // the fallback. Any exception while resolving counts as not installed.
    return renderer.FontFile(wanted) != renderer.FontFile(unknown);
  } catch (const std::exception&) {
    return false;
  }
}

}  // namespace

TextOptionsWindow::TextOptionsWindow(TTextSettings& settings, TWindowPlace& place,
                                     TMultilanguageSync* sync, QWidget* parent)
    : QDialog(parent), FSettings(settings), FPlace(place) {
  setObjectName(QStringLiteral("frmTextOpt"));
  setWindowTitle(QStringLiteral("Text Options"));
  setModal(false);
  setSizeGripEnabled(true);
  // The timer is single-shot, so start() in Changed restarts the countdown instead of queuing
  // ticks. Connect wires its run-out to RedrawRequested.
  FTimer = new QTimer(this);
  FTimer->setObjectName(QStringLiteral("Timer1"));
  FTimer->setSingleShot(true);
  FTimer->setTimerType(Qt::PreciseTimer);
  FTimer->setInterval(kRedrawDelayMs);
  BuildControls();
  BuildLayout();
  Connect();
  resize(361, 446);
  // This runs before the language script exists; FLoading is set during it, so loading the values
  // requests no redraw.
  ShowSettings();
  FLng = std::make_unique<WidgetLanguage>(this, sync, TextOptionsScript());
  // Mnemonics are assigned again after every translation, because the captions they are taken from
  // are new by then.
  FLng->Script().OnTranslate = [this](TMultilanguage&) { AssignMnemonics(this); };
  FLng->Start();
}

TextOptionsWindow::~TextOptionsWindow() = default;

void TextOptionsWindow::BuildControls() {
  // Created in the order Tab visits them.
  FMemo = Named<QPlainTextEdit>("memText");
  // Tab moves the focus out of the memo instead of inserting a tab character.
  FMemo->setTabChangesFocus(true);
  FTextLabel = NamedLabel("labText", "Text:", FMemo);
  FFont = Named<QComboBox>("cmbFont");
  FFont->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
  FFont->setMinimumContentsLength(14);
  FFontLabel = NamedLabel("labFont", "Font:", FFont);
  FSize = Named<QComboBox>("cmbSize");
  // The items are "1" to "72" in order, which is what the index fallback in ShowSettings relies
  // on.
  for (int size = 1; size <= kMaxListedSize; ++size) FSize->addItem(QString::number(size));
  FBold = Toggle("pbStyleBold", QStringLiteral("B"), "Bold");
  FItalic = Toggle("pbStyleItalic", QStringLiteral("I"), "Italic");
  FUnder = Toggle("pbStyleUnder", QStringLiteral("U"), "Underline");
  QFont font = FBold->font();
  font.setBold(true);
  FBold->setFont(font);
  font = FItalic->font();
  font.setItalic(true);
  FItalic->setFont(font);
  font = FUnder->font();
  font.setUnderline(true);
  FUnder->setFont(font);
  FFontColor = Named<ColorSwatch>("bmpColFont");
  FFontColorLabel = NamedLabel("labColFont", "Color", FFontColor);
  // Alpha runs from 0 to 255, and bindInt stores the slider value in FontAlpha unchanged.
  FAlpha = NamedSlider("tbAlpha", 0, 255);
  FAlphaLabel = NamedLabel("labTransText", "Transparency", FAlpha);
  FLeft = Toggle("pbLeft", QStringLiteral("\u21E4"), "Left");
  FCenter = Toggle("pbCenter", QStringLiteral("\u2194"), "Center");
  FRight = Toggle("pbRight", QStringLiteral("\u21E5"), "Right");
  FTop = Toggle("pbTop", QStringLiteral("\u2912"), "Top");
  FBottom = Toggle("pbBottom", QStringLiteral("\u2913"), "Bottom");
  // The label's buddy is the first position button, so the label's mnemonic moves the focus to
  // Left.
  FPositionLabel = NamedLabel("labPosition", "Position:", FLeft);
  // A QButtonGroup is exclusive by default, so only one horizontal and one vertical button are
  // checked at a time.
  FHorz = new QButtonGroup(this);
  FHorz->addButton(FLeft);
  FHorz->addButton(FCenter);
  FHorz->addButton(FRight);
  FVert = new QButtonGroup(this);
  FVert->addButton(FTop);
  FVert->addButton(FBottom);
  FOffX = OffsetEdit("dfTextOffX");
  FOffXLabel = NamedLabel("labOffXText", "Offset X", FOffX);
  FOffY = OffsetEdit("dfTextOffY");
  FOffYLabel = NamedLabel("labOffYText", "Offset Y", FOffY);
  FShadow = Named<QCheckBox>("cbShadow", QStringLiteral("Shadow"));
  FShadowColor = Named<ColorSwatch>("bmpColShadow");
  FShadowColorLabel = NamedLabel("labColShadow", "Color", FShadowColor);
  FShadowAlpha = NamedSlider("tbShadowAlpha", 0, 255);
  FShadowAlphaLabel = NamedLabel("labTransShadow", "Transparency", FShadowAlpha);
  FShadowOffX = OffsetEdit("dfShadowOffX");
  FShadowOffXLabel = NamedLabel("labOffXShadow", "Offset X", FShadowOffX);
  FShadowOffY = OffsetEdit("dfShadowOffY");
  FShadowOffYLabel = NamedLabel("labOffYShadow", "Offset Y", FShadowOffY);
  // The shadow's blur is stored and restored but not offered: shadows are always blurred
  // by the same radius.
  FBlur = NamedSlider("gaugeBlurRadius", 0, 10);
  FBlurLabel = NamedLabel("labBlur", "Blur", FBlur);
  // The hidden slider still takes part in Connect and ShowSettings, so ShadowBlur is read into it
  // and written back on change.
  FBlur->hide();
  FBlurLabel->hide();
  FSmooth = Named<QCheckBox>("cbSmooth", QStringLiteral("Smooth"));
  FUpdate = NamedButton("pbUpdatePreview", "Update Preview");
  FClose = NamedButton("pbClose", "Close");
}

void TextOptionsWindow::BuildLayout() {
  auto* fontRow = new QHBoxLayout;
  fontRow->addWidget(FFont, 1);
  fontRow->addWidget(FSize);
  auto* styleRow = new QHBoxLayout;
  styleRow->addWidget(FBold);
  styleRow->addWidget(FItalic);
  styleRow->addWidget(FUnder);
  styleRow->addStretch(1);
  auto* placeRow = new QHBoxLayout;
  placeRow->addWidget(FLeft);
  placeRow->addWidget(FCenter);
  placeRow->addWidget(FRight);
  placeRow->addSpacing(12);
  placeRow->addWidget(FTop);
  placeRow->addWidget(FBottom);
  placeRow->addStretch(1);

  auto* text = new QGridLayout;
  int row = 0;
  // The grid has four columns, with labels in 0 and 2 and controls in 1 and 3; the memo spans all
  // four.
  text->addWidget(FTextLabel, row++, 0, 1, 4);
  text->addWidget(FMemo, row++, 0, 1, 4);
  text->addWidget(FFontLabel, row, 0);
  text->addLayout(fontRow, row++, 1, 1, 3);
  text->addLayout(styleRow, row++, 1, 1, 3);
  text->addWidget(FFontColorLabel, row, 0);
  text->addWidget(FFontColor, row, 1);
  text->addWidget(FAlphaLabel, row, 2);
  text->addLayout(WithValue(FAlpha), row++, 3);
  text->addWidget(FPositionLabel, row, 0);
  text->addLayout(placeRow, row++, 1, 1, 3);
  text->addWidget(FOffXLabel, row, 0);
  text->addWidget(FOffX, row, 1);
  text->addWidget(FOffYLabel, row, 2);
  text->addWidget(FOffY, row++, 3);
  // When the dialog grows, column 3 and the memo's row take the extra space.
  text->setColumnStretch(3, 1);
  text->setRowStretch(1, 1);

  auto* shadowBox = new QGroupBox;
  shadowBox->setObjectName(QStringLiteral("gbShadow"));
  auto* shadow = new QGridLayout(shadowBox);
  row = 0;
  shadow->addWidget(FShadow, row++, 0, 1, 4);
  shadow->addWidget(FShadowColorLabel, row, 0);
  shadow->addWidget(FShadowColor, row, 1);
  shadow->addWidget(FShadowAlphaLabel, row, 2);
  shadow->addLayout(WithValue(FShadowAlpha), row++, 3);
  shadow->addWidget(FShadowOffXLabel, row, 0);
  shadow->addWidget(FShadowOffX, row, 1);
  shadow->addWidget(FShadowOffYLabel, row, 2);
  shadow->addWidget(FShadowOffY, row++, 3);
  shadow->addWidget(FBlurLabel, row, 0);
  shadow->addWidget(FBlur, row++, 1, 1, 3);
  shadow->setColumnStretch(3, 1);

  auto* buttons = new QHBoxLayout;
  buttons->addWidget(FSmooth);
  buttons->addStretch(1);
  buttons->addWidget(FUpdate);
  buttons->addWidget(FClose);

  auto* layout = new QVBoxLayout(this);
  // Stretch 1 gives the spare height to the text grid, which passes it on to the memo's row.
  layout->addLayout(text, 1);
  layout->addWidget(shadowBox);
  layout->addLayout(buttons);
}

void TextOptionsWindow::Connect() {
  connect(FTimer, &QTimer::timeout, this, &TextOptionsWindow::RedrawRequested);
  connect(FUpdate, &QPushButton::clicked, this, [this] {
    // Stopping the timer keeps a pending run-out from asking for a second redraw right after this
    // one.
    FTimer->stop();
    emit RedrawRequested();
  });
  connect(FClose, &QPushButton::clicked, this, &QDialog::close);
  connect(FMemo, &QPlainTextEdit::textChanged, this, [this] {
    // Each keystroke writes the whole text; the redraw still waits for the timer.
    FSettings.Text = FMemo->toPlainText().toStdString();
    Changed();
  });
  connect(FFont, &QComboBox::currentIndexChanged, this, [this] {
    FSettings.FontName = FFont->currentText().toStdString();
    Changed();
  });
  connect(FSize, &QComboBox::currentIndexChanged, this, [this] {
    bool ok = false;
    const int size = FSize->currentText().toInt(&ok);
    // A text that does not parse as a number gives size 10.
    FSettings.FontSize = ok ? size : 10;
    Changed();
  });
  // field points to a bool member of TFontStyles, so one lambda serves all three style buttons.
  auto bindStyle = [this](QToolButton* button, bool TFontStyles::*field) {
    connect(button, &QToolButton::toggled, this, [this, field](bool on) {
      FSettings.FontStyle.*field = on;
      Changed();
    });
  };
  bindStyle(FBold, &TFontStyles::Bold);
  bindStyle(FItalic, &TFontStyles::Italic);
  bindStyle(FUnder, &TFontStyles::Underline);
  // This generic lambda takes a slider or a spin box with its int signal, and writes the value to
  // the given TTextSettings member.
  auto bindInt = [this](auto* control, auto signal, int TTextSettings::*field) {
    connect(control, signal, this, [this, field](int value) {
      FSettings.*field = value;
      Changed();
    });
  };
  bindInt(FAlpha, &QSlider::valueChanged, &TTextSettings::FontAlpha);
  bindInt(FShadowAlpha, &QSlider::valueChanged, &TTextSettings::ShadowAlpha);
  bindInt(FBlur, &QSlider::valueChanged, &TTextSettings::ShadowBlur);
  bindInt(FOffX, &QSpinBox::valueChanged, &TTextSettings::OffX);
  bindInt(FOffY, &QSpinBox::valueChanged, &TTextSettings::OffY);
  bindInt(FShadowOffX, &QSpinBox::valueChanged, &TTextSettings::ShadowOffX);
  bindInt(FShadowOffY, &QSpinBox::valueChanged, &TTextSettings::ShadowOffY);
  connect(FHorz, &QButtonGroup::buttonToggled, this, [this](QAbstractButton* button, bool on) {
    // buttonToggled also fires for the button that loses its check; only the newly checked button
    // writes the alignment.
    if (!on) return;
    using H = TTextAlign::THorz;
    // Any button other than Left and Center maps to Right.
    FSettings.Align.Horz = button == FLeft ? H::Left : button == FCenter ? H::Center : H::Right;
    Changed();
  });
  connect(FVert, &QButtonGroup::buttonToggled, this, [this](QAbstractButton* button, bool on) {
    if (!on) return;
    // Any button other than Top maps to Bottom.
    FSettings.Align.Vert = button == FTop ? TTextAlign::TVert::Top : TTextAlign::TVert::Bottom;
    Changed();
  });
  connect(FShadow, &QCheckBox::toggled, this, [this](bool on) {
    FSettings.Shadow = on;
    Changed();
  });
  connect(FSmooth, &QCheckBox::toggled, this, [this](bool on) {
    FSettings.Smooth = on;
    Changed();
  });
  connect(FFontColor, &ColorSwatch::ColorPicked, this, [this](quint32 color) {
    FSettings.FontColor = color;
    Changed();
  });
  connect(FShadowColor, &ColorSwatch::ColorPicked, this, [this](quint32 color) {
    FSettings.ShadowColor = color;
    Changed();
  });
}

void TextOptionsWindow::Changed() {
  // While ShowSettings fills the controls, the handlers still write FSettings, but this check
  // keeps them from starting the timer.
  if (FLoading) return;
  // Calling start() on a running timer restarts it from the full interval.
  FTimer->start();
}

void TextOptionsWindow::FillFonts(const QString& chosen) {
  // Clearing and refilling the combo fires currentIndexChanged, which overwrites
  // FSettings.FontName; ShowSettings restores the record afterwards.
  FFont->clear();
  const QStringList families = QFontDatabase::families();
  FFont->addItems(families);
  // MatchFixedString ignores case, so a stored "arial" selects a listed "Arial".
  int index = FFont->findText(chosen, Qt::MatchFixedString);
  if (index < 0) {
    // A font the list does not hold stays chosen (the caption falls back to a similar
    // face); the list shows it first, marked when the system has no such font at all.
    FFont->insertItem(0, chosen);
    index = 0;
    // Only a name the font database does not list reaches the renderer, since that name may still
    // be an alias the renderer resolves.
    if (!IsInstalled(chosen)) {
      FFont->setItemIcon(0, style()->standardIcon(QStyle::SP_MessageBoxWarning));
      // kMissingRole flags the entry as missing, while the warning icon and the italic font show
      // this in the list.
      FFont->setItemData(0, true, kMissingRole);
      QFont italic = FFont->font();
      italic.setItalic(true);
      FFont->setItemData(0, italic, Qt::FontRole);
    }
  }
  FFont->setCurrentIndex(index);
  // The stored spelling is kept, whatever the case of the listed family.
  FFont->setItemText(index, chosen);
}

void TextOptionsWindow::ShowSettings() {
  // This is a copy, because each setter below fires a handler that overwrites part of FSettings
  // with an intermediate value, such as FillFonts' clear.
  const TTextSettings s = FSettings;
  FLoading = true;
  FMemo->setPlainText(QString::fromStdString(s.Text));
  FillFonts(QString::fromStdString(s.FontName));
  const int sizeIndex = FSize->findText(QString::number(s.FontSize));
  // A size that is not listed, such as 80 (the items stop at 72), selects index 11, the item "12".
  FSize->setCurrentIndex(sizeIndex >= 0 ? sizeIndex : kFallbackSize - 1);
  FBold->setChecked(s.FontStyle.Bold);
  FItalic->setChecked(s.FontStyle.Italic);
  FUnder->setChecked(s.FontStyle.Underline);
  FFontColor->SetColor(s.FontColor);
  FAlpha->setValue(s.FontAlpha);
  using H = TTextAlign::THorz;
  (s.Align.Horz == H::Left     ? FLeft
   : s.Align.Horz == H::Center ? FCenter
                               : FRight)
      ->setChecked(true);
  (s.Align.Vert == TTextAlign::TVert::Top ? FTop : FBottom)->setChecked(true);
  FOffX->setValue(s.OffX);
  FOffY->setValue(s.OffY);
  FShadow->setChecked(s.Shadow);
  FShadowColor->SetColor(s.ShadowColor);
  FShadowAlpha->setValue(s.ShadowAlpha);
  FShadowOffX->setValue(s.ShadowOffX);
  FShadowOffY->setValue(s.ShadowOffY);
  FBlur->setValue(s.ShadowBlur);
  FSmooth->setChecked(s.Smooth);
  // This undoes the writes the handlers made while the controls were being filled.
  FSettings = s;
  // The caption's text is the memo's (line breaks as the memo keeps them); the size is the
  // one the list shows.
  FSettings.Text = FMemo->toPlainText().toStdString();
  // The size follows the selected item, so a stored 80 becomes 12 here.
  FSettings.FontSize = FSize->currentText().toInt();
  // FLoading is cleared only at the end, so none of the handlers' writes above started the timer.
  FLoading = false;
}

void TextOptionsWindow::keyPressEvent(QKeyEvent* event) {
  // Escape closes (hides) the window wherever the focus is, the memo included; Enter belongs
  // to the memo and the buttons, never to a default button.
  if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
    // close() hides the dialog, where QDialog's own handling of Escape would call reject().
    close();
    return;
  }
  if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) return;
  // Escape with a modifier, and every other key, gets QDialog's handling.
  QDialog::keyPressEvent(event);
}

// The window's geometry is applied from, and stored to, the TWindowPlace record passed in at
// construction.
void TextOptionsWindow::ApplyPlace() { ApplyWindowPlace(this, FPlace); }

void TextOptionsWindow::StorePlace() { StoreWindowPlace(this, FPlace); }

}  // namespace quillfen::ui
