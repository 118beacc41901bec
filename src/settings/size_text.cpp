/*
 * Formats byte counts as kilobytes with two decimals in the user's number format, optionally
 * followed by the table's unit text.
 */
#include "settings/size_text.h"

#include "settings/ini_file.h"

namespace quillfen {

std::string FormatKilobytes(std::int64_t bytes) {
  return FormatDecimal(static_cast<double>(bytes) / 1024.0, 2, TNumberFormat::User(), true);
}

std::string KilobytesText(std::int64_t bytes, const TMessageTable& messages) {
  return FormatKilobytes(bytes) + " " + messages.Text(TMessage::Str2);
}

}  // namespace quillfen
