/*
 * Builds the conversion options dialog: controls first, then the layout, then the signal wiring,
 * then the stored options, and the language script last. Settings() reads straight from the
 * controls, so the naming object, the saved options and the example name all follow what the
 * controls show at that moment. While Load fills the controls, FLoading stops their change
 * handlers from checking the fixed-folder radio or recomputing the example. Load then refreshes
 * the example once at the end. The destructor writes the options back whether the dialog was
 * accepted or rejected.
 */
#include "ui/options/convert_options_dialog.h"

#include <QDir>
#include <QFileDialog>
#include <QGridLayout>
#include <QLineEdit>
#include <QSpinBox>
#include <QToolButton>
#include <QVBoxLayout>
#include <climits>
#include <exception>

#include "i18n/window_scripts.h"
#include "naming/target_name.h"
#include "settings/settings_store.h"
#include "ui/language/widget_language.h"
#include "ui/main/message_boxes.h"
#include "ui/options/option_controls.h"
#include "ui/widgets/elided_label.h"
#include "ui/widgets/mnemonics.h"

namespace quillfen::ui {
namespace {

// A bold label used as a section title; `name` becomes its objectName.
QLabel* Heading(const char* name, const char* text) {
  QLabel* label = NamedLabel(name, text);
  QFont font = label->font();
  font.setBold(true);
  label->setFont(font);
  return label;
}

QString Q(const std::string& text) { return QString::fromStdString(text); }

}  // namespace

// Connect runs before Load, so the signals that Load's setters fire reach handlers that see
// FLoading and do nothing. The OnTranslate hook is set before Start, so it is already in place
// when Start runs.
ConvertOptionsDialog::ConvertOptionsDialog(const TfrmRessource& store, std::string firstFile,
                                           TMultilanguageSync* sync, QWidget* parent)
    : QDialog(parent), FStore(store), FFirstFile(std::move(firstFile)) {
  setObjectName(QStringLiteral("frmConvertOpt"));
  setWindowTitle(QStringLiteral("Convert Settings"));
  BuildControls();
  BuildLayout();
  Connect();
  Load();
  FLng = std::make_unique<WidgetLanguage>(this, sync, ConvertOptionsScript());
  FLng->Script().OnTranslate = [this](TMultilanguage&) { AssignMnemonics(this); };
  FLng->Start();
}

// Save can throw, and an exception leaving a destructor would end the program, so it is caught
// here. The error is shown only when a parent widget exists; otherwise it is dropped.
ConvertOptionsDialog::~ConvertOptionsDialog() {
  try {
    Save();
  } catch (const std::exception& e) {
    if (parentWidget()) ShowErrorBox(parentWidget(), Q(e.what()));
  }
}

void ConvertOptionsDialog::BuildControls() {
  // Created in the order Tab visits them.
  FDestHeading = Heading("labDest", "Destination");
  FDirSource = Named<QRadioButton>("rbDirSource", QStringLiteral("Same Directory as Sourcefile"));
  FDirFixed = Named<QRadioButton>("rbDirFixed", QStringLiteral("Use this Directory:"));
  FDestDir = Named<QLineEdit>("dfDestDir");
  FChooseDir = Named<QToolButton>("pbDestDir");
  FChooseDir->setText(QStringLiteral("..."));
  // StrongFocus lets the button take focus by Tab as well as by click.
  FChooseDir->setFocusPolicy(Qt::StrongFocus);
  // Two separate exclusive groups, so the folder choice and the naming choice each keep their own
  // checked radio.
  FDirs = new QButtonGroup(this);
  FDirs->addButton(FDirSource);
  FDirs->addButton(FDirFixed);
  FNameHeading = Heading("labFilename", "Filename");
  FNamePrefix =
      Named<QRadioButton>("rbNamePrefix", QStringLiteral("Original Name with prefix / suffix:"));
  FPrefix = Named<QLineEdit>("dfPrefix");
  FPlaceholder = NamedLabel("labFilenamePlaceholder", "[Filename]");
  FSuffix = Named<QLineEdit>("dfSuffix");
  FNameCounter =
      Named<QRadioButton>("rbNameCounter", QStringLiteral("Rename files using counter:"));
  FNames = new QButtonGroup(this);
  FNames->addButton(FNamePrefix);
  FNames->addButton(FNameCounter);
  FPattern = Named<QLineEdit>("dfNewName");
  FPatternLabel = NamedLabel("labNameNumber", "Name (# for numbers):", FPattern);
  FCountStart = Named<QSpinBox>("dfCountStart");
  // The full int range keeps QSpinBox from clamping a stored start value, so Load shows any value
  // the settings file holds.
  FCountStart->setRange(INT_MIN, INT_MAX);
  FCountStart->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  FCountLabel = NamedLabel("labStartCounter", "Start counting at:", FCountStart);
  FExample = Named<ElidedLabel>("labExample");
  FOptionsHeading = Heading("labOptions", "Options");
  FKeepDate = Named<QCheckBox>("cbUseOrigFiledate", QStringLiteral("Keep file date"));
  // Start is the default button. The other buttons come from NamedButton with autoDefault off, so
  // Enter starts the conversion.
  FStart = Named<QPushButton>("pbStart", QStringLiteral("Start Conversion"));
  FStart->setDefault(true);
  FCancel = NamedButton("pbCancel", "Cancel");
}

// Builds a four-column grid, with `row` advanced after each filled row. The rows are: heading 0,
// same-folder 1, fixed folder with edit 2, gap 3, filename heading 4, prefix/suffix 5, counter
// radio 6, pattern and start 7, arrow with example 8, gap 9, options heading 10, keep date 11.
void ConvertOptionsDialog::BuildLayout() {
  auto* grid = new QGridLayout;
  int row = 0;
  grid->addWidget(FDestHeading, row++, 0, 1, 4);
  grid->addWidget(FDirSource, row++, 0, 1, 4);
  grid->addWidget(FDirFixed, row, 0);
  auto* folder = new QHBoxLayout;
  folder->addWidget(FDestDir, 1);
  folder->addWidget(FChooseDir);
  grid->addLayout(folder, row++, 1, 1, 3);
  // An empty row kept at least 8 pixels high separates the sections.
  grid->setRowMinimumHeight(row++, 8);
  grid->addWidget(FNameHeading, row++, 0, 1, 4);
  grid->addWidget(FNamePrefix, row, 0);
  auto* names = new QHBoxLayout;
  names->addWidget(FPrefix, 1);
  names->addWidget(FPlaceholder);
  names->addWidget(FSuffix, 1);
  grid->addLayout(names, row++, 1, 1, 3);
  grid->addWidget(FNameCounter, row++, 0, 1, 4);
  auto* counter = new QHBoxLayout;
  counter->addSpacing(24);
  counter->addWidget(FPatternLabel);
  // Wide enough for a typical pattern with five # in the edit's current font.
  FPattern->setMinimumWidth(
      FPattern->fontMetrics().horizontalAdvance(QStringLiteral("Compressed_#####")));
  counter->addWidget(FPattern, 3);
  counter->addSpacing(8);
  counter->addWidget(FCountLabel);
  counter->addWidget(FCountStart, 1);
  grid->addLayout(counter, row++, 0, 1, 4);
  auto* arrow = new QLabel(QStringLiteral("\u2192"));
  arrow->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  grid->addWidget(arrow, row, 0);
  grid->addWidget(FExample, row++, 1, 1, 3);
  grid->setRowMinimumHeight(row++, 8);
  grid->addWidget(FOptionsHeading, row++, 0, 1, 4);
  grid->addWidget(FKeepDate, row++, 0, 1, 4);
  // Column 0 holds the radio captions and does not stretch. Columns 1 and 3 take extra width in
  // the ratio 2:1.
  grid->setColumnStretch(1, 2);
  grid->setColumnStretch(3, 1);

  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(FStart);
  buttons->addWidget(FCancel);

  auto* layout = new QVBoxLayout(this);
  layout->addLayout(grid);
  layout->addStretch(1);
  layout->addLayout(buttons);
  resize(536, 305);
}

void ConvertOptionsDialog::Connect() {
  connect(FStart, &QPushButton::clicked, this, &QDialog::accept);
  connect(FCancel, &QPushButton::clicked, this, &QDialog::reject);
  connect(FChooseDir, &QToolButton::clicked, this, &ConvertOptionsDialog::ChooseFolder);
  // Without the FLoading check, Load's setText would check "Use this Directory" and override the
  // stored folder choice.
  connect(FDestDir, &QLineEdit::textChanged, this, [this] {
    // A folder typed or chosen is the folder the user wants to write into.
    if (!FLoading) FDirFixed->setChecked(true);
  });
  // buttonToggled fires for both buttons of a pair on one switch, so the example may be computed
  // twice. The result is the same each time.
  for (QLineEdit* edit : {FDestDir, FPrefix, FSuffix, FPattern})
    connect(edit, &QLineEdit::textChanged, this, &ConvertOptionsDialog::UpdateExample);
  connect(FDirs, &QButtonGroup::buttonToggled, this, &ConvertOptionsDialog::UpdateExample);
  connect(FNames, &QButtonGroup::buttonToggled, this, &ConvertOptionsDialog::UpdateExample);
  connect(FCountStart, &QSpinBox::valueChanged, this, &ConvertOptionsDialog::UpdateExample);
}

// TIniFile is built on the file the store names as active at this moment.
void ConvertOptionsDialog::Load() {
  FLoading = true;
  const TConvertSettings s = LoadConvertSettings(TIniFile(FStore.GetIniFileName()));
  // SetPair takes both stored flags. When both are set the second wins, and when both are clear
  // neither radio is checked.
  SetPair(FDirs, FDirSource, s.DirSource, FDirFixed, s.DirFixed);
  FDestDir->setText(Q(s.DestDir));
  SetPair(FNames, FNamePrefix, s.NamePrefix, FNameCounter, s.NameCounter);
  FPrefix->setText(Q(s.Prefix));
  FSuffix->setText(Q(s.Suffix));
  FPattern->setText(Q(s.NumberName));
  FCountStart->setValue(s.StartCounting);
  FKeepDate->setChecked(s.KeepFileDate);
  FLoading = false;
  // The example is computed once, after every field holds its stored value.
  UpdateExample();
}

// Both radio flags are read separately. With neither radio checked, both come back false.
TConvertSettings ConvertOptionsDialog::Settings() const {
  TConvertSettings s;
  s.DirSource = FDirSource->isChecked();
  s.DirFixed = FDirFixed->isChecked();
  s.DestDir = FDestDir->text().toStdString();
  s.NamePrefix = FNamePrefix->isChecked();
  s.Prefix = FPrefix->text().toStdString();
  s.Suffix = FSuffix->text().toStdString();
  s.NameCounter = FNameCounter->isChecked();
  s.NumberName = FPattern->text().toStdString();
  s.StartCounting = FCountStart->value();
  s.KeepFileDate = FKeepDate->isChecked();
  return s;
}

// The counter is set on the options object explicitly, to the "Start counting at" value, beyond
// what the settings carry.
TConvertOptions ConvertOptionsDialog::Options() const {
  TConvertOptions options(Settings());
  options.SetCounter(FCountStart->value());
  return options;
}

// Writes to whatever file is active when called. Write errors propagate to the caller; the
// destructor catches them.
void ConvertOptionsDialog::Save() const {
  TIniFile ini(FStore.GetIniFileName());
  SaveConvertSettings(ini, Settings());
}

QString ConvertOptionsDialog::ExampleName() const { return FExample->FullText(); }

// With no first file the example is cleared. Otherwise the target name is built from the current
// controls and the counter start.
void ConvertOptionsDialog::UpdateExample() {
  if (FLoading) return;
  FExample->SetFullText(FFirstFile.empty()
                            ? QString()
                            : Q(BuildTargetFileName(Settings(), FFirstFile, FCountStart->value())));
}

// The start folder is the typed text up to and including its last '/'. For example,
// "/home/pics/out" gives "/home/pics/", while "out" gives lastIndexOf -1, so left(0) is empty and
// the program folder is used.
void ConvertOptionsDialog::ChooseFolder() {
  const QString typed = FDestDir->text();
  QString start = typed.left(typed.lastIndexOf(QLatin1Char('/')) + 1);
  if (start.isEmpty()) start = Q(FStore.ProgramFolder());
  // A folder that does not exist is cleared, so the file dialog picks its own start.
  if (!QDir(start).exists()) start.clear();
  const QString chosen = QFileDialog::getExistingDirectory(
      this, Q(FStore.Messages().Text(TMessage::Str7)), start, QFileDialog::ShowDirsOnly);
  // Cancelling returns an empty string and leaves the edit unchanged.
  if (chosen.isEmpty()) return;
  FDirFixed->setFocus();
  // setText fires textChanged. With FLoading clear, that checks "Use this Directory" and refreshes
  // the example.
  FDestDir->setText(QDir::toNativeSeparators(chosen));
}

}  // namespace quillfen::ui
