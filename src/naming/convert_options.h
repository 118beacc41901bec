// The naming object of a conversion run: the options, the running counter, the overwrite
// question and the file date.
#pragma once

#include <string>

#include "naming/convert_settings.h"
#include "naming/front_end.h"
#include "naming/target_file.h"
#include "settings/messages.h"

namespace quillfen {

/// One per conversion run, made by the run's owner and used in list order. Not thread-safe:
/// a parallel run calls AssignTargetFileName and ConfirmTarget from one thread in list order,
/// and may hand the names to its workers afterwards.
class TConvertOptions {
 public:
  /// The counter starts at `settings.StartCounting`, taken within 0 .. kMaxCounter.
  explicit TConvertOptions(TConvertSettings settings);

  /// The options, with `StartCounting` following the counter after every name.
  const TConvertSettings& Settings() const { return FSettings; }
  /// The number the counter rule uses for the next name.
  int Counter() const { return FCounter; }
  /// Sets the counter (the value the user confirmed when starting the run).
  void SetCounter(int counter) { FCounter = counter; }

  /// The target path for the next file, without looking at the disk (BuildTargetFileName):
  /// the counter advances when the counter rule is on, and `StartCounting` becomes the
  /// counter in any case. Never fails.
  std::string AssignTargetFileName(const std::string& sourcePath);

  /// The overwrite step for a path from AssignTargetFileName: `targetPath` when nothing
  /// lies there; otherwise `frontEnd.AskOverwrite` with the message Str5 of `messages`
  /// ("%1%" replaced by the path), and `targetPath` when it answers yes, an empty text (do
  /// not write this file) when it answers no. The source itself counts as existing, so it
  /// is never replaced without a yes. Exceptions of the front end pass through.
  static std::string ConfirmTarget(const std::string& sourcePath, const std::string& targetPath,
                                   TFrontEnd& frontEnd, const TMessageTable& messages);

  /// Both steps for one file in a run that writes each file before naming the next: the
  /// path to write, or an empty text when the user declined to replace an existing file
  /// (the counter has advanced all the same).
  std::string GetTargetFileName(const std::string& sourcePath, TFrontEnd& frontEnd,
                                const TMessageTable& messages);

  /// After the target has been written completely: with `KeepFileDate`, gives it the
  /// modification time of the source. A target that cannot be opened for writing, or a
  /// source that cannot be read, is skipped without a message. Never throws.
  void SetTargetFileDate(const std::string& sourcePath, const std::string& targetPath) const;

 private:
  TConvertSettings FSettings;
  int FCounter;
};

}  // namespace quillfen
