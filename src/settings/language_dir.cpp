#include "settings/language_dir.h"

#include <system_error>

namespace quillfen {

std::filesystem::path FindLanguageDir(const std::filesystem::path& programFolder) {
  std::error_code ec;
  const std::filesystem::path own = programFolder / "Language";
  if (std::filesystem::is_directory(own, ec)) return own;
  const std::filesystem::path source = QUILLFEN_SOURCE_LANGUAGE_DIR;
  if (std::filesystem::is_directory(source, ec)) return source;
  return QUILLFEN_INSTALL_LANGUAGE_DIR;
}

}  // namespace quillfen
