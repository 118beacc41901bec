/*
 * The main window ties the file list, the recipe panel, the preview and the batch run together.
 * The constructor builds the parts in dependency order (settings store and options, actions,
 * layout, signal wiring, language scripts, option windows) and then loads the settings file into
 * them. Preview jobs and batch runs both take their recipe from CurrentRecipe, which merges the
 * panel's controls with stored values. SetRunning locks editing while BatchController works.
 * RunFinished unlocks it, stores the counter, and closes the window when the run was automatic or
 * a close was waiting for it. ShutDown saves settings and language once on closing.
 */
#include "ui/main/main_window.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMessageBox>
#include <QSplitter>
#include <QStyle>
#include <QTabWidget>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <optional>

#include "i18n/language_switch.h"
#include "i18n/locale_language.h"
#include "i18n/translation_handlers.h"
#include "i18n/window_language.h"
#include "i18n/window_scripts.h"
#include "naming/convert_settings.h"
#include "settings/ini_file.h"
#include "ui/about/about_box.h"
#include "ui/app/app_icon.h"
#include "ui/batch/batch_controller.h"
#include "ui/batch/written_picture.h"
#include "ui/language/language_menu.h"
#include "ui/language/qt_translations.h"
#include "ui/language/widget_language.h"
#include "ui/list/file_list_model.h"
#include "ui/list/file_list_view.h"
#include "ui/list/open_files_dialog.h"
#include "ui/main/message_boxes.h"
#include "ui/main/recipe_panel.h"
#include "ui/main/result_bar.h"
#include "ui/main/window_place.h"
#include "ui/options/convert_options_dialog.h"
#include "ui/options/frame_options_window.h"
#include "ui/options/setting_browser.h"
#include "ui/options/text_options_window.h"
#include "ui/preview/decoration_preview.h"
#include "ui/preview/image_view.h"
#include "ui/preview/preview_controller.h"
#include "ui/preview/zoom_bar.h"
#include "ui/widgets/window_place.h"

