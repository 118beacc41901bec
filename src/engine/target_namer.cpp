#include "engine/target_namer.h"

#include "naming/target_file.h"

namespace quillfen {
namespace {

// The next counter name after `taken` that nothing lies at, or an empty text when the
// pattern gives `taken` again (it has no digits) or after many tries.
std::string NextFreeCounterName(TConvertOptions& options, const std::string& source,
                                const std::string& taken) {
  for (int tries = 0; tries < 100000; ++tries) {
    const std::string next = options.AssignTargetFileName(source);
    if (next == taken) break;
    if (CheckTarget(source, next) == TTargetState::Free) return next;
  }
  return {};
}

}  // namespace

TTargetNamer::TNamed TTargetNamer::Taken(const std::string& /*source*/, const std::string& taken) {
  return {"", taken + " exists; not replaced"};
}

TTargetNamer::TNamed TTargetNamer::Refused(const std::string& /*source*/,
                                           const std::string& /*target*/,
                                           const std::string& reason) {
  return {"", reason};
}

TConvertNamer::TConvertNamer(TConvertOptions& options, TFrontEnd& frontEnd,
                             const TMessageTable& messages, bool neverReplaceSources,
                             bool counterMovesOn)
    : FOptions(options),
      FFrontEnd(frontEnd),
      FMessages(messages),
      FNeverReplaceSources(neverReplaceSources),
      FCounterMovesOn(counterMovesOn) {}

TTargetNamer::TNamed TConvertNamer::Name(const std::string& source) {
  const std::string target = FOptions.AssignTargetFileName(source);
  if (FNeverReplaceSources && CheckTarget(source, target) == TTargetState::IsSource)
    return {"", target + " is the source itself; not replaced"};
  const bool exists = CheckTarget(source, target) != TTargetState::Free;
  if (exists && FCounterMovesOn && FOptions.Settings().NameCounter) {
    // A counter name only stands for "the next number", and the file under it may be
    // another run's output of a moment ago: rather than replace it or leave the file out,
    // it takes the next free number.
    const std::string next = NextFreeCounterName(FOptions, source, target);
    if (!next.empty()) return {next, "", false};
    return {"", target + " exists; no free counter number"};
  }
  // A name that exists now may be replaced only because the user has just said so.
  const std::string confirmed =
      TConvertOptions::ConfirmTarget(source, target, FFrontEnd, FMessages);
  if (!confirmed.empty()) return {confirmed, "", exists};
  return {"", target + " exists; not replaced"};
}

TTargetNamer::TNamed TConvertNamer::Taken(const std::string& source, const std::string& taken) {
  if (FOptions.Settings().NameCounter) {
    const std::string next = NextFreeCounterName(FOptions, source, taken);
    if (next.empty()) return {"", taken + " exists; no free counter number"};
    return {next, "", false};
  }
  if (CheckTarget(source, taken) == TTargetState::IsSource ||
      !FFrontEnd.AskOverwrite(taken, FMessages.Format(TMessage::Str5, taken)))
    return {"", taken + " exists; not replaced"};
  return {taken, "", true};
}

TTargetNamer::TNamed TConvertNamer::Refused(const std::string& source, const std::string& target,
                                            const std::string& reason) {
  if (!FOptions.Settings().NameCounter) return TTargetNamer::Refused(source, target, reason);
  const std::string next = NextFreeCounterName(FOptions, source, target);
  if (next.empty()) return {"", reason};
  return {next, "", false};
}

void TConvertNamer::Written(const std::string& source, const std::string& target) {
  FOptions.SetTargetFileDate(source, target);
}

}  // namespace quillfen
