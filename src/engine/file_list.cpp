/*
 * Keeps the batch's rows in the order they were added, filters new names by picture extension and
 * by an existing caption, and fills a row's size columns once it is shown or converted.
 */
#include "engine/file_list.h"

#include <algorithm>

#include "base/ascii_text.h"
#include "base/picture_extensions.h"
#include "engine/source_loader.h"
#include "settings/size_text.h"

namespace quillfen {

bool TFileList::IsAcceptedFile(const std::string& name) {
  return IsListedPictureExtension(FileExtension(name));
}

bool TFileList::IsInList(const std::string& Name) const {
  return std::any_of(FRows.begin(), FRows.end(),
                     [&](const TListRow& row) { return SameText(row.Caption, Name); });
}

void TFileList::AddFiles(const std::vector<std::string>& Names) {
  // IsInList looks at FRows as it grows, so a name repeated within Names is added only once.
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
  // at() throws std::out_of_range for an index past the end, so a stale row index fails loudly.
  TListRow& r = FRows.at(row);
  r.SizeText = sizeText;
  r.KBText = FormatKilobytes(fileBytes);
}

}  // namespace quillfen
