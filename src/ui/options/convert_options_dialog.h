// The conversion options dialog (frmConvertOpt), shown by "Convert All..." before every run:
// where the converted files go, how they are named (with a live example of the first listed
// file's name), and whether they keep their source's date. Loads the options from the active
// settings file when made and stores them when destroyed, whether the user started the run
// or cancelled.
#pragma once

#include <QDialog>
#include <memory>
#include <string>

#include "naming/convert_options.h"

class QButtonGroup;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QToolButton;

namespace quillfen {
class TfrmRessource;
class TMultilanguageSync;
}  // namespace quillfen

namespace quillfen::ui {

class ElidedLabel;
class WidgetLanguage;

class ConvertOptionsDialog : public QDialog {
  Q_OBJECT
 public:
  /// `store` names the active settings file, the program folder and the message texts; it
  /// outlives the dialog. `firstFile` is the first listed file (empty: no example).
  ConvertOptionsDialog(const TfrmRessource& store, std::string firstFile, TMultilanguageSync* sync,
                       QWidget* parent);
  /// Stores the options in the settings file active now; an error goes to a message box.
  ~ConvertOptionsDialog() override;

  /// The options as the controls show them.
  TConvertSettings Settings() const;
  /// The naming object for the run: the options with the counter at "Start counting at:".
  TConvertOptions Options() const;
  /// The example target of the first listed file, as shown (empty without a file).
  QString ExampleName() const;

  /// Stores the options now. Throws Error naming the file when it cannot be written.
  void Save() const;

 private:
  void BuildControls();
  void BuildLayout();
  void Connect();
  void Load();
  void ChooseFolder();
  void UpdateExample();

  const TfrmRessource& FStore;
  std::string FFirstFile;
  bool FLoading = false;
  QLabel* FDestHeading;
  QRadioButton* FDirSource;
  QRadioButton* FDirFixed;
  QButtonGroup* FDirs;
  QLineEdit* FDestDir;
  QToolButton* FChooseDir;
  QLabel* FNameHeading;
  QRadioButton* FNamePrefix;
  QLineEdit* FPrefix;
  QLabel* FPlaceholder;
  QLineEdit* FSuffix;
  QRadioButton* FNameCounter;
  QButtonGroup* FNames;
  QLabel* FPatternLabel;
  QLineEdit* FPattern;
  QLabel* FCountLabel;
  QSpinBox* FCountStart;
  ElidedLabel* FExample;
  QLabel* FOptionsHeading;
  QCheckBox* FKeepDate;
  QPushButton* FStart;
  QPushButton* FCancel;
  std::unique_ptr<WidgetLanguage> FLng;
};

}  // namespace quillfen::ui
