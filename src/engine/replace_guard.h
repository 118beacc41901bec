// What a run may replace when it is allowed to replace: the files that lay under their names
// before it began. Never one of the run's own sources, nor a file written since it began: one
// of its own outputs, or an output of another run writing into the same folder.
#pragma once

#include <ctime>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "settings/messages.h"

namespace quillfen {

class TReplaceGuard {
 public:
  /// Notes the moment the run begins and which files its `sources` are.
  TReplaceGuard(const std::vector<std::string>& sources, const TMessageTable& messages);
  /// Why the file at `target` must not be replaced, or an empty text when it may be (also
  /// when nothing lies there).
  std::string Refusal(const std::string& target) const;
  /// Notes a file the run has written: it is never replaced by the same run.
  void Written(const std::string& target);

 private:
  using TFileId = std::pair<unsigned long, unsigned long>;  // device, inode
  std::timespec FStart{};
  std::set<TFileId> FSources;
  std::set<TFileId> FOutputs;
  const TMessageTable& FMessages;
};

}  // namespace quillfen
