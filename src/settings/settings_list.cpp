/*
 * Lists a folder's ".ini" files for the setting browser, skipping anything that is not a regular
 * file, and sorts the names without regard to case.
 */
#include "settings/settings_list.h"

#include <algorithm>
#include <filesystem>

#include "base/ascii_text.h"

namespace quillfen {
std::vector<std::string> ListSettingsFiles(const std::string& folder) {
  namespace fs = std::filesystem;
  std::vector<std::string> names;
  std::error_code ec;
  // A listing error ends the loop quietly with the names gathered so far.
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    std::error_code typeError;
    if (!it->is_regular_file(typeError)) continue;
    if (!SameText(FileExtension(name), ".ini")) continue;
    names.push_back(name);
  }
  std::sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
    const std::string la = LowerAscii(a), lb = LowerAscii(b);
    // Names equal apart from case fall back to byte order, so "A.ini" precedes "a.ini".
    return la != lb ? la < lb : a < b;
  });
  return names;
}

}  // namespace quillfen
