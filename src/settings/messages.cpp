/*
 * Holds the program's English message texts and the names their keys go by, and fills "%N%"
 * placeholders in them. A TMessageTable starts as a copy of the English texts and reads from its
 * own copy, while English gives the fixed English text of a key without a table. ErrorText turns a
 * caught exception into a message: memory errors and this program's Error kinds map to their
 * texts, other errors keep their own.
 */
#include "settings/messages.h"

#include <new>

#include "base/error.h"

namespace quillfen {
namespace {

// Looked up by position through Index(key), so an entry's place in this list is the key it belongs
// to.
const std::array<std::string, kMessageCount> kEnglish = {
    "Unknown file extension:",
    "KB",
    "Finished\n%1% File(s) converted",
    "Convert all",
    "There already exists a file with the name:\n%1%\n\nDo you like to overwrite this file?",
    "File exists",
    "Select Directory",
    "Aborted\n%1% File(s) converted",
    "%1% written, %2% skipped, %3% failed; %4% in, %5% out",
    "skipped %1%: %2%",
    "failed %1%: %2%",
    "%1%: skipped: %2%",
    "%1%: FAILED: %2%",
    "%1%: not a picture file this program reads; left out",
    "%1% elapsed, %2% left",
    "[y/N]",
    "%1%: would replace its own source",
    "%1% exists (use --overwrite to replace it)",
    "Cannot create the folder %1%",
    "%1%: not rendered",
    "Quillfen: photos into JPEG files under a size limit",
    "Settings come from section Main of the active settings file (see /Ini=FILE);\nflags override "
    "them for one run.",
    "Render pictures into JPEG files",
    "Convert pictures as the desktop program's automatic run does: the stored recipe, frame,\ntext "
    "and naming rule, the counter stored back at the end",
    "Picture files to render",
    "Output JPEG file (one input only)",
    "Folder for the outputs, named after the sources",
    "Replace output files that exist",
    "Picture files to convert, in this order",
    "Files converted at once (default: the machine's cores)",
    "Replace existing output files",
    "Keep existing output files (the default when no one can be asked)",
    "Write into this folder instead of beside the sources",
    "Name outputs PREFIX + source name + suffix",
    "Text after the source name",
    "Name outputs by a pattern, # for each digit: web_####",
    "Give each output the date of its source",
    "Fit into a box WIDTHxHEIGHT (0 = same as the other side)",
    "Highest quality whose file stays within this many KB",
    "Fixed JPEG quality 1..100 (no size search)",
    "Sharpen amount in hundredths, 0..300",
    "Do not carry the source's EXIF data into the output",
    "JPEG codec: library (default) or internal",
    "Colour laid under transparent pictures, #RRGGBB (default: white)",
    "give either -o FILE or --out-dir DIR",
    "-o takes one input file; use --out-dir for several",
    "expected WIDTHxHEIGHT, got %1%",
    "the box must be larger than 4 pixels",
    "--max-kb and --quality exclude each other",
    "expected #RRGGBB, got %1%",
    "Print this help message and exit",
    "Display program version information and exit",
    "%1% written file(s) over the size limit",
    "over the limit %1%: %2% above %3%",
    "Dry run: nothing was written",
    "Colour profiles: sRGB (convert to sRGB, default), keep (write the source's profile) or drop "
    "(ignore profiles)",
    "Carry the EXIF data without its embedded thumbnail picture",
    "Smart fit: never below this quality nor above --max-kb; shrink the picture instead",
    "Render and name every file and print the results, but write nothing (no outputs, no stored "
    "counter)",
    "Write a record of every file to FILE (.csv or .jsonl)",
    "%1% x %2% pixels: a JPEG file holds at most 65500 pixels on a side; resize the picture to "
    "convert it",
    "%1% is a source of this run; not replaced",
    "%1% was written after this run began; not replaced",
    "%1% is larger than the %2% a settings or language file may be; it is left as it is and not "
    "read",
    "Metadata: all (as the source has it, default), essential (camera, lens, dates, exposure, "
    "GPS, author; smallest) or none",
    kDamagedText,
    kUnreadableText,
    kMissingText,
    "Not enough memory to convert this file",
    "not a picture this program reads",
    "Dry run finished\n%1% File(s) would be written",
    "Dry run aborted\n%1% File(s) would be written",
    "%1% would be written, %2% skipped, %3% failed; %4% in, %5% out",
    "(over the limit)",
    "warning: %1%",
    "the counter %1% was not stored, the next run starts again at %2%: %3%",
    "--min-quality needs a size limit (--max-kb)",
    "%1% file(s) would be over the size limit",
};

// The names of the command line's keys, from CliSummary on.
const std::array<const char*, kMessageCount - 8> kCliNames = {
    "CliSummary",           "CliListSkipped",     "CliListFailed",       "CliFileSkipped",
    "CliFileFailed",        "CliNotAPicture",     "CliProgress",         "CliAskAnswers",
    "CliOwnSource",         "CliOutputExists",    "CliNoFolder",         "CliNotRendered",
    "CliHelpProgram",       "CliHelpFooter",      "CliHelpRender",       "CliHelpConvert",
    "CliHelpRenderFiles",   "CliHelpOutput",      "CliHelpRenderOutDir", "CliHelpRenderOverwrite",
    "CliHelpConvertFiles",  "CliHelpJobs",        "CliHelpOverwrite",    "CliHelpSkipExisting",
    "CliHelpOutDir",        "CliHelpPrefix",      "CliHelpSuffix",       "CliHelpCounter",
    "CliHelpKeepDate",      "CliHelpResize",      "CliHelpMaxKb",        "CliHelpQuality",
    "CliHelpSharpen",       "CliHelpNoExif",      "CliHelpCodec",        "CliHelpBackground",
    "CliNeedOutput",        "CliOneOutput",       "CliBadResize",        "CliSmallBox",
    "CliSizeOrQuality",     "CliBadColour",       "CliHelpHelp",         "CliHelpVersion",
    "CliOverLimit",         "CliListOverLimit",   "CliDryRun",           "CliHelpColours",
    "CliHelpDropThumbnail", "CliHelpMinQuality",  "CliHelpDryRun",       "CliHelpReport",
    "CliJpegSideLimit",     "CliSourceOfRun",     "CliWrittenDuringRun", "CliFileTooLarge",
    "CliHelpMetadata",      "ErrDamaged",         "ErrUnreadable",       "ErrMissing",
    "ErrNoMemory",          "NotAPicture",        "DryRunFinished",      "DryRunAborted",
    "CliDryRunSummary",     "CliOverLimitMark",   "CliWarning",          "CliCounterNotStored",
    "CliMinQualityLimit",   "CliDryRunOverLimit",
};

}  // namespace

std::string ReplaceAll(std::string text, const std::string& what, const std::string& with) {
  // An empty pattern would match at every position and never end the loop, so the text comes back
  // unchanged.
  if (what.empty()) return text;
  for (std::size_t pos = text.find(what); pos != std::string::npos;
       pos = text.find(what, pos + with.size()))
    text.replace(pos, what.size(), with);
  return text;
}

TMessageTable::TMessageTable() : FTexts(kEnglish) {}

std::string TMessageTable::Format(TMessage key, const std::string& value) const {
  // Only "%1%" is filled, at every place it occurs; any other placeholder stays as written.
  return ReplaceAll(Text(key), "%1%", value);
}

std::string TMessageTable::Format(TMessage key, std::initializer_list<std::string> values) const {
  // One pass over the text, so that a value holding "%2%" is not replaced again.
  const std::string& text = Text(key);
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    // Only one digit is read, so up to nine values can be used and "%10%" stays literal.
    if (text[i] == '%' && i + 2 < text.size() && text[i + 1] >= '1' && text[i + 1] <= '9' &&
        text[i + 2] == '%') {
      const std::size_t n = static_cast<std::size_t>(text[i + 1] - '1');
      // A placeholder with no value stays as written: "%1% and %2%" with the single value "a"
      // gives "a and %2%".
      if (n < values.size()) {
        out += *(values.begin() + n);
        i += 2;
        continue;
      }
    }
    out += text[i];
  }
  return out;
}

