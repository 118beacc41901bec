// The about box's script. The product and maker names are not translated.
#include "i18n/window_scripts.h"

namespace quillfen {
namespace {

using enum TScriptItemKind;

constexpr TScriptItem kItems[] = {
    {"Caption", Text, "About"},
    {"labVersionTxt.Caption", Text, "Version:"},
    {"pbClose.Caption", Text, "Close"},
};

}  // namespace

TWindowScriptDef AboutBoxScript() { return {"Form1.frmAbout.lng", kItems}; }

}  // namespace quillfen
