#include "settings/messages.h"

namespace quillfen {
namespace {

const std::array<std::string, 8> kEnglish = {
    "Unknown file extension:",
    "KB",
    "Finished\n%1% Files(s) converted",
    "Convert all",
    "There allready exists a file with the name:\n%1%\n\nDo you like to overwrite this file?",
    "File exists",
    "Select Directory",
    "Aborted\n%1% Files(s) converted",
};

}  // namespace

std::string ReplaceAll(std::string text, const std::string& what, const std::string& with) {
  if (what.empty()) return text;
  for (std::size_t pos = text.find(what); pos != std::string::npos;
       pos = text.find(what, pos + with.size()))
    text.replace(pos, what.size(), with);
  return text;
}

TMessageTable::TMessageTable() : FTexts(kEnglish) {}

std::string TMessageTable::Format(TMessage key, const std::string& value) const {
  return ReplaceAll(Text(key), "%1%", value);
}

std::string TMessageTable::Name(TMessage key) {
  return "Str" + std::to_string(static_cast<int>(key));
}

const std::string& TMessageTable::English(TMessage key) { return kEnglish[Index(key)]; }

}  // namespace quillfen
