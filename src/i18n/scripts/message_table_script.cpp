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
    {"CliHelpProgram", NamedText, "Quillfen: photos into JPEG files under a size limit"},
    {"CliHelpFooter", NamedText,
     "'Settings come from section Main of the active settings file (see /Ini=FILE);\\nflags "
     "override them for one run.'"},
    {"CliHelpRender", NamedText, "Render pictures into JPEG files"},
    {"CliHelpConvert", NamedText,
     "'Convert pictures as the desktop program's automatic run does: the stored recipe, "
     "frame,\\ntext and naming rule, the counter stored back at the end'"},
    {"CliHelpRenderFiles", NamedText, "Picture files to render"},
    {"CliHelpOutput", NamedText, "Output JPEG file (one input only)"},
    {"CliHelpRenderOutDir", NamedText, "Folder for the outputs, named after the sources"},
    {"CliHelpRenderOverwrite", NamedText, "Replace output files that exist"},
    {"CliHelpConvertFiles", NamedText, "Picture files to convert, in this order"},
    {"CliHelpJobs", NamedText, "Files converted at once (default: the machine's cores)"},
    {"CliHelpOverwrite", NamedText, "Replace existing output files"},
    {"CliHelpSkipExisting", NamedText,
     "Keep existing output files (the default when no one can be asked)"},
    {"CliHelpOutDir", NamedText, "Write into this folder instead of beside the sources"},
    {"CliHelpPrefix", NamedText, "Name outputs PREFIX + source name + suffix"},
    {"CliHelpSuffix", NamedText, "Text after the source name"},
    {"CliHelpCounter", NamedText, "Name outputs by a pattern, # for each digit: web_####"},
    {"CliHelpKeepDate", NamedText, "Give each output the date of its source"},
    {"CliHelpResize", NamedText, "Fit into a box WIDTHxHEIGHT (0 = same as the other side)"},
    {"CliHelpMaxKb", NamedText, "Highest quality whose file stays within this many KB"},
    {"CliHelpQuality", NamedText, "Fixed JPEG quality 1..100 (no size search)"},
    {"CliHelpSharpen", NamedText, "Sharpen amount in hundredths, 0..300"},
    {"CliHelpNoExif", NamedText, "Do not carry the source's EXIF data into the output"},
    {"CliHelpCodec", NamedText, "JPEG codec: library (default) or internal"},
    {"CliHelpBackground", NamedText,
     "Colour laid under transparent pictures, #RRGGBB (default: white)"},
    {"CliNeedOutput", NamedText, "give either -o FILE or --out-dir DIR"},
    {"CliOneOutput", NamedText, "-o takes one input file; use --out-dir for several"},
    {"CliBadResize", NamedText, "expected WIDTHxHEIGHT, got %1%"},
    {"CliSmallBox", NamedText, "the box must be larger than 4 pixels"},
    {"CliSizeOrQuality", NamedText, "--max-kb and --quality exclude each other"},
    {"CliBadColour", NamedText, "expected #RRGGBB, got %1%"},
    {"CliHelpHelp", NamedText, "Print this help message and exit"},
    {"CliHelpVersion", NamedText, "Display program version information and exit"},
    {"CliOverLimit", NamedText, "%1% written file(s) over the size limit"},
    {"CliListOverLimit", NamedText, "over the limit %1%: %2% above %3%"},
    {"CliDryRun", NamedText, "Dry run: nothing was written"},
};

}  // namespace

TWindowScriptDef MessageTableScript() { return {"Form1.frmRessource.lng", kItems}; }

}  // namespace quillfen