namespace quillfen::ui {
namespace {

// The object name is what the window's language script addresses, for example "acAddFiles".
QAction* NamedAction(QObject* parent, const char* name, const char* text) {
  auto* action = new QAction(QLatin1String(text), parent);
  action->setObjectName(QLatin1String(name));
  return action;
}

// Raising and activating brings an option window that is already open to the front, not only
// unhides it.
void ShowOptionWindow(QWidget* window) {
  window->show();
  window->raise();
  window->activateWindow();
}

std::vector<std::string> ToStd(const QStringList& list) {
  std::vector<std::string> out;
  for (const QString& s : list) out.push_back(s.toStdString());
  return out;
}

}  // namespace

MainWindow::MainWindow(const std::vector<std::string>& args, const std::string& programFolder,
                       QWidget* parent)
    : QMainWindow(parent) {
  setObjectName(QStringLiteral("Form1"));
  setWindowTitle(QStringLiteral("Tavrell Quillfen"));
  setWindowIcon(AppIcon());
  // Start-up: the settings store first, then the language option, then the window's parts.
  FStore = std::make_unique<TfrmRessource>(programFolder, args);
  // The options are read before the language switch is made; showEvent later starts the switch
  // with FOptions.Language.
  FOptions.LoadFromIni(*FStore);
  FLanguages = std::make_unique<TLanguageSwitch>(FLngSync, FStore->GetLanguageDir());
  // Only the file arguments are kept; showEvent adds them once the window is shown.
  FArgFiles = SplitCommandLine(args).Files;
  // Each Build step uses parts made by the ones before it. The controllers need the view, model
  // and result bar. The language needs the model and panel. The option windows need the preview
  // controller and the settings page.
  BuildActions();
  BuildLayout();
  BuildControllers();
  BuildLanguage();
  BuildOptionWindows();
  FRecipe->UpdateControlStates();
  // The size is set before LoadSettings, which copies the current geometry into
  // FSettings.MainPlace before reading the file into it.
  resize(837, 600);
  LoadSettings();
  // The filter is installed on the whole application so Escape reaches eventFilter whichever
  // widget has focus; the destructor removes it.
  qApp->installEventFilter(this);
}

MainWindow::~MainWindow() { qApp->removeEventFilter(this); }

void MainWindow::BuildActions() {
  FAddFiles = NamedAction(this, "acAddFiles", "Add Files...");
  FConvertAll = NamedAction(this, "acConvertAll", "Convert All...");
  FAbout = NamedAction(this, "acAbout", "About");
  FSwitchLng = NamedAction(this, "acSwitchLng", "Switch Language");
  FAddFiles->setIcon(style()->standardIcon(QStyle::SP_DialogOpenButton));
  FConvertAll->setIcon(style()->standardIcon(QStyle::SP_DialogSaveButton));
  FAbout->setIcon(style()->standardIcon(QStyle::SP_MessageBoxInformation));
  FAddFiles->setShortcut(QKeySequence::Open);
  connect(FAddFiles, &QAction::triggered, this, &MainWindow::AddFilesFromDialog);
  connect(FConvertAll, &QAction::triggered, this, &MainWindow::ConvertAll);
  connect(FAbout, &QAction::triggered, this, &MainWindow::ShowAbout);
  connect(FSwitchLng, &QAction::triggered, this, &MainWindow::ShowLanguageMenu);

  auto* bar = new QToolBar(this);
  bar->setObjectName(QStringLiteral("ToolBar1"));
  bar->setMovable(false);
  bar->setFloatable(false);
  bar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
  // Hiding the toggle action keeps the toolbar from being hidden through its context menu.
  bar->toggleViewAction()->setVisible(false);
  bar->addAction(FAddFiles);
  bar->addAction(FConvertAll);
  bar->addSeparator();
  bar->addAction(FAbout);
  // The expanding spacer pushes the language button to the right end of the bar.
  auto* spacer = new QWidget(bar);
  spacer->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
  bar->addWidget(spacer);
  FSwitchButton = new QToolButton(bar);
  FSwitchButton->setObjectName(QStringLiteral("pbSwitchLng"));
  // The button shows only the action's text, and its position anchors the language menu.
  FSwitchButton->setDefaultAction(FSwitchLng);
  FSwitchButton->setToolButtonStyle(Qt::ToolButtonTextOnly);
  bar->addWidget(FSwitchButton);
  addToolBar(Qt::TopToolBarArea, bar);
}

void MainWindow::BuildLayout() {
  FRecipe = new RecipePanel;
  FListView = new FileListView;
  FModel = new FileListModel(this);
  FListView->setModel(FModel);
  FListView->header()->setMinimumSectionSize(40);
  // The Filename column takes the leftover width, while Size and KB fit their text.
  FListView->header()->setSectionResizeMode(0, QHeaderView::Stretch);
  FListView->header()->setSectionResizeMode(1, QHeaderView::ResizeToContents);
  FListView->header()->setSectionResizeMode(2, QHeaderView::ResizeToContents);

  FTabs = new QTabWidget;
  FTabs->setObjectName(QStringLiteral("pcList"));
  FTabs->setDocumentMode(true);
  auto* files = new QWidget;
  files->setObjectName(QStringLiteral("tsFiles"));
  auto* filesLayout = new QVBoxLayout(files);
  filesLayout->setContentsMargins(0, 0, 0, 0);
  filesLayout->addWidget(FListView);
  FSettingsPage = new QWidget;
  FSettingsPage->setObjectName(QStringLiteral("tsSettings"));
  new QVBoxLayout(FSettingsPage);
  FTabs->addTab(files, QStringLiteral("Files"));
  FTabs->addTab(FSettingsPage, QStringLiteral("Settings"));
  FTabs->setCurrentWidget(files);

  auto* left = new QWidget;
  left->setObjectName(QStringLiteral("Panel3"));
  auto* leftLayout = new QVBoxLayout(left);
  leftLayout->setContentsMargins(0, 0, 0, 0);
  leftLayout->setSpacing(0);
  leftLayout->addWidget(FRecipe);
  leftLayout->addWidget(FTabs, 1);

  FView = new ImageView;
  FZoom = new ZoomBar;
  auto* right = new QWidget;
  right->setObjectName(QStringLiteral("Panel5"));
  auto* rightLayout = new QVBoxLayout(right);
  rightLayout->setContentsMargins(0, 0, 0, 0);
  rightLayout->setSpacing(0);
  rightLayout->addWidget(FView, 1);
  rightLayout->addWidget(FZoom);

  auto* splitter = new QSplitter(Qt::Horizontal);
  splitter->setObjectName(QStringLiteral("Splitter1"));
  splitter->setHandleWidth(5);
  splitter->setChildrenCollapsible(false);
  splitter->addWidget(left);
  splitter->addWidget(right);
  // When the window is resized, extra width goes to the preview side.
  splitter->setStretchFactor(1, 1);
  // The left side starts at 261 pixels, or at its minimum size hint when that is wider, so the
  // recipe panel is not squeezed at start.
  splitter->setSizes({std::max(261, left->minimumSizeHint().width()), 576});

  FResults = new ResultBar;
  auto* central = new QWidget;
  auto* layout = new QVBoxLayout(central);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->addWidget(splitter, 1);
  layout->addWidget(FResults);
  setCentralWidget(central);
}

void MainWindow::BuildControllers() {
  FWritten = new WrittenPicture(this);
  // The lambda builds a fresh job each time a preview is needed, so it carries the panel's current
  // recipe and the stored frame and text settings of that moment.
  FPreview = new PreviewController(this, FView, FResults, FModel, [this] {
    FWritten->Forget();  // a preview asked for now wins over a run's picture still on its way
    TPreviewJob job;
    job.Recipe = CurrentRecipe();
    job.Frame = FSettings.Recipe.Frame;
    job.Text = FSettings.Recipe.Text;
    job.Messages = FStore->Messages();
    return job;
  });
  FBatch = new BatchController(this);

  connect(FListView, &FileListView::RowClicked, FPreview, &PreviewController::ShowRow);
  connect(FListView, &FileListView::DeleteRequested, this,
          [this] { FModel->DeleteRows(FListView->SelectedRows()); });
  connect(FListView, &FileListView::FilesDropped, this, &MainWindow::AddFiles);
  connect(FRecipe, &RecipePanel::RefreshRequested, this, &MainWindow::RefreshPreview);
  connect(FRecipe, &RecipePanel::RenderRequested, FPreview, &PreviewController::RenderAgain);
  connect(FRecipe->FrameOptionsAction(), &QAction::triggered, this, &MainWindow::OpenFrameOptions);
  connect(FRecipe->TextOptionsAction(), &QAction::triggered, this, &MainWindow::OpenTextOptions);
  // A typed quality switches reduction off, so the next render uses the quality exactly as
  // entered.
  connect(FResults, &ResultBar::QualityEntered, this, [this] {
    FRecipe->SetReduce(false);
    FPreview->RenderAgain();
  });
  connect(FZoom, &ZoomBar::ScaleChanged, FView, &ImageView::SetScale);
  connect(FBatch, &BatchController::FileStarted, this,
          [this](int index, int count, const QString& path) {
            FResults->SetProgress(index, count, path);
          });
  connect(FBatch, &BatchController::FileFinished, this,
          [this](int index, const QString& size, const QString& kb, const QString& newSize,
                 const QString& quality, int value, const QString& written) {
            FModel->SetRowColumns(index, size.toStdString(), kb.toStdString());
            FResults->SetResult(newSize, quality);
            // With reduction on, the quality the run settled on for this file is shown in the bar.
            if (FRecipe->Recipe().Reduce) FResults->SetQuality(value);
            if (!written.isEmpty()) FWritten->Load(written);  // the view follows the run
          });
  connect(FWritten, &WrittenPicture::Loaded, FView, &ImageView::SetImage);
  connect(FBatch, &BatchController::RunFinished, this, &MainWindow::RunFinished);
}

void MainWindow::BuildLanguage() {
  FQtTexts = std::make_unique<QtTranslations>();
  FLng = std::make_unique<WidgetLanguage>(this, &FLngSync, MainWindowScript());
  // Set before Start so the first translation already reaches Qt's own texts, the column titles
  // and the metadata list.
  FLng->Script().OnTranslate = [this](TMultilanguage&) {
    // Every switch of the language translates this script: Qt's own texts follow.
    FQtTexts->Apply(FLngSync.Language());
    ApplyColumnTitles(FLng->Items("ListBox1.Items"), kFileListColumns,
                      [this](std::size_t column, const std::string& title) {
                        FModel->SetColumnTitle(static_cast<int>(column),
                                               QString::fromStdString(title));
                      });
    FRecipe->SetMetadataTitles(FLng->Items("cbMetadata.Items"));
  };
  FLng->Start();
  // The message table has its own script. Binding comes before Loaded so the first load already
  // fills FStore->Messages().
  FMessageLanguage = std::make_unique<TWindowLanguage>(&FLngSync, MessageTableScript());
  BindMessageTable(FMessageLanguage->Script(), FStore->Messages());
  FMessageLanguage->Script().Loaded();
}

void MainWindow::BuildOptionWindows() {
  FFrameOptions = new FrameOptionsWindow(FSettings.Recipe.Frame, &FLngSync, this);
  FTextOptions = new TextOptionsWindow(FSettings.Recipe.Text, FSettings.TextPlace, &FLngSync, this);
  FDecorations = new DecorationPreview(FView, this);
  connect(FPreview, &PreviewController::Done, FDecorations, &DecorationPreview::TakeResult);
  connect(FFrameOptions, &FrameOptionsWindow::InsideChanged, this, &MainWindow::RefreshPreview);
  connect(FFrameOptions, &FrameOptionsWindow::RedrawRequested, this,
          [this] { FDecorations->RedrawFrame(FSettings.Recipe.Frame); });
  connect(FTextOptions, &TextOptionsWindow::RedrawRequested, this,
          [this] { FDecorations->RedrawText(FSettings.Recipe.Text); });
  FBrowser = new SettingBrowser(*FStore, &FLngSync);
  FBrowser->DockInto(FSettingsPage);
  FBrowser->OnSaveSettings = [this] { SaveSettings(); };
  FBrowser->OnLoadSettings = [this] { ReloadAllSettings(); };
  // The settings list is rebuilt each time its tab becomes the current one.
  connect(FTabs, &QTabWidget::currentChanged, this, [this] {
    if (FTabs->currentWidget() == FSettingsPage) FBrowser->FillSettingsList();
  });
}

void MainWindow::ReloadAllSettings() {
  // The selected row is read before LoadSettings so the same picture is shown again with the
  // reloaded recipe.
  const std::optional<int> row = FListView->FirstSelectedRow();
  LoadSettings();
  FPreview->ShowRow(row);
}

TRenderSettings MainWindow::CurrentRecipe() const {
  TRenderSettings recipe = FRecipe->Recipe();
  // The JPEG quality comes from the result bar, not from the panel.
  recipe.JPGQual = FResults->Quality();
  // The settings the panel has no control for go on as stored, into renders and back into
  // the settings file.
  const TRenderSettings& stored = FSettings.Recipe.Render;
  recipe.InternalJPG = stored.InternalJPG;
  recipe.Background = stored.Background;
  recipe.DropThumbnail = stored.DropThumbnail;
  return recipe;
}

void MainWindow::RefreshPreview() { FPreview->ShowRow(FListView->FirstSelectedRow()); }

void MainWindow::AddFiles(const QStringList& files) { FModel->AddFiles(ToStd(files)); }

void MainWindow::AddFilesFromDialog() {
  const QStringList files =
      AskForPictureFiles(this, FDialogFolder, FLng->Items("OpenDialog1.Filter"));
  if (!files.isEmpty()) AddFiles(files);
}

void MainWindow::OpenFrameOptions() {
  FRecipe->TickFrame();
  ShowOptionWindow(FFrameOptions);
}

void MainWindow::OpenTextOptions() {
  FRecipe->TickText();
  ShowOptionWindow(FTextOptions);
}

void MainWindow::ShowAbout() {
  AboutBox box(this, &FLngSync);
  FLanguages->ReloadLanguage();
  box.exec();
}

void MainWindow::ShowLanguageMenu() {
  // The menu opens at the button's bottom-left corner, in screen coordinates.
  PopUpLanguageMenu(this, *FLanguages, FLngSync,
                    FSwitchButton->mapToGlobal(QPoint(0, FSwitchButton->height())));
}

void MainWindow::LoadSettings() {
  // The current geometry and the option windows' places are put into FSettings before
  // LoadAllSettings reads the file into it.
  FSettings.MainPlace = {width(), height(), y(), x()};
  FFrameOptions->StorePlace();
  FTextOptions->StorePlace();
  LoadAllSettings(FStore->GetIniFileName(), FSettings);
  // The loaded recipe goes to the panel and the option windows, and then each window is placed.
  FRecipe->LoadRecipe(FSettings.Recipe.Render);
  FFrameOptions->ShowSettings();
  FFrameOptions->ApplyPlace();
  FTextOptions->ShowSettings();
  FTextOptions->ApplyPlace();
  const TWindowPlace& place = FSettings.MainPlace;
  PlaceWindow(*this, QRect(place.Left, place.Top, place.Width, place.Height));
}

void MainWindow::SaveSettings() {
  // The panel's state is folded into FSettings so the file holds the recipe as the user sees it.
  FSettings.Recipe.Render = CurrentRecipe();
  StoreWindowPlace(this, FSettings.MainPlace);
  FFrameOptions->StorePlace();
  FTextOptions->StorePlace();
  SaveAllSettings(FStore->GetIniFileName(), FSettings);
}

void MainWindow::showEvent(QShowEvent* event) {
  QMainWindow::showEvent(event);
  // Only the first show starts the language, adds the command-line files and schedules AutoRun.
  if (FShown) return;
  FShown = true;
  FLanguages->Start(StartLanguage(FOptions.Language, FStore->GetLanguageDir()));
  AddFiles([this] {
    QStringList files;
    for (const std::string& f : FArgFiles) files << QString::fromStdString(f);
    return files;
  }());
  // A zero-delay timer runs AutoRun from the event loop, after the show has finished.
  QTimer::singleShot(0, this, &MainWindow::AutoRun);
}

void MainWindow::AutoRun() {
  // A run starts only when "/Auto" equals "1"; any other value, or no switch, leaves the window
  // idle.
  if (FStore->GetSwitch("/Auto") != "1") return;
  // FAutomatic makes RunFinished close the window after a successful run.
  FAutomatic = true;
  FLanguages->ReloadLanguage();
  StartConversion(StoredConvertOptions());
}

TConvertOptions MainWindow::StoredConvertOptions() const {
  // The options are read fresh from the settings file each time, with no dialog shown.
  return TConvertOptions(LoadConvertSettings(TIniFile(FStore->GetIniFileName())));
}

void MainWindow::ConvertAll() {
  // Ignored while a run is going.
  if (FBatch->Running()) return;
  const std::vector<std::string> files = FModel->Captions();
  std::optional<TConvertOptions> options;
  {
    // The first listed file is handed to the dialog, or an empty string when the list is empty.
    ConvertOptionsDialog dialog(*FStore, files.empty() ? std::string() : files.front(), &FLngSync,
                                this);
    FLanguages->ReloadLanguage();
    if (dialog.exec() == QDialog::Accepted) options = dialog.Options();
  }  // the dialog stores the options as it goes, also after Cancel
  // Cancel leaves options empty, so nothing starts.
  if (options) StartConversion(std::move(*options));
}

void MainWindow::StartConversion(TConvertOptions options) {
  if (FBatch->Running()) return;
  // The recipe is put together once, here at the start of the run.
  TRenderRecipe recipe{CurrentRecipe(), FSettings.Recipe.Frame, FSettings.Recipe.Text};
  SetRunning(true);
  // The run's files are all captions, in list order.
  FBatch->Start(FModel->Captions(), std::move(options), recipe, FStore->Messages());
}

void MainWindow::SetRunning(bool running) {
  FAddFiles->setEnabled(!running);
  FConvertAll->setEnabled(!running);
  FRecipe->setEnabled(!running);
  FResults->SetQualityEditable(!running);
  FTabs->setTabEnabled(FTabs->indexOf(FSettingsPage), !running);
  FListView->SetEditable(!running);
  if (running)
    setCursor(Qt::BusyCursor);
  else
    unsetCursor();
  // The progress display is cleared when the run ends.
  if (!running) FResults->SetProgress(0, 0, {});
}

void MainWindow::RunFinished(const TRunEnd& end) {
  SetRunning(false);
  // The counter goes on from where the run left it.
  try {
    TIniFile ini(FStore->GetIniFileName());
    TConvertSettings stored = LoadConvertSettings(ini);
    // The counter is written only when the run moved it: stored 10 and a run ending at 14 saves
    // 14. A read or write error is shown, and the rest of the method still runs.
    if (stored.StartCounting != end.Counter) {
      stored.StartCounting = end.Counter;
      SaveConvertSettings(ini, stored);
    }
  } catch (const std::exception& e) {
    ShowErrorBox(this, QString::fromStdString(e.what()));
  }
  // The flag is cleared before any box appears, so a later manual run does not close the window.
  const bool automatic = FAutomatic;
  FAutomatic = false;
  if (end.Failed) {
    ShowErrorBox(this, end.Message);
    // After a failure the window stays open, even if a close was waiting.
    FCloseAfterRun = false;
    return;
  }
  if (automatic || FCloseAfterRun) {
    // No run is active now, so closeEvent goes straight on to ShutDown.
    close();
    return;
  }
  // A successful manual run ends with an info box built from the message table's Str4 text and the
  // run's message.
  ShowInfoBox(this, QString::fromStdString(FStore->Messages().Text(TMessage::Str4)), end.Message);
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event) {
  // Key preview: Escape anywhere in this window asks a running batch to stop, and the key
  // still goes on to the focused control.
  if (event->type() == QEvent::KeyPress &&
      static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
    auto* widget = qobject_cast<QWidget*>(watched);
    // Only widgets inside this window count. Escape in a separate top-level window, such as a
    // dialog or an option window, does not abort the run.
    if (widget && widget->window() == this) FBatch->Abort();
  }
  return QMainWindow::eventFilter(watched, event);
}

void MainWindow::closeEvent(QCloseEvent* event) {
  if (FBatch->Running()) {
    // Closing waits for the file in hand; nothing written is lost.
    FCloseAfterRun = true;
    // The abort ends the run; RunFinished then sees FCloseAfterRun and closes the window.
    FBatch->Abort();
    event->ignore();
    return;
  }
  ShutDown();
  event->accept();
}

bool MainWindow::ShutDown() {
  // A second call returns at once, so settings are written only once.
  if (FShutDown) return true;
  FShutDown = true;
  try {
    SaveSettings();
    // The language in use now becomes the saved option.
    FOptions.Language = FLngSync.Language();
    FOptions.SaveToIni(*FStore);
    FStore->Close();
    return true;
  } catch (const std::exception& e) {
    // A failure is reported and false is returned. FShutDown stays set, so a later call does not
    // try again.
    QMessageBox box(QMessageBox::Critical, windowTitle(), QString::fromStdString(e.what()),
                    QMessageBox::Ok, this);
    box.exec();
    return false;
  }
}

}  // namespace quillfen::ui
