#include "codec/jpeg_decode.h"

namespace quillfen {
namespace {

// libjpeg's sentence as the detail in brackets of a longer one: its first letter in lower
// case, unless the first word is an abbreviation ("JPEG ...").
std::string AsDetail(std::string text) {
  if (text.size() > 1 && text[0] >= 'A' && text[0] <= 'Z' && !(text[1] >= 'A' && text[1] <= 'Z'))
    text[0] = static_cast<char>(text[0] - 'A' + 'a');
  return text;
}

bool IsReadingStage(const std::string& stage) {
  return stage == jpeg::kStageParams || stage == jpeg::kStageRead;
}

// A picture that cannot be decoded is damaged, unless the file itself could not be read.
TErrorKind KindOf(const std::string& stage, int number) {
  if (!IsReadingStage(stage)) return TErrorKind::Other;
  return number == JERR_FILE_READ ? TErrorKind::Unreadable : TErrorKind::Damaged;
}

std::string OtherMessage(const std::string& stage, const std::string& fileName,
                         const std::string& text) {
  return "Error " + stage + " image:\r" + fileName + "\rError: " + text;
}

}  // namespace

EIJLError::EIJLError(const std::string& stage, const std::string& fileName, const std::string& text,
                     int number)
    : Error(KindOf(stage, number) == TErrorKind::Other
                ? Error(OtherMessage(stage, fileName, text))
                : Error(KindOf(stage, number), fileName, AsDetail(text))),
      FNumber(number),
      FStage(stage) {}

}  // namespace quillfen
