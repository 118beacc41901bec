// Language files on disk: where they lie, which exist, reading them (UTF-8 or older
// Windows-1252 files) and writing them (UTF-8, CR LF line ends).
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace quillfen {

/// The extension of language files.
inline constexpr char kLanguageExtension[] = ".lng";

/// True for a language name that can be a file name in the language folder: not empty, no
/// "/" and no NUL, not "." or "..".
bool IsValidLanguageName(const std::string& language);

/// The file of `language` in `folder`, found as the language menu lists it: `language`.lng
/// when that exists, else the file whose name is the language and the extension in any case
/// ("Deutsch.LNG"; a file whose name differs from `language` only in case counts when nothing
/// closer exists). `folder`/`language`.lng, where a new file goes, when there is none.
std::filesystem::path LanguageFilePath(const std::filesystem::path& folder,
                                       const std::string& language);

/// The languages of the folder: the names (without ".lng", compared without regard to case)
/// of its ordinary, not hidden files ending in ".lng", sorted by name without regard to
/// case. A missing or unreadable folder gives an empty list.
std::vector<std::string> ListLanguageFiles(const std::filesystem::path& folder);

/// Reads a language file as lines (split at CR LF, CR or LF) in UTF-8; a file that is not
/// valid UTF-8 is converted from Windows-1252. nullopt, without a message, when the file is
/// missing, unreadable, not an ordinary file or implausibly large (over 16 MB).
std::optional<std::vector<std::string>> ReadLanguageFile(const std::filesystem::path& path);

/// Writes lines as a language file: UTF-8, every line ended by CR LF. The file is written
/// under a temporary name beside the target and renamed into place, so an existing file is
/// replaced whole or not at all. Throws Error naming the file when it cannot be written.
void WriteLanguageFile(const std::filesystem::path& path, const std::vector<std::string>& lines);

}  // namespace quillfen
