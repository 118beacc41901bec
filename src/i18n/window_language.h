// A window's translatable texts together with its script: the values that the window's
// controls show, addressed by the paths of its built-in script, kept current by every
// translation. A desktop window binds its widgets to it by path (OnChanged); the engine and
// the command-line front end use it as it is.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "i18n/multilanguage.h"
#include "i18n/window_scripts.h"

namespace quillfen {

/// Owned by the window it describes; user-interface thread only. Starts with the English
/// texts of `def` (the window's design) and registers one property per text and string-list
/// entry with its script, which is created with `def`'s built-in script and registered with
/// `sync` (may be null). The owner sets its handlers and then calls Script().Loaded().
class TWindowLanguage {
 public:
  TWindowLanguage(TMultilanguageSync* sync, const TWindowScriptDef& def);
  TWindowLanguage(const TWindowLanguage&) = delete;
  TWindowLanguage& operator=(const TWindowLanguage&) = delete;

  /// The text a text property shows; empty for a path the window does not have.
  const std::string& Text(const std::string& path) const;
  /// The lines of a string-list property; empty for a path the window does not have.
  const std::vector<std::string>& Items(const std::string& path) const;

  TMultilanguage& Script() { return FScript; }
  const TMultilanguage& Script() const { return FScript; }

  /// Called with the property's path after a translation set it (also to the same value).
  std::function<void(const std::string& path)> OnChanged;

 private:
  struct TValue {
    std::string Path;
    TScriptItemKind Kind;
    std::string Text;
    std::vector<std::string> Items;
  };
  const TValue* Find(const std::string& path) const;
  TPropertyRegistry MakeRegistry();

  std::vector<TValue> FValues;  // one per property of the script, fixed at construction
  TMultilanguage FScript;
};

}  // namespace quillfen
