/*
 * Builds a modal popup with one checkable item per language file, exclusive so only one stays
 * checked, with the language in force checked. The chosen name is handed to
 * TLanguageSwitch::miLngSelected, which applies it.
 */
#include "ui/language/language_menu.h"

#include <QActionGroup>
#include <QMenu>

#include "i18n/language_switch.h"

namespace quillfen::ui {

QString PopUpLanguageMenu(QWidget* parent, TLanguageSwitch& languages,
                          const TMultilanguageSync& sync, const QPoint& where) {
  QMenu menu(parent);
  menu.setObjectName(QStringLiteral("pmLng"));
  QActionGroup group(&menu);
  group.setExclusive(true);
  for (const std::string& language : languages.FillLanguageMenu()) {
    QString caption = QString::fromStdString(language);
    // Ampersands are doubled so Qt shows them instead of taking them as shortcut markers, while
    // the item's data keeps the raw name. "R&D" therefore shows as "R&D".
    QAction* item = menu.addAction(QString(caption).replace(QLatin1Char('&'), QLatin1String("&&")));
    item->setData(caption);
    item->setCheckable(true);
    item->setChecked(language == sync.Language());
    group.addAction(item);
  }
  // exec blocks until the menu closes and returns null when it was dismissed.
  QAction* chosen = menu.exec(where);
  if (!chosen) return {};
  const QString language = chosen->data().toString();
  // The result is empty when the switch reports that the language could not be applied.
  return languages.miLngSelected(language.toStdString()) ? language : QString();
}

}  // namespace quillfen::ui
