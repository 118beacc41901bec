// The setting browser's script: its button and the hidden list box with the column title.
#include "i18n/window_scripts.h"

namespace quillfen {
namespace {

using enum TScriptItemKind;

constexpr TScriptItem kItems[] = {
    {"pbSaveSetting.Caption", Text, "add current setting..."},
    {"ListBox1.Items", StringList, "'Name\\n'"},
    {"SaveDialog1.Filter", Text, "Settings"},
};

}  // namespace

TWindowScriptDef SettingBrowserScript() {
  return {"Form1.frmSettingBrowser.Multilanguage1", kItems};
}

}  // namespace quillfen
