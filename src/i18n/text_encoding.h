// Character sets of language files: UTF-8 as written today, Windows-1252 as older
// single-byte files were written.
#pragma once

#include <string>
#include <string_view>

namespace quillfen {

/// True when `bytes` is well-formed UTF-8 (no overlong forms, no surrogates, nothing above
/// U+10FFFF).
bool IsValidUtf8(std::string_view bytes);

/// Converts Windows-1252 bytes to UTF-8. The five bytes that code page leaves undefined
/// (0x81, 0x8D, 0x8F, 0x90, 0x9D) become the control characters of the same number, as
/// Windows itself converts them.
std::string Windows1252ToUtf8(std::string_view bytes);

/// The text of a language file as UTF-8: a file that is valid UTF-8 is kept (a leading byte
/// order mark dropped), any other file is taken as Windows-1252 and converted.
std::string DecodeLanguageText(std::string_view bytes);

}  // namespace quillfen
