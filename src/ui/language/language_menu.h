// The "Switch Language" menu: the language files of the language folder, rebuilt at every
// opening, the language in force checked; choosing one re-translates every open window.
#pragma once

#include <QPoint>
#include <QString>

class QWidget;

namespace quillfen {
class TLanguageSwitch;
class TMultilanguageSync;
}  // namespace quillfen

namespace quillfen::ui {

/// Opens the menu at `where` (global coordinates) and applies the chosen language. Returns
/// the chosen language, or an empty text when the menu was closed without a choice or the
/// language file could not be read.
QString PopUpLanguageMenu(QWidget* parent, TLanguageSwitch& languages,
                          const TMultilanguageSync& sync, const QPoint& where);

}  // namespace quillfen::ui
