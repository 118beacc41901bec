/*
 * A panel that lists the settings files in the active file's folder and switches between them.
 * Selecting a row first saves the current settings through OnSaveSettings. Only if that succeeds
 * does it make the row's file active and call OnLoadSettings. Adding copies the active file under
 * a new name, makes the copy active and saves into it. FListing stops RowSelected from reacting
 * while the list is rebuilt or docked.
 */
#include "ui/options/setting_browser.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QFrame>
#include <QHeaderView>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <exception>

#include "i18n/window_scripts.h"
#include "settings/settings_list.h"
#include "settings/settings_store.h"
#include "ui/language/widget_language.h"
#include "ui/main/message_boxes.h"
#include "ui/widgets/mnemonics.h"

namespace quillfen::ui {
namespace {

// The absolute folder of the active settings file; the list and the save dialog both use it.
QString Folder(const TfrmRessource& store) {
  return QFileInfo(QString::fromStdString(store.GetIniFileName())).absolutePath();
}

}  // namespace

SettingBrowser::SettingBrowser(TfrmRessource& store, TMultilanguageSync* sync, QWidget* parent)
    : QWidget(parent), FStore(store) {
  setObjectName(QStringLiteral("frmSettingBrowser"));
  FAdd = new QToolButton;
  FAdd->setObjectName(QStringLiteral("pbSaveSetting"));
  FAdd->setText(QStringLiteral("add current setting..."));
  FAdd->setAutoRaise(true);
  FAdd->setFocusPolicy(Qt::StrongFocus);
  FList = new QTreeWidget;
  FList->setObjectName(QStringLiteral("lvSettings"));
  FList->setColumnCount(1);
  FList->setHeaderLabels({QStringLiteral("Name")});
  FList->setRootIsDecorated(false);
  FList->setUniformRowHeights(true);
  FList->setSelectionMode(QAbstractItemView::SingleSelection);
  FList->header()->setSectionsClickable(false);
  FList->header()->setStretchLastSection(true);

  auto* line = new QFrame;
  line->setFrameShape(QFrame::HLine);
  line->setFrameShadow(QFrame::Sunken);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  auto* strip = new QHBoxLayout;
  strip->setContentsMargins(2, 2, 2, 2);
  strip->addWidget(FAdd);
  strip->addStretch(1);
  layout->addLayout(strip);
  layout->addWidget(line);
  layout->addWidget(FList, 1);

  connect(FAdd, &QToolButton::clicked, this, &SettingBrowser::AddCurrentSetting);
  connect(FList, &QTreeWidget::itemSelectionChanged, this, &SettingBrowser::RowSelected);

  FLng = std::make_unique<WidgetLanguage>(this, sync, SettingBrowserScript());
  FLng->Script().OnTranslate = [this](TMultilanguage&) {
    // The column title comes from the first "ListBox1.Items" entry. When there is none, the
    // previous title stays.
    const std::vector<std::string>& titles = FLng->Items("ListBox1.Items");
    if (!titles.empty()) FList->setHeaderLabels({QString::fromStdString(titles.front())});
    AssignMnemonics(this);
  };
  FLng->Start();
}

SettingBrowser::~SettingBrowser() = default;

// The page must already have a layout; its margins are cleared so the panel fills it.
void SettingBrowser::DockInto(QWidget* page) {
  page->layout()->setContentsMargins(0, 0, 0, 0);
  page->layout()->addWidget(this);
  show();
  FListing = false;
}

// FListing is set so that setCurrentItem and setSelected, which fire itemSelectionChanged, do not
// trigger a switch.
void SettingBrowser::FillSettingsList() {
  FListing = true;
  FList->clear();
  const QString active = QString::fromStdString(FStore.Setting());
  for (const std::string& name : ListSettingsFiles(Folder(FStore).toStdString())) {
    auto* item = new QTreeWidgetItem(FList, {QString::fromStdString(name)});
    // The active name is matched ignoring case.
    if (item->text(0).compare(active, Qt::CaseInsensitive) == 0) {
      FList->setCurrentItem(item);
      item->setSelected(true);
    }
  }
  FList->setFocus();
  FListing = false;
}

// With no save callback the switch may go ahead. A thrown error is shown in a box and blocks the
// switch.
bool SettingBrowser::SaveCurrent() {
  if (!OnSaveSettings) return true;
  try {
    OnSaveSettings();
    return true;
  } catch (const std::exception& e) {
    ShowErrorBox(window(), QString::fromStdString(e.what()));
    return false;
  }
}

void SettingBrowser::RowSelected() {
  if (FListing) return;
  const QList<QTreeWidgetItem*> selected = FList->selectedItems();
  if (selected.isEmpty()) return;
  const std::string name = selected.front()->text(0).toStdString();
  // Selecting the already active file, compared exactly, does nothing.
  if (name == FStore.Setting()) return;
  // The edits go into the file being left before the other is read; when they cannot be
  // written, the switch does not happen, so nothing the user set is lost.
  if (!SaveCurrent()) {
    // Rebuilding the list moves the selection back to the file that is still active.
    FillSettingsList();
    return;
  }
  // The store is switched first, so OnLoadSettings reads the newly chosen file.
  FStore.SetSetting(name);
  if (OnLoadSettings) OnLoadSettings();
}

void SettingBrowser::AddCurrentSetting() {
  // The filter's description comes from the language file, with the *.ini pattern appended.
  QFileDialog dialog(window(), PlainCaption(FAdd), Folder(FStore),
                     QString::fromStdString(FLng->Language().Text("SaveDialog1.Filter")) +
                         QStringLiteral(" (*.ini)"));
  dialog.setObjectName(QStringLiteral("SaveDialog1"));
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setFileMode(QFileDialog::AnyFile);
  // A name typed without a suffix gets ".INI" appended.
  dialog.setDefaultSuffix(QStringLiteral("INI"));
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return;
  const std::string chosen = dialog.selectedFiles().front().toStdString();
  // The copy lands beside the active file whatever folder the dialog showed; copying the
  // active file onto itself fails quietly and leaves it as it is.
  FStore.CopySettingsFile(chosen);
  // Only the file name is stored as active, the same form FillSettingsList compares against.
  FStore.SetSetting(QFileInfo(dialog.selectedFiles().front()).fileName().toStdString());
  // The current settings go into the new file. A failure shows its box, but the switch stays.
  SaveCurrent();
  FillSettingsList();
}

}  // namespace quillfen::ui
