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
    {"CliSummary", NamedText, "%1% written, %2% skipped, %3% failed; %4% in, %5% out"},
    {"CliListSkipped", NamedText, "skipped %1%: %2%"},
    {"CliListFailed", NamedText, "failed %1%: %2%"},
    {"CliFileSkipped", NamedText, "%1%: skipped: %2%"},
    {"CliFileFailed", NamedText, "%1%: FAILED: %2%"},
    {"CliNotAPicture", NamedText, "%1%: not a picture file this program reads; left out"},
    {"CliProgress", NamedText, "%1% elapsed, %2% left"},
    {"CliAskAnswers", NamedText, "[y/N]"},
    {"CliOwnSource", NamedText, "%1%: would replace its own source"},
    {"CliOutputExists", NamedText, "%1% exists (use --overwrite to replace it)"},
    {"CliNoFolder", NamedText, "Cannot create the folder %1%"},
    {"CliNotRendered", NamedText, "%1%: not rendered"},
    {"CliOverLimit", NamedText, "%1% written file(s) over the size limit"},
    {"CliListOverLimit", NamedText, "over the limit %1%: %2% above %3%"},
    {"CliDryRun", NamedText, "Dry run: nothing was written"},
};

}  // namespace

TWindowScriptDef MessageTableScript() { return {"Form1.frmRessource.lng", kItems}; }

}  // namespace quillfen
