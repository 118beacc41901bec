// The settings files a folder holds, as the setting browser lists them.
#pragma once

#include <string>
#include <vector>

namespace quillfen {

/// The names of the files in `folder` whose extension is ".ini" in any case ("web.ini",
/// "Quillfen.INI"), hidden ones included, ordered by name without regard to case. Only
/// regular files (or links to them) are listed: a folder named "x.ini" cannot be read or
/// written as a settings file. A folder that cannot be listed gives an empty list.
std::vector<std::string> ListSettingsFiles(const std::string& folder);

}  // namespace quillfen
