// The setting browser (frmSettingBrowser) on the main window's "Settings" tab: the settings
// files of the program folder, the active one selected. Selecting another file writes the
// current settings into the file being left, then makes the other active and reads it;
// "add current setting..." copies the active file under a new name and makes the copy active.
#pragma once

#include <QWidget>
#include <functional>
#include <memory>

class QToolButton;
class QTreeWidget;

namespace quillfen {
class TfrmRessource;
class TMultilanguageSync;
}  // namespace quillfen

namespace quillfen::ui {

class WidgetLanguage;

class SettingBrowser : public QWidget {
  Q_OBJECT
 public:
  /// `store` (which names the active file) outlives the browser.
  SettingBrowser(TfrmRessource& store, TMultilanguageSync* sync, QWidget* parent = nullptr);
  ~SettingBrowser() override;

  /// Fills `page` (a tab page with a layout) with the browser.
  void DockInto(QWidget* page);

  /// Lists the settings files of the active file's folder and selects the active one,
  /// without running a callback.
  void FillSettingsList();
  /// "add current setting...": asks for a name and makes a copy of the active file the
  /// active one, with the current settings written into it.
  void AddCurrentSetting();

  /// Write every setting of the windows into the file active at the moment of the call.
  /// Throws Error when the file cannot be written. Unset: skipped.
  std::function<void()> OnSaveSettings;
  /// Read every setting of the windows from the active file and show the preview anew.
  std::function<void()> OnLoadSettings;

  QTreeWidget* List() const { return FList; }

 private:
  void RowSelected();
  bool SaveCurrent();

  TfrmRessource& FStore;
  bool FListing = true;
  QToolButton* FAdd;
  QTreeWidget* FList;
  std::unique_ptr<WidgetLanguage> FLng;
};

}  // namespace quillfen::ui
