// Where the language files lie. Part of the settings layer because the folder follows from
// the program folder, which the settings store determines.
#pragma once

#include <filesystem>

namespace quillfen {

/// The language folder: `<programFolder>/Language` when that folder exists; else the language
/// files installed with the running program (`share/quillfen/Language` beside its `bin`
/// folder, wherever the package was unpacked); else, in a build made to run from its build
/// tree, the source tree's; else those of the installation prefix the build was made for.
std::filesystem::path FindLanguageDir(const std::filesystem::path& programFolder);

/// The same for the program file `executable` in place of the running program's own.
std::filesystem::path FindLanguageDir(const std::filesystem::path& programFolder,
                                      const std::filesystem::path& executable);

}  // namespace quillfen
