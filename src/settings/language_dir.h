// Where the language files lie. Part of the settings layer because the folder follows from
// the program folder, which the settings store determines.
#pragma once

#include <filesystem>

namespace quillfen {

/// The language folder: `<programFolder>/Language` when that folder exists, else the
/// language files shipped with the build tree or, after installation, with the program.
std::filesystem::path FindLanguageDir(const std::filesystem::path& programFolder);

}  // namespace quillfen