std::string TMessageTable::Name(TMessage key) {
  const int k = static_cast<int>(key);
  // Keys up to 8 are named "Str" with their number (3 gives "Str3"); a later key k takes entry k -
  // 9 of kCliNames.
  return k <= 8 ? "Str" + std::to_string(k) : kCliNames[static_cast<std::size_t>(k - 9)];
}

std::string TMessageTable::ErrorText(const std::exception& error) const {
  // Checked first, so a memory error gets its own message instead of what() text.
  if (dynamic_cast<const std::bad_alloc*>(&error)) return Text(TMessage::ErrNoMemory);
  const auto* own = dynamic_cast<const Error*>(&error);
  // Exceptions that are not this program's Error, and Errors of kind Other, show their what() text
  // as it is.
  if (!own || own->Kind() == TErrorKind::Other) return error.what();
  const TMessage key = own->Kind() == TErrorKind::Damaged   ? TMessage::ErrDamaged
                       : own->Kind() == TErrorKind::Missing ? TMessage::ErrMissing
                                                            : TMessage::ErrUnreadable;
  return FormatFileError(Text(key), own->File(), own->Detail());
}

// Static and independent of any table, so it gives the English text even where no table exists.
const std::string& TMessageTable::English(TMessage key) { return kEnglish[Index(key)]; }

}  // namespace quillfen
