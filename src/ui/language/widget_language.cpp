/*
 * Applies a window script's translated texts to a widget tree. Each script path names an object by
 * its objectName, followed by a property after the last dot: Caption, Hint or Items. FLanguage
 * calls OnChanged once per path. The handler first tries the path as a combo box's item list and
 * otherwise sets a caption or hint. Objects are matched case-insensitively among all descendants
 * of the root, so a name is only reliable when it is unique within the window.
 */
#include "ui/language/widget_language.h"

#include <QAbstractButton>
#include <QAction>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QTabWidget>
#include <algorithm>

namespace quillfen::ui {
namespace {

/// The object under `root` that a path's part before its last "." names; `root` itself for
/// a path without ".", or null.
QObject* FindNamed(QWidget* root, const QString& name) {
  // An empty name, or one equal to the root's name in any case, targets the root itself. "Caption"
  // and "frmAbout.Caption" both retitle the about dialog.
  if (name.isEmpty() || name.compare(root->objectName(), Qt::CaseInsensitive) == 0) return root;
  // findChildren searches recursively, and for duplicate names the first child it returns wins.
  for (QObject* child : root->findChildren<QObject*>())
    if (child->objectName().compare(name, Qt::CaseInsensitive) == 0) return child;
  return nullptr;
}

/// The tab widget whose page `page` is, if any (a page's parent is the tab widget's stack).
QTabWidget* TabOwner(QWidget* page) {
  // QTabWidget keeps its pages inside an internal stacked widget, so the tab widget is the page's
  // grandparent.
  QWidget* stack = page->parentWidget();
  return stack ? qobject_cast<QTabWidget*>(stack->parentWidget()) : nullptr;
}

// Actions, buttons, labels, group boxes and menus are tested before the generic QWidget branch,
// which would otherwise only change their window title. A widget that is a tab page gets its tab's
// text, and any other widget gets a window title.
bool SetCaption(QObject* object, QWidget* root, const QString& text) {
  if (object == root) {
    root->setWindowTitle(text);
    return true;
  }
  if (auto* action = qobject_cast<QAction*>(object)) {
    action->setText(text);
    action->setIconText(text);
    return true;
  }
  if (auto* button = qobject_cast<QAbstractButton*>(object)) {
    button->setText(text);
    return true;
  }
  if (auto* label = qobject_cast<QLabel*>(object)) {
    label->setText(text);
    return true;
  }
  if (auto* group = qobject_cast<QGroupBox*>(object)) {
    group->setTitle(text);
    return true;
  }
  if (auto* menu = qobject_cast<QMenu*>(object)) {
    menu->setTitle(text);
    return true;
  }
  if (auto* widget = qobject_cast<QWidget*>(object)) {
    if (QTabWidget* tabs = TabOwner(widget)) {
      tabs->setTabText(tabs->indexOf(widget), text);
      return true;
    }
    widget->setWindowTitle(text);
    return true;
  }
  return false;
}

bool SetHint(QObject* object, const QString& text) {
  if (auto* action = qobject_cast<QAction*>(object)) {
    action->setToolTip(text);
    return true;
  }
  if (auto* widget = qobject_cast<QWidget*>(object)) {
    widget->setToolTip(text);
    return true;
  }
  return false;
}

}  // namespace

WidgetLanguage::WidgetLanguage(QWidget* root, TMultilanguageSync* sync, const TWindowScriptDef& def)
    : FRoot(root), FLanguage(sync, def) {
  FLanguage.OnChanged = [this](const std::string& path) {
    if (!FRoot) return;
    const std::string& text = FLanguage.Text(path);
    // Text is applied only when no item list was applied and either the text is non-empty or there
    // is no list. A list path that names no combo box is left alone, while an empty text with no
    // list still clears the caption.
    const std::vector<std::string>& items = FLanguage.Items(path);
    // A string list renames a combo box's items; any other path sets a caption or hint.
    if (!ApplyItems(FRoot, path, items) && (!text.empty() || items.empty()))
      ApplyText(FRoot, path, QString::fromStdString(text));
  };
}

bool WidgetLanguage::ApplyText(QWidget* root, const std::string& path, const QString& text) {
  if (!root) return false;
  const QString full = QString::fromStdString(path);
  // The path splits at its last dot. "labVersionTxt.Caption" gives the name "labVersionTxt" and
  // the property "Caption", while a bare "Caption" gives an empty name and so the root.
  const int dot = full.lastIndexOf(QLatin1Char('.'));
  const QString property = dot < 0 ? full : full.mid(dot + 1);
  const QString name = dot < 0 ? QString() : full.left(dot);
  QObject* object = FindNamed(root, name);
  if (!object) return false;
  if (property.compare(QLatin1String("Caption"), Qt::CaseInsensitive) == 0)
    return SetCaption(object, root, text);
  if (property.compare(QLatin1String("Hint"), Qt::CaseInsensitive) == 0)
    return SetHint(object, text);
  // Properties other than Caption and Hint are ignored.
  return false;
}

bool WidgetLanguage::ApplyItems(QWidget* root, const std::string& path,
                                const std::vector<std::string>& items) {
  if (!root) return false;
  const QString full = QString::fromStdString(path);
  const int dot = full.lastIndexOf(QLatin1Char('.'));
  if (dot < 0 || full.mid(dot + 1).compare(QLatin1String("Items"), Qt::CaseInsensitive) != 0)
    return false;
  auto* combo = qobject_cast<QComboBox*>(FindNamed(root, full.left(dot)));
  if (!combo) return false;
  // The items keep their number and the choice; only their texts change.
  const int n = std::min(combo->count(), static_cast<int>(items.size()));
  for (int i = 0; i < n; ++i) combo->setItemText(i, QString::fromStdString(items[i]));
  return true;
}

}  // namespace quillfen::ui
