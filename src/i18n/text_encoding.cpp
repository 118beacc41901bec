/*
 * Turns a language file's bytes into UTF-8. DecodeLanguageText runs IsValidUtf8 over the whole
 * buffer. Valid text is kept, with any leading byte order mark removed. Anything else goes through
 * Windows1252ToUtf8, which maps each byte to one code point and encodes it with AppendUtf8.
 */
#include "i18n/text_encoding.h"

#include <array>
#include <cstdint>

namespace quillfen {
namespace {

// Code points of the bytes 0x80..0x9F in Windows-1252; 0 marks the undefined ones.
constexpr std::array<std::uint16_t, 32> kHighControls = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

// Writes one, two or three bytes, which is enough here because its only caller passes code points
// below 0x10000. Example: 0xE9 becomes C3 A9.
void AppendUtf8(std::string& out, std::uint32_t code) {
  if (code < 0x80) {
    out += static_cast<char>(code);
  } else if (code < 0x800) {
    out += static_cast<char>(0xC0 | (code >> 6));
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else {
    out += static_cast<char>(0xE0 | (code >> 12));
    out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
  }
}

bool IsContinuation(unsigned char c) { return (c & 0xC0) == 0x80; }

}  // namespace

// Lead bytes 0x80..0xC1 and those above 0xF4 fail at once, which also rules out two-byte
// overlongs. Each continuation byte adds six bits before the decoded value is checked. An empty
// input is valid.
bool IsValidUtf8(std::string_view bytes) {
  std::size_t i = 0;
  while (i < bytes.size()) {
    const auto lead = static_cast<unsigned char>(bytes[i]);
    std::size_t length;
    std::uint32_t code;
    if (lead < 0x80) {
      ++i;
      continue;
    } else if (lead >= 0xC2 && lead <= 0xDF) {
      length = 2, code = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
      length = 3, code = lead & 0x0F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
      length = 4, code = lead & 0x07;
    } else {
      return false;
    }
    if (bytes.size() - i < length) return false;
    for (std::size_t k = 1; k < length; ++k) {
      const auto c = static_cast<unsigned char>(bytes[i + k]);
      if (!IsContinuation(c)) return false;
      code = (code << 6) | (c & 0x3F);
    }
    // Example: E0 80 80 decodes to 0, which is below 0x800, so it is refused.
    const bool overlong = (length == 3 && code < 0x800) || (length == 4 && code < 0x10000);
    const bool surrogate = code >= 0xD800 && code <= 0xDFFF;
    if (overlong || surrogate || code > 0x10FFFF) return false;
    i += length;
  }
  return true;
}

std::string Windows1252ToUtf8(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size() + bytes.size() / 4);
  for (char ch : bytes) {
    const auto c = static_cast<unsigned char>(ch);
    std::uint32_t code = c;
    if (c >= 0x80 && c <= 0x9F && kHighControls[c - 0x80] != 0) code = kHighControls[c - 0x80];
    AppendUtf8(out, code);
  }
  return out;
}

std::string DecodeLanguageText(std::string_view bytes) {
  // A buffer that fails validation is converted whole, including any mark bytes at its start.
  if (!IsValidUtf8(bytes)) return Windows1252ToUtf8(bytes);
  if (bytes.starts_with(kByteOrderMark)) bytes.remove_prefix(kByteOrderMark.size());
  return std::string(bytes);
}

}  // namespace quillfen
