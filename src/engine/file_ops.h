// File operations of the render and the batch run: the private temporary folder and
// writing a file so that a failure never leaves a partial file under its name.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace quillfen {

/// A private folder below $TMPDIR (or /tmp), made on construction and removed with
/// everything in it on destruction. One per render context. Throws Error when it cannot
/// be made.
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

/// Writes `bytes` to a temporary name in the target's folder and renames it into place.
/// On failure the temporary file is removed, the target is untouched, and Error names the
/// file and the reason. With `replace` false an existing target is never replaced: Error.
void WriteFileAtomically(const std::string& path, const std::vector<std::uint8_t>& bytes,
                         bool replace = true);

}  // namespace quillfen
