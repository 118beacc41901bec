/*
 * Builds the frame options window, which writes each control change straight into the main
 * window's TFrameSettings record. After each write, Changed() restarts a single-shot timer. The
 * timer's timeout, or "Update Preview", emits RedrawRequested, so a burst of edits yields one
 * redraw. The inside-picture checkbox skips the timer and emits InsideChanged directly.
 * ShowSettings pushes the record into the controls with FLoading set, so no redraw starts; it then
 * restores the record and takes the widths back from the edits. ApplyPlace and StorePlace move the
 * window place between the window and the record's FormPos.
 */
#include "ui/options/frame_options_window.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QTimer>
#include <QVBoxLayout>
#include <array>

#include "i18n/window_scripts.h"
#include "ui/language/widget_language.h"
#include "ui/options/option_controls.h"
#include "ui/widgets/color_swatch.h"
#include "ui/widgets/decimal_edit.h"
#include "ui/widgets/mnemonics.h"
#include "ui/widgets/window_place.h"

namespace quillfen::ui {
namespace {

// Restarted on every change, so dragging a slider redraws once, 500 ms after the last movement.
constexpr int kRedrawDelayMs = 500;
// Decimal places shown by every width and distance edit.
constexpr int kDecimals = 2;

// The object names, in side order top, left, right, bottom. This order must match BigWidths,
// SmallWidths and kSideNames.
constexpr const char* kBigEdits[4] = {"dfTopBig", "dfLeftBig", "dfRightBig", "dfBottomBig"};
constexpr const char* kBigLabels[4] = {"labTopBig", "labLeftBig", "labRightBig", "labBottomBig"};
constexpr const char* kSmallEdits[4] = {"dfTopSmall", "dfLeftSmall", "dfRightSmall",
                                        "dfBottomSmall"};
constexpr const char* kSmallLabels[4] = {"labTopSm", "labLeftSm", "labRightSm", "labBottomSm"};
constexpr const char* kSideNames[4] = {"Top", "Left", "Right", "Bottom"};

/// The four widths of a band in the order of the edits: top, left, right, bottom.
std::array<double*, 4> BigWidths(TFrameSettings& s) {
  // Pointers into `s`, valid only while `s` lives. Index i pairs with edit i.
  return {&s.BigTop, &s.BigLeft, &s.BigRight, &s.BigBottom};
}
std::array<double*, 4> SmallWidths(TFrameSettings& s) {
  return {&s.SmallTop, &s.SmallLeft, &s.SmallRight, &s.SmallBottom};
}

/// Four labelled edits in one row: "Top [ ] Left [ ] Right [ ] Bottom [ ]".
QGridLayout* SidesRow(QLabel* const (&labels)[4], DecimalEdit* const (&edits)[4]) {
  // Labels go in columns 0, 2, 4 and 6 and edits in 1, 3, 5 and 7. Only the edit columns stretch.
  auto* grid = new QGridLayout;
  for (int i = 0; i < 4; ++i) {
    grid->addWidget(labels[i], 0, 2 * i);
    grid->addWidget(edits[i], 0, 2 * i + 1);
    grid->setColumnStretch(2 * i + 1, 1);
  }
  return grid;
}

}  // namespace

// The timer exists before Connect wires it. ShowSettings runs after Connect, so the record's
// values pass through the real handlers while FLoading holds back the redraw.
FrameOptionsWindow::FrameOptionsWindow(TFrameSettings& settings, TMultilanguageSync* sync,
                                       QWidget* parent)
    : QDialog(parent), FSettings(settings) {
  setObjectName(QStringLiteral("frmFrameOpt"));
  setWindowTitle(QStringLiteral("Frame Options"));
  setModal(false);
  setSizeGripEnabled(true);
  FTimer = new QTimer(this);
  FTimer->setObjectName(QStringLiteral("Timer1"));
  FTimer->setSingleShot(true);
  // PreciseTimer keeps the 500 ms delay at millisecond accuracy.
  FTimer->setTimerType(Qt::PreciseTimer);
  FTimer->setInterval(kRedrawDelayMs);
  BuildControls();
  BuildLayout();
  Connect();
  resize(497, 410);
  ShowSettings();
  FLng = std::make_unique<WidgetLanguage>(this, sync, FrameOptionsScript());
  FLng->Script().OnTranslate = [this](TMultilanguage&) {
    // One "Transparency" entry serves both bands.
    FTransSmallLabel->setText(PlainCaption(FTransBigLabel));
    AssignMnemonics(this);
  };
  FLng->Start();
}

// Defined here, where WidgetLanguage is a complete type, as unique_ptr's deleter requires.
FrameOptionsWindow::~FrameOptionsWindow() = default;

void FrameOptionsWindow::BuildControls() {
  // Created in the order Tab visits them.
  FInside = Named<QCheckBox>("cbFrameInside", QStringLiteral("Frame inside picture (crop)"));
  FBlur = Named<QCheckBox>("cbBlur", QStringLiteral("Blur Background"));
  // The radius slider runs from 0 to kMaxFrameBlur. The transparency sliders below run from 0 to
  // 255.
  FBlurRadius = NamedSlider("gaugeBlurRadius", 0, kMaxFrameBlur);
  FBigFrame = Named<QCheckBox>("cbBigFrame", QStringLiteral("Big frame"));
  FTransBig = NamedSlider("gaugeTransBig", 0, 255);
  FTransBigLabel = NamedLabel("labTrans", "Transparency", FTransBig);
  FBigColor = Named<ColorSwatch>("imgBigColor");
  FBigColorLabel = NamedLabel("labColBig", "Color", FBigColor);
  for (int i = 0; i < 4; ++i) {
    // kDecimals is passed to the DecimalEdit constructor.
    FBigEdits[i] = Named<DecimalEdit>(kBigEdits[i], kDecimals);
    FBigLabels[i] = NamedLabel(kBigLabels[i], kSideNames[i], FBigEdits[i]);
  }
  FSmallFrame = Named<QCheckBox>("cbSmallFrame", QStringLiteral("Small frame (inside Big frame)"));
  FTransSmall = NamedSlider("GaugeTransSmall", 0, 255);
  FTransSmallLabel = NamedLabel("labTransSm", "Transparency", FTransSmall);
  FSmallColor = Named<ColorSwatch>("imgSmallColor");
  FSmallColorLabel = NamedLabel("labColorSm", "Color", FSmallColor);
  FDistance = Named<DecimalEdit>("dfDistSmall", kDecimals);
  FDistanceLabel = NamedLabel("labDistSm", "Distance", FDistance);
  for (int i = 0; i < 4; ++i) {
    FSmallEdits[i] = Named<DecimalEdit>(kSmallEdits[i], kDecimals);
    FSmallLabels[i] = NamedLabel(kSmallLabels[i], kSideNames[i], FSmallEdits[i]);
  }
  FPixel = Named<QRadioButton>("rbPixel", QStringLiteral("in Pixel"));
  FPercent = Named<QRadioButton>("rbPercent", QStringLiteral("in Percent (%)"));
  FUnits = new QButtonGroup(this);
  FUnits->addButton(FPixel);
  FUnits->addButton(FPercent);
  // NamedButton turns autoDefault off, so Enter presses neither button.
  FUpdate = NamedButton("pbUpdatePreview", "Update Preview");
  FClose = NamedButton("pbClose", "Close");
}

// The window is a vertical stack: blur row, big-frame box, small-frame box, unit choice, a
// stretch, then the buttons.
void FrameOptionsWindow::BuildLayout() {
  auto* top = new QGridLayout;
  top->addWidget(FInside, 0, 0, 1, 2);
  top->addWidget(FBlur, 1, 0);
  top->addLayout(WithValue(FBlurRadius), 1, 1);
  top->setColumnStretch(1, 1);

  auto* big = new QGroupBox;
  big->setObjectName(QStringLiteral("gbBig"));
  auto* bigLayout = new QGridLayout(big);
  bigLayout->addWidget(FBigFrame, 0, 0, 1, 4);
  bigLayout->addWidget(FTransBigLabel, 1, 0);
  bigLayout->addLayout(WithValue(FTransBig), 1, 1);
  bigLayout->addWidget(FBigColorLabel, 1, 2);
  bigLayout->addWidget(FBigColor, 1, 3);
  bigLayout->addLayout(SidesRow(FBigLabels, FBigEdits), 2, 0, 1, 4);
  bigLayout->setColumnStretch(1, 1);

  auto* small = new QGroupBox;
  small->setObjectName(QStringLiteral("gbSmall"));
  auto* smallLayout = new QGridLayout(small);
  smallLayout->addWidget(FSmallFrame, 0, 0, 1, 4);
  smallLayout->addWidget(FTransSmallLabel, 1, 0);
  smallLayout->addLayout(WithValue(FTransSmall), 1, 1);
  smallLayout->addWidget(FSmallColorLabel, 1, 2);
  smallLayout->addWidget(FSmallColor, 1, 3);
  auto* distance = new QHBoxLayout;
  distance->addWidget(FDistanceLabel);
  distance->addWidget(FDistance);
  distance->addStretch(1);
  smallLayout->addLayout(distance, 2, 0, 1, 4);
  smallLayout->addLayout(SidesRow(FSmallLabels, FSmallEdits), 3, 0, 1, 4);
  smallLayout->setColumnStretch(1, 1);

  auto* units = new QHBoxLayout;
  units->addWidget(FPixel);
  units->addWidget(FPercent);
  units->addStretch(1);

  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(FUpdate);
  buttons->addWidget(FClose);

  auto* layout = new QVBoxLayout(this);
  layout->addLayout(top);
  layout->addWidget(big);
  layout->addWidget(small);
  layout->addLayout(units);
  layout->addStretch(1);
  layout->addLayout(buttons);
}

void FrameOptionsWindow::Connect() {
  connect(FTimer, &QTimer::timeout, this, &FrameOptionsWindow::RedrawRequested);
  // Stopping the pending timer keeps the same change from being redrawn again when the timer would
  // have run out.
  connect(FUpdate, &QPushButton::clicked, this, [this] {
    FTimer->stop();
    emit RedrawRequested();
  });
  connect(FClose, &QPushButton::clicked, this, &QDialog::close);
  // The field is written even while loading, but the full-render request is sent only for user
  // clicks. The timer is never started here.
  connect(FInside, &QCheckBox::toggled, this, [this](bool on) {
    FSettings.Inside = on;
    if (!FLoading) emit InsideChanged();
  });
  // A pointer-to-member lets one helper bind each checkbox to its own bool field.
  auto bindCheck = [this](QCheckBox* box, bool TFrameSettings::*field) {
    connect(box, &QCheckBox::toggled, this, [this, field](bool on) {
      FSettings.*field = on;
      Changed();
    });
  };
  bindCheck(FBlur, &TFrameSettings::Blur);
  bindCheck(FBigFrame, &TFrameSettings::BigFrame);
  bindCheck(FSmallFrame, &TFrameSettings::SmallFrame);
  auto bindSlider = [this](QSlider* slider, int TFrameSettings::*field) {
    connect(slider, &QSlider::valueChanged, this, [this, field](int value) {
      FSettings.*field = value;
      Changed();
    });
  };
  bindSlider(FBlurRadius, &TFrameSettings::BlurValue);
  bindSlider(FTransBig, &TFrameSettings::TransValue);
  bindSlider(FTransSmall, &TFrameSettings::TransValueSmall);
  // `fieldOf` maps the record to the field's address. It is called on each edit, so it always
  // writes into FSettings itself.
  auto bindEdit = [this](DecimalEdit* edit, auto fieldOf) {
    connect(edit, &DecimalEdit::ValueEdited, this, [this, fieldOf](double value) {
      *fieldOf(FSettings) = value;
      Changed();
    });
  };
  for (int i = 0; i < 4; ++i) {
    // `i` is captured by value, so each edit writes its own side.
    bindEdit(FBigEdits[i], [i](TFrameSettings& s) { return BigWidths(s)[i]; });
    bindEdit(FSmallEdits[i], [i](TFrameSettings& s) { return SmallWidths(s)[i]; });
  }
  bindEdit(FDistance, [](TFrameSettings& s) { return &s.SmallDistance; });
  // A switch toggles both radios. Only the one turning on sets the unit, but Changed runs for
  // both, which merely restarts the timer.
  connect(FPixel, &QRadioButton::toggled, this, [this](bool on) {
    if (on) FSettings.SetInPixel(true);
    Changed();
  });
  connect(FPercent, &QRadioButton::toggled, this, [this](bool on) {
    if (on) FSettings.SetInPercent(true);
    Changed();
  });
  connect(FBigColor, &ColorSwatch::ColorPicked, this, [this](quint32 color) {
    FSettings.BigColor = color;
    Changed();
  });
  connect(FSmallColor, &ColorSwatch::ColorPicked, this, [this](quint32 color) {
    FSettings.SmallColor = color;
    Changed();
  });
}

// Every control handler ends here. During ShowSettings nothing is scheduled.
void FrameOptionsWindow::Changed() {
  if (FLoading) return;
  FTimer->start();
}

// The snapshot `s` is taken first because each setter fires a handler that writes back into
// FSettings while the controls are being filled.
void FrameOptionsWindow::ShowSettings() {
  // The controls take the record's values; their change handlers write the same values back.
  const TFrameSettings s = FSettings;
  FLoading = true;
  FInside->setChecked(s.Inside);
  FBlur->setChecked(s.Blur);
  FBlurRadius->setValue(s.BlurValue);
  FBigFrame->setChecked(s.BigFrame);
  FTransBig->setValue(s.TransValue);
  FBigColor->SetColor(s.BigColor);
  FSmallFrame->setChecked(s.SmallFrame);
  FTransSmall->setValue(s.TransValueSmall);
  FSmallColor->SetColor(s.SmallColor);
  FDistance->SetValue(s.SmallDistance);
  // BigWidths needs a non-const record, so the widths are read from a mutable copy of the
  // snapshot.
  TFrameSettings copy = s;
  for (int i = 0; i < 4; ++i) {
    FBigEdits[i]->SetValue(*BigWidths(copy)[i]);
    FSmallEdits[i]->SetValue(*SmallWidths(copy)[i]);
  }
  SetPair(FUnits, FPixel, s.InPixel, FPercent, s.InPercent);
  // Restores the snapshot, undoing anything the handlers, including the unit setters, changed
  // along the way.
  FSettings = s;
  // The value in force is the one the edits show.
  for (int i = 0; i < 4; ++i) {
    *BigWidths(FSettings)[i] = FBigEdits[i]->Value();
    *SmallWidths(FSettings)[i] = FSmallEdits[i]->Value();
  }
  // The distance, like the widths, takes the value its edit holds at kDecimals places.
  FSettings.SmallDistance = FDistance->Value();
  FLoading = false;
}

void FrameOptionsWindow::ApplyPlace() { ApplyWindowPlace(this, FSettings.FormPos); }

void FrameOptionsWindow::StorePlace() { StoreWindowPlace(this, FSettings.FormPos); }

}  // namespace quillfen::ui
