// The main window (Form1): creates the workflows' widgets and controllers and wires them
// together. Start-up loads the settings and the language, shut-down saves them; the preview,
// the list, the batch run and the language each have a class of their own.
#pragma once

#include <QMainWindow>
#include <memory>
#include <string>
#include <vector>

#include "engine/all_settings.h"
#include "i18n/multilanguage.h"
#include "naming/convert_options.h"
#include "settings/settings_store.h"

class QAction;
class QTabWidget;
class QToolButton;

namespace quillfen {
class TLanguageSwitch;
class TWindowLanguage;
}  // namespace quillfen

namespace quillfen::ui {

class BatchController;
class DecorationPreview;
class FrameOptionsWindow;
class TextOptionsWindow;
class FileListModel;
class FileListView;
class ImageView;
class PreviewController;
class QtTranslations;
class RecipePanel;
class SettingBrowser;
class ResultBar;
class WidgetLanguage;
class WrittenPicture;
class ZoomBar;
struct TRunEnd;

class MainWindow : public QMainWindow {
  Q_OBJECT
 public:
  /// `args`: the command line without the program's own path (files and "/Name=value"
  /// switches). `programFolder`: where the settings files live.
  MainWindow(const std::vector<std::string>& args, const std::string& programFolder,
             QWidget* parent = nullptr);
  ~MainWindow() override;

  /// The recipe as the window shows it, with the fixed quality and the codec switch.
  TRenderSettings CurrentRecipe() const;
  /// The frame and caption options and the window places (the option windows edit them).
  TAllSettings& Settings() { return FSettings; }
  TfrmRessource& Store() { return *FStore; }
  TMultilanguageSync& LanguageSync() { return FLngSync; }
  TLanguageSwitch& Languages() { return *FLanguages; }
  QtTranslations& QtTexts() { return *FQtTexts; }

  /// ShowListItem(the first selected row, preview).
  void RefreshPreview();
  /// Adds files to the list by the list's rules (dialog, drop, command line).
  void AddFiles(const QStringList& files);

  /// Starts the batch run with these naming options. "Convert All..." passes the stored
  /// options; the conversion options dialog passes what the user confirmed.
  void StartConversion(TConvertOptions options);
  /// The stored conversion options of the active settings file.
  TConvertOptions StoredConvertOptions() const;

  /// The empty page of the "Settings" tab, where the setting browser docks.
  QWidget* SettingsPage() const { return FSettingsPage; }

  // The window's parts, for the controllers and the tests.
  RecipePanel* Recipe() const { return FRecipe; }
  ResultBar* Results() const { return FResults; }
  FileListView* ListView() const { return FListView; }
  FileListModel* ListModel() const { return FModel; }
  ImageView* View() const { return FView; }
  ZoomBar* Zoom() const { return FZoom; }
  PreviewController* Preview() const { return FPreview; }
  BatchController* Batch() const { return FBatch; }
  FrameOptionsWindow* FrameOptions() const { return FFrameOptions; }
  TextOptionsWindow* TextOptions() const { return FTextOptions; }
  DecorationPreview* Decorations() const { return FDecorations; }
  SettingBrowser* Browser() const { return FBrowser; }
  QTabWidget* Tabs() const { return FTabs; }

 public slots:
  void AddFilesFromDialog();
  /// "Convert All...": the conversion options dialog, then the run with what it confirmed.
  void ConvertAll();
  void ShowAbout();
  void ShowLanguageMenu();
  /// "Options..." beside "Draw Frame" and "Draw Text": tick the box (which renders), then
  /// show the option window.
  void OpenFrameOptions();
  void OpenTextOptions();

 protected:
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void BuildActions();
  void BuildLayout();
  void BuildControllers();
  void BuildLanguage();
  void BuildOptionWindows();
  void LoadSettings();
  void SaveSettings();
  /// Everything the setting browser switches: main settings, frame and text options, and
  /// the preview of the first selected row rendered anew.
  void ReloadAllSettings();
  void AutoRun();
  void RunFinished(const TRunEnd& end);
  void SetRunning(bool running);
  bool ShutDown();

  std::unique_ptr<TfrmRessource> FStore;
  TOptions FOptions;
  TMultilanguageSync FLngSync;
  std::unique_ptr<TLanguageSwitch> FLanguages;
  TAllSettings FSettings;
  std::vector<std::string> FArgFiles;

  QAction* FAddFiles = nullptr;
  QAction* FConvertAll = nullptr;
  QAction* FAbout = nullptr;
  QAction* FSwitchLng = nullptr;
  QToolButton* FSwitchButton = nullptr;
  RecipePanel* FRecipe = nullptr;
  ResultBar* FResults = nullptr;
  QTabWidget* FTabs = nullptr;
  QWidget* FSettingsPage = nullptr;
  FileListView* FListView = nullptr;
  FileListModel* FModel = nullptr;
  ImageView* FView = nullptr;
  ZoomBar* FZoom = nullptr;
  PreviewController* FPreview = nullptr;
  BatchController* FBatch = nullptr;
  WrittenPicture* FWritten = nullptr;
  FrameOptionsWindow* FFrameOptions = nullptr;
  TextOptionsWindow* FTextOptions = nullptr;
  DecorationPreview* FDecorations = nullptr;
  SettingBrowser* FBrowser = nullptr;

  std::unique_ptr<QtTranslations> FQtTexts;           // Qt's dialogs and buttons
  std::unique_ptr<WidgetLanguage> FLng;               // Form1.lng
  std::unique_ptr<TWindowLanguage> FMessageLanguage;  // Form1.frmRessource.lng
  QString FDialogFolder;
  bool FShown = false;
  bool FAutomatic = false;
  bool FCloseAfterRun = false;
  bool FShutDown = false;
};

}  // namespace quillfen::ui
