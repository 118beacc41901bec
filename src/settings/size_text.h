// Sizes as the program shows them: kilobytes (1 KB = 1024 bytes) with two decimals and
// thousands separators in the user's number format.
#pragma once

#include <cstdint>
#include <string>

#include "settings/messages.h"

namespace quillfen {

/// `bytes` in kilobytes: "1.234,56" in a German number format, "1,234.56" in an English one.
std::string FormatKilobytes(std::int64_t bytes);

/// FormatKilobytes, a blank and the unit of the message table (Str2): "1,234.56 KB".
std::string KilobytesText(std::int64_t bytes, const TMessageTable& messages);

}  // namespace quillfen
