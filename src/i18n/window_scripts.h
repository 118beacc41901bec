// The built-in English scripts of the program's windows: for each window the component path
// by which language files address its script, and every entry the script carries with its
// English value. The same tables tell a window which properties to register.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace quillfen {

/// What an entry of a window's script sets.
enum class TScriptItemKind {
  Text,        ///< a text property (a caption or hint)
  StringList,  ///< a string-list property (the lines of a hidden list box)
  NamedText,   ///< no property: a text that the window looks up by its key
};

/// One entry of a built-in script. `English` is written in script notation (quotes to keep
/// outer blanks, "\n" for a line break), exactly as the script line carries it.
struct TScriptItem {
  std::string_view Name;
  TScriptItemKind Kind;
  std::string_view English;
};

/// A window's script: its component path and its entries. Static read-only tables.
struct TWindowScriptDef {
  std::string_view ComponentPath;
  std::span<const TScriptItem> Items;
};

/// The language of the built-in sections.
inline constexpr std::string_view kBuiltInLanguage = "english";

/// The built-in script lines of a window: "[english]" followed by one "name=value" line
/// per entry, in table order.
std::vector<std::string> BuiltInScript(const TWindowScriptDef& def);

/// Form1.lng: the main window.
TWindowScriptDef MainWindowScript();
/// Form1.frmRessource.lng: the message texts of the settings store (Str1..Str8 and the
/// command line's texts).
TWindowScriptDef MessageTableScript();
/// Form1.frmFrameOpt.Multilanguage1: the frame options window.
TWindowScriptDef FrameOptionsScript();
/// Form1.frmTextOpt.Multilanguage1: the text options window.
TWindowScriptDef TextOptionsScript();
/// Form1.frmSettingBrowser.Multilanguage1: the setting browser.
TWindowScriptDef SettingBrowserScript();
/// Form1.frmConvertOpt.Multilanguage1: the conversion options dialog (exists during a run).
TWindowScriptDef ConvertOptionsScript();
/// Form1.frmAbout.lng: the about box (exists while shown).
TWindowScriptDef AboutBoxScript();

/// Every window script in the order in which the program creates the windows (main window,
/// settings store, frame options, text options, setting browser, then the conversion
/// options dialog and the about box), which is the order of an export.
std::vector<TWindowScriptDef> AllWindowScripts();

}  // namespace quillfen
