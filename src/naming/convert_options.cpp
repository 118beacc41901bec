/*
 * Holds one run's settings and counter. AssignTargetFileName names a file and advances the
 * counter, ConfirmTarget checks the disk and asks the front end, and GetTargetFileName chains the
 * two. StartCounting is rewritten after construction and after each name.
 */
#include "naming/convert_options.h"

#include <utility>

#include "naming/target_name.h"

namespace quillfen {

TConvertOptions::TConvertOptions(TConvertSettings settings)
    : FSettings(std::move(settings)), FCounter(ClampedCounter(FSettings.StartCounting)) {
  // Written back so Settings() shows the clamped value from the start.
  FSettings.StartCounting = FCounter;
}

std::string TConvertOptions::AssignTargetFileName(const std::string& sourcePath) {
  std::string target = BuildTargetFileName(FSettings, sourcePath, FCounter);
  // The counter moves only under the counter rule; with the prefix rule it stays put.
  if (FSettings.NameCounter) FCounter = NextCounter(FCounter);
  FSettings.StartCounting = FCounter;
  return target;
}

std::string TConvertOptions::ConfirmTarget(const std::string& sourcePath,
                                           const std::string& targetPath, TFrontEnd& frontEnd,
                                           const TMessageTable& messages) {
  // Both Exists and IsSource fall through to the question, so the source is never replaced without
  // a yes.
  if (CheckTarget(sourcePath, targetPath) == TTargetState::Free) return targetPath;
  const std::string question = messages.Format(TMessage::Str5, targetPath);
  // An empty result tells the caller not to write this file.
  return frontEnd.AskOverwrite(targetPath, question) ? targetPath : std::string();
}

std::string TConvertOptions::GetTargetFileName(const std::string& sourcePath, TFrontEnd& frontEnd,
                                               const TMessageTable& messages) {
  return ConfirmTarget(sourcePath, AssignTargetFileName(sourcePath), frontEnd, messages);
}

void TConvertOptions::SetTargetFileDate(const std::string& sourcePath,
                                        const std::string& targetPath) const {
  if (FSettings.KeepFileDate) CopyFileDate(sourcePath, targetPath);
}

}  // namespace quillfen
