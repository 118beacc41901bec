#include "codec/jpeg_codec.h"

namespace quillfen {
namespace {

std::string CodecMessage(const std::string& stage, const std::string& fileName,
                         const std::string& text, int number) {
  return "Error " + stage + " image:\r" + fileName + "\rError: " + text +
         "\rIJL Error number: " + std::to_string(number);
}

}  // namespace

EIJLError::EIJLError(const std::string& stage, const std::string& fileName, const std::string& text,
                     int number)
    : Error(CodecMessage(stage, fileName, text, number)), FNumber(number), FStage(stage) {}

}  // namespace quillfen
