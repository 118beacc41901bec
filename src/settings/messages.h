// The message table: the texts Str1..Str8 that the program's message boxes and labels use.
#pragma once

#include <array>
#include <exception>
#include <initializer_list>
#include <string>

namespace quillfen {

/// Keys of the message table: Str1..Str8 of the windows, then the command line's texts.
enum class TMessage {
  Str1 = 1,
  Str2,
  Str3,
  Str4,
  Str5,
  Str6,
  Str7,
  Str8,
  CliSummary,              ///< counts written, skipped, failed; kilobytes in and out
  CliListSkipped,          ///< a skipped file in the list after the summary
  CliListFailed,           ///< a failed file in the list after the summary
  CliFileSkipped,          ///< a file skipped, as the run goes
  CliFileFailed,           ///< a file failed, as the run goes
  CliNotAPicture,          ///< a named file the program does not read
  CliProgress,             ///< time spent and time left beside the progress bar
  CliAskAnswers,           ///< the answers offered after the overwrite question
  CliOwnSource,            ///< an output that would replace its own source
  CliOutputExists,         ///< an output that exists, without --overwrite
  CliNoFolder,             ///< an output folder that cannot be made
  CliNotRendered,          ///< a file that gave no picture
  CliHelpProgram,          ///< the program's line in the help
  CliHelpFooter,           ///< the note below the help
  CliHelpRender,           ///< the render command
  CliHelpConvert,          ///< the convert command
  CliHelpRenderFiles,      ///< render's files
  CliHelpOutput,           ///< render's -o
  CliHelpRenderOutDir,     ///< render's --out-dir
  CliHelpRenderOverwrite,  ///< render's --overwrite
  CliHelpConvertFiles,     ///< convert's files
  CliHelpJobs,             ///< --jobs
  CliHelpOverwrite,        ///< convert's --overwrite
  CliHelpSkipExisting,     ///< --skip-existing
  CliHelpOutDir,           ///< convert's --out-dir
  CliHelpPrefix,           ///< --prefix
  CliHelpSuffix,           ///< --suffix
  CliHelpCounter,          ///< --counter
  CliHelpKeepDate,         ///< --keep-date
  CliHelpResize,           ///< --resize
  CliHelpMaxKb,            ///< --max-kb
  CliHelpQuality,          ///< --quality
  CliHelpSharpen,          ///< --sharpen
  CliHelpNoExif,           ///< --no-exif
  CliHelpCodec,            ///< --codec
  CliHelpBackground,       ///< --background
  CliNeedOutput,           ///< render without a place for its output
  CliOneOutput,            ///< render -o with several files
  CliBadResize,            ///< a --resize value that is no box
  CliSmallBox,             ///< a --resize box too small
  CliSizeOrQuality,        ///< both --max-kb and --quality
  CliBadColour,            ///< a --background value that is no colour
  CliHelpHelp,             ///< the --help flag
  CliHelpVersion,          ///< the --version flag
  CliOverLimit,            ///< how many written files are above the size limit
  CliListOverLimit,        ///< a file above the size limit in the list after the summary
  CliDryRun,               ///< after a run that wrote nothing
  CliHelpColours,          ///< --colours
  CliHelpDropThumbnail,    ///< --drop-thumbnail
  CliHelpMinQuality,       ///< --min-quality
  CliHelpDryRun,           ///< --dry-run
  CliHelpReport,           ///< --report
  CliJpegSideLimit,        ///< a picture too large on a side for a JPEG file
  CliSourceOfRun,          ///< an output that would replace a source of the same run
  CliWrittenDuringRun,     ///< an output name a file written since the run began holds
  CliFileTooLarge,         ///< a settings or language file above its size cap
  CliHelpMetadata,         ///< --metadata
  ErrDamaged,              ///< a picture whose data are damaged: file, the reader's detail
  ErrUnreadable,           ///< a picture that cannot be read otherwise: file, detail
  ErrMissing,              ///< a picture file that does not exist
  ErrNoMemory,             ///< a file too large for the memory there is
  NotAPicture,             ///< why a file that gives no picture is skipped
  DryRunFinished,          ///< the end of a dry run, with the files that would be written
  DryRunAborted,           ///< the end of an aborted dry run
  CliDryRunSummary,        ///< the counts of a dry run
  CliOverLimitMark,        ///< after a written file above the size limit
  CliWarning,              ///< a warning line
  CliCounterNotStored,     ///< a counter that could not be stored after a run
  CliMinQualityLimit,      ///< --min-quality without --max-kb
  CliDryRunOverLimit,      ///< how many files of a dry run would be above the size limit
};
/// How many keys the table holds.
constexpr int kMessageCount = static_cast<int>(TMessage::CliDryRunOverLimit);

/// The localised texts, English at start. "%1%", "%2%", ... in a text stand for values.
/// A plain value: each front end (and each worker) may hold its own copy.
class TMessageTable {
 public:
  TMessageTable();
  const std::string& Text(TMessage key) const { return FTexts[Index(key)]; }
  /// The text with every "%1%" replaced by `value`.
  std::string Format(TMessage key, const std::string& value) const;
  /// The text with "%1%", "%2%", ... replaced by the values in order.
  std::string Format(TMessage key, std::initializer_list<std::string> values) const;
  void SetText(TMessage key, std::string text) { FTexts[Index(key)] = std::move(text); }
  /// What the user reads for a failure: a damaged or unreadable picture, or too little
  /// memory, in this table's language; any other failure's own message.
  std::string ErrorText(const std::exception& error) const;
  /// The key's name in the language files ("Str1".."Str8", "CliSummary", ...).
  static std::string Name(TMessage key);
  /// The built-in English text of a key, line breaks as real line breaks.
  static const std::string& English(TMessage key);

 private:
  static std::size_t Index(TMessage key) { return static_cast<std::size_t>(key) - 1; }
  std::array<std::string, kMessageCount> FTexts;
};

/// Replaces every occurrence of `what` in `text` by `with`.
std::string ReplaceAll(std::string text, const std::string& what, const std::string& with);

}  // namespace quillfen
