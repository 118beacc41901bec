// How a conversion gives each rendered file its target: the naming object of a batch run,
// or the fixed rule of a one-off render.
#pragma once

#include <string>

#include "naming/convert_options.h"
#include "naming/front_end.h"
#include "settings/messages.h"

namespace quillfen {

/// Names each rendered file and learns when it was written. A conversion calls it in list
/// order from one thread, and only for files that were rendered: a file that failed takes
/// no name (and no number of a counter).
class TTargetNamer {
 public:
  virtual ~TTargetNamer() = default;

  /// The path to write, or an empty Target with the reason the file is skipped. MayReplace
  /// says whether the write may replace a file at Target: only when the user allowed it at
  /// naming time, so a file that appears under the name later is never replaced by surprise.
  struct TNamed {
    std::string Target;
    std::string SkipReason;
    bool MayReplace = false;
  };
  /// Names the file rendered from `source`. May ask the user; throws Error for a file that
  /// cannot be named, which is that file's error.
  virtual TNamed Name(const std::string& source) = 0;
  /// `taken` was free (or not to be replaced) when it was given, but a file lies there now:
  /// another name to try, or an empty Target with the reason the file is skipped. Called in
  /// list order like Name. By default the file is skipped.
  virtual TNamed Taken(const std::string& source, const std::string& taken);
  /// `target` was allowed to be replaced at naming time, but the file there now must not be
  /// (see TReplaceGuard; `reason` says why): another name to try, or an empty Target with the
  /// reason the file is skipped. Called in list order like Name. By default the file is
  /// skipped.
  virtual TNamed Refused(const std::string& source, const std::string& target,
                         const std::string& reason);
  /// After `target` has been written completely.
  virtual void Written(const std::string& /*source*/, const std::string& /*target*/) {}
};

/// The naming object of a batch run as a namer: the options' rule and counter, the overwrite
/// question through `frontEnd`, and the source's date on the written file.
class TConvertNamer : public TTargetNamer {
 public:
  /// With `neverReplaceSources` a target that is the source itself is skipped without a
  /// question (an unattended "yes to all" must not compress the originals in place).
  /// With `counterMovesOn` a counter name that exists when it is given takes the next free
  /// number instead of replacing the file or leaving it out (an unattended run: another run
  /// may be writing into the same folder, and a counter name claims its number without
  /// replacing).
  TConvertNamer(TConvertOptions& options, TFrontEnd& frontEnd, const TMessageTable& messages,
                bool neverReplaceSources, bool counterMovesOn = false);
  TNamed Name(const std::string& source) override;
  /// A counter name moves on to the next free number, so that two runs into one folder both
  /// keep every file; any other name gets the overwrite question (or is skipped).
  TNamed Taken(const std::string& source, const std::string& taken) override;
  /// A counter name moves on to the next free number; any other name is skipped.
  TNamed Refused(const std::string& source, const std::string& target,
                 const std::string& reason) override;
  void Written(const std::string& source, const std::string& target) override;

 private:
  TConvertOptions& FOptions;
  TFrontEnd& FFrontEnd;
  const TMessageTable& FMessages;
  bool FNeverReplaceSources;
  bool FCounterMovesOn;
};

}  // namespace quillfen
