// File operations of the render and the batch run: the private temporary folder and
// writing a file so that a failure never leaves a partial file under its name.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "base/error.h"

namespace quillfen {

/// A private folder below $TMPDIR (or /tmp), "quillfen-<pid>-XXXXXX", made on construction
/// and removed with everything in it on destruction. One per render context. Throws Error
/// when it cannot be made.
class TTempFolder {
 public:
  TTempFolder();
  ~TTempFolder();
  TTempFolder(const TTempFolder&) = delete;
  TTempFolder& operator=(const TTempFolder&) = delete;
  const std::string& Path() const { return FPath; }
  std::string File(const std::string& name) const { return FPath + "/" + name; }

 private:
  std::string FPath;
};

/// Raised by WriteFileAtomically when replacing is not allowed and the target exists,
/// including a file that appeared under that name while the new one was written.
class ETargetExists : public Error {
 public:
  explicit ETargetExists(const std::string& path);
};

/// Writes `bytes` to a temporary name in the target's folder and renames it into place.
/// On failure the temporary file is removed, the target is untouched, and Error names the
/// file and the reason. With `replace` false an existing target is never replaced:
/// ETargetExists.
void WriteFileAtomically(const std::string& path, const std::vector<std::uint8_t>& bytes,
                         bool replace = true);

/// Removes what processes that are gone left behind in `folder`: temporary files of
/// interrupted writes (see TempFileTemplate) owned by this user whose process no longer
/// runs. Files of running processes, other users' files and every other file stay.
/// Returns how many were removed; never fails.
int RemoveStaleTempFiles(const std::string& folder);

/// The same for the private temporary folders (TTempFolder) below $TMPDIR or /tmp.
int RemoveStaleTempFolders();

}  // namespace quillfen
