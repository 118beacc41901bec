/*
 * Looks extensions up in kPictureExtensions by a linear, case-blind search. It builds the dialog's
 * pattern list from the listed entries, in table order.
 */
#include "base/picture_extensions.h"

#include <algorithm>

#include "base/ascii_text.h"

namespace quillfen {
namespace {

const TPictureExtension* FindExtension(std::string_view extension) {
  const auto entry =
      std::find_if(kPictureExtensions.begin(), kPictureExtensions.end(),
                   [&](const TPictureExtension& e) { return SameText(e.Extension, extension); });
  // The pointer points into the constexpr table, which lasts for the whole program; it is null
  // when no entry matches.
  return entry == kPictureExtensions.end() ? nullptr : &*entry;
}

}  // namespace

std::optional<TPictureFormat> PictureFormatOfExtension(std::string_view extension) {
  const TPictureExtension* entry = FindExtension(extension);
  if (entry == nullptr) return std::nullopt;
  return entry->Format;
}

bool IsListedPictureExtension(std::string_view extension) {
  const TPictureExtension* entry = FindExtension(extension);
  return entry != nullptr && entry->Listed;
}

std::string ListedPicturePatterns() {
  std::string patterns;
  for (const TPictureExtension& entry : kPictureExtensions) {
    if (!entry.Listed) continue;
    if (!patterns.empty()) patterns += ' ';
    // Entries are stored in upper case, so ".JPG" becomes "*.jpg". The blank goes before every
    // pattern but the first.
    patterns += '*' + LowerAscii(std::string(entry.Extension));
  }
  return patterns;
}

}  // namespace quillfen
