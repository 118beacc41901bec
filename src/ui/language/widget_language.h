// A window's script bound to its Qt widgets: every translated text goes to the object that
// the script's path names below the window's root widget ("cbResize.Caption" sets the text of
// the child whose objectName is "cbResize"; "Caption" alone is the window's title;
// "cbColours.Items" renames the items of a combo box). Generic,
// so that every window of the program binds its script the same way.
#pragma once

#include <QPointer>
#include <QWidget>
#include <functional>
#include <string>
#include <vector>

#include "i18n/window_language.h"

namespace quillfen::ui {

/// Owned by the window `root` describes; user-interface thread only. Construct it once the
/// window's widgets exist, set OnTranslate, then call Start() for the first translation.
class WidgetLanguage {
 public:
  WidgetLanguage(QWidget* root, TMultilanguageSync* sync, const TWindowScriptDef& def);

  /// The first translation (with the switch's language, or the built-in English).
  void Start() { FLanguage.Script().Loaded(); }

  TWindowLanguage& Language() { return FLanguage; }
  TMultilanguage& Script() { return FLanguage.Script(); }
  /// The lines of a string-list entry ("ListBox1.Items").
  const std::vector<std::string>& Items(const std::string& path) const {
    return FLanguage.Items(path);
  }

  /// Sets the text of one object's property. Path: "Object.Caption", "Object.Hint" or
  /// "Caption" for the root itself. Returns false when nothing under `root` has that name
  /// or the property does not apply to it.
  static bool ApplyText(QWidget* root, const std::string& path, const QString& text);
  /// Sets the texts of a list's items. Path: "Object.Items" of a combo box; its first items
  /// take the lines in order, the items and the choice stay. Returns false when nothing
  /// under `root` has that name or it is no combo box.
  static bool ApplyItems(QWidget* root, const std::string& path,
                         const std::vector<std::string>& items);

 private:
  QPointer<QWidget> FRoot;
  TWindowLanguage FLanguage;
};

}  // namespace quillfen::ui
