#include "engine/file_list.h"

#include <algorithm>

#include "engine/source_loader.h"
#include "settings/ini_file.h"

namespace quillfen {
namespace {

const char* const kAccepted[] = {".BMP", ".JPG",  ".JPEG", ".PNG",      ".TIF",  ".TIFF",
                                 ".PSD", ".PDD",  ".PSP",  ".PSPIMAGE", ".HEIC", ".HEIF",
                                 ".HIF", ".AVIF", ".WEBP", ".JXL"};

char AsciiUpper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c; }

}  // namespace

bool TFileList::IsAcceptedFile(const std::string& name) {
  const std::string ext = UpperExtension(name);
  return std::any_of(std::begin(kAccepted), std::end(kAccepted),
                     [&](const char* a) { return ext == a; });
}

bool TFileList::IsInList(const std::string& Name) const {
  return std::any_of(FRows.begin(), FRows.end(), [&](const TListRow& row) {
    return row.Caption.size() == Name.size() &&
           std::equal(Name.begin(), Name.end(), row.Caption.begin(),
                      [](char a, char b) { return AsciiUpper(a) == AsciiUpper(b); });
  });
}

void TFileList::AddFiles(const std::vector<std::string>& Names) {
  for (const std::string& name : Names)
    if (IsAcceptedFile(name) && !IsInList(name)) FRows.push_back(TListRow{name, "", "", false});
}

void TFileList::DeleteSelectedFiles() {
  std::erase_if(FRows, [](const TListRow& row) { return row.Selected; });
}

std::optional<std::size_t> TFileList::FirstSelected() const {
  for (std::size_t i = 0; i < FRows.size(); ++i)
    if (FRows[i].Selected) return i;
  return std::nullopt;
}

void TFileList::SetRowSizes(std::size_t row, const std::string& sizeText, std::int64_t fileBytes) {
  TListRow& r = FRows.at(row);
  r.SizeText = sizeText;
  r.KBText = FormatDecimal(static_cast<double>(fileBytes) / 1024.0, 2, TNumberFormat::User(), true);
}

}  // namespace quillfen
