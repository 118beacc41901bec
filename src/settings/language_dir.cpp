/*
 * Finds the language folder in a fixed order of candidate places, taking the first one that
 * exists. The first overload asks Linux for the running program's path and passes it to the
 * second, which does the search.
 */
#include "settings/language_dir.h"

#include <system_error>

namespace quillfen {

namespace fs = std::filesystem;

fs::path FindLanguageDir(const fs::path& programFolder) {
  std::error_code ec;
  const fs::path self = fs::read_symlink("/proc/self/exe", ec);
  // If the link cannot be read, an empty path skips the installed-files candidate.
  return FindLanguageDir(programFolder, ec ? fs::path() : self);
}

fs::path FindLanguageDir(const fs::path& programFolder, const fs::path& executable) {
  std::error_code ec;
  const fs::path own = programFolder / "Language";
  if (fs::is_directory(own, ec)) return own;
  if (!executable.empty()) {
    const fs::path installed =
        executable.parent_path().parent_path() / "share" / "quillfen" / "Language";
    if (fs::is_directory(installed, ec)) return installed;
  }
#if QUILLFEN_LANGUAGE_FROM_SOURCE
  const fs::path source = QUILLFEN_SOURCE_LANGUAGE_DIR;
  if (fs::is_directory(source, ec)) return source;
#endif
  // Returned even when this folder does not exist.
  return QUILLFEN_INSTALL_LANGUAGE_DIR;
}

}  // namespace quillfen
