// The conversion options dialog's script.
#include "i18n/window_scripts.h"

namespace quillfen {
namespace {

using enum TScriptItemKind;

// The dialog's built-in English entries, in the order BuiltInScript writes them as lines. Every
// entry is of Text kind, so TWindowLanguage registers each one as a text property.
constexpr TScriptItem kItems[] = {
    {"labDest.Caption", Text, "Destination"},
    {"rbDirFixed.Caption", Text, "Use this Directory:"},
    {"rbDirSource.Caption", Text, "Same Directory as Sourcefile"},
    {"labFilename.Caption", Text, "Filename"},
    {"labFilenamePlaceholder.Caption", Text, "[Filename]"},
    {"labNameNumber.Caption", Text, "Name (# for numbers):"},
    {"labStartCounter.Caption", Text, "Start counting at:"},
    {"rbNameCounter.Caption", Text, "Rename files using counter:"},
    {"rbNamePrefix.Caption", Text, "Original Name with prefix / suffix:"},
    {"pbCancel.Caption", Text, "Cancel"},
    {"pbStart.Caption", Text, "Start Conversion"},
    {"cbUseOrigFiledate.Caption", Text, "Keep file date"},
    {"Caption", Text, "Convert Settings"},
    {"labOptions.Caption", Text, "Options"},
};

}  // namespace

// The span views the static kItems table, so the returned definition stays valid for the program's
// run. Language files reach these entries through this component path.
TWindowScriptDef ConvertOptionsScript() { return {"Form1.frmConvertOpt.Multilanguage1", kItems}; }

}  // namespace quillfen
