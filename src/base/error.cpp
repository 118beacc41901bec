/*
 * Builds the message of an Error from its kind's English text, with the file and the detail filled
 * in.
 */
#include "base/error.h"

namespace quillfen {
namespace {

const char* TextOf(TErrorKind kind) {
  switch (kind) {
    case TErrorKind::Damaged:
      return kDamagedText;
    case TErrorKind::Unreadable:
      return kUnreadableText;
    case TErrorKind::Missing:
      return kMissingText;
    case TErrorKind::Other:
      break;
  }
  // Other has no text of its own, so its message is the detail alone.
  return "%2%";
}

}  // namespace

std::string FormatFileError(const std::string& text, const std::string& file,
                            const std::string& detail) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text.compare(i, 3, "%1%") == 0 || text.compare(i, 3, "%2%") == 0) {
      // The middle character tells which pattern matched. Replacements go to `out` and are never
      // scanned again, so a file name that holds "%2%" stays as it is.
      out += text[i + 1] == '1' ? file : detail;
      i += 2;
      continue;
    }
    out += text[i];
  }
  return out;
}

Error::Error(TErrorKind kind, const std::string& file, const std::string& detail)
    : std::runtime_error(FormatFileError(TextOf(kind), file, detail)),
      FKind(kind),
      FFile(file),
      FDetail(detail) {}

}  // namespace quillfen
