#include "engine/target_namer.h"

#include "naming/target_file.h"

namespace quillfen {

TConvertNamer::TConvertNamer(TConvertOptions& options, TFrontEnd& frontEnd,
                             const TMessageTable& messages, bool neverReplaceSources)
    : FOptions(options),
      FFrontEnd(frontEnd),
      FMessages(messages),
      FNeverReplaceSources(neverReplaceSources) {}

TTargetNamer::TNamed TConvertNamer::Name(const std::string& source) {
  const std::string target = FOptions.AssignTargetFileName(source);
  if (FNeverReplaceSources && CheckTarget(source, target) == TTargetState::IsSource)
    return {"", target + " is the source itself; not replaced"};
  const std::string confirmed =
      TConvertOptions::ConfirmTarget(source, target, FFrontEnd, FMessages);
  if (confirmed.empty()) return {"", target + " exists; not replaced"};
  return {confirmed, ""};
}

void TConvertNamer::Written(const std::string& source, const std::string& target) {
  FOptions.SetTargetFileDate(source, target);
}

}  // namespace quillfen
