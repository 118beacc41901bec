// The settings store's message texts: named texts looked up by key after every translation.
#include "i18n/window_scripts.h"

namespace quillfen {
namespace {

using enum TScriptItemKind;

constexpr TScriptItem kItems[] = {
    {"Str1", NamedText, "Unknown file extension:"},
    {"Str2", NamedText, "KB"},
    {"Str3", NamedText, "'Finished\\n%1% Files(s) converted'"},
    {"Str4", NamedText, "Convert all"},
    {"Str5", NamedText,
     "'There allready exists a file with the name:\\n%1%\\n\\nDo you like to overwrite this "
     "file?'"},
    {"Str6", NamedText, "File exists"},
    {"Str7", NamedText, "Select Directory"},
    {"Str8", NamedText, "'Aborted\\n%1% Files(s) converted'"},
};

}  // namespace

TWindowScriptDef MessageTableScript() { return {"Form1.frmRessource.lng", kItems}; }

}  // namespace quillfen
