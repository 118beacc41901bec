// The file list: the source files of the next batch run, with each row's picture and file
// size once it has been shown or converted.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace quillfen {

/// One row: the file's path as it was added, and the "Size" and "KB" columns (empty until
/// the file is shown or converted).
struct TListRow {
  std::string Caption;
  std::string SizeText;
  std::string KBText;
  bool Selected = false;
};

/// The list model behind the file list view. Owned by the front end; one thread.
class TFileList {
 public:
  /// True for the extensions the source loader knows (any case).
  static bool IsAcceptedFile(const std::string& name);

  /// Appends the accepted names that are not listed yet, in order. Nothing is loaded or
  /// selected; whether a file exists is not tested.
  void AddFiles(const std::vector<std::string>& Names);
  /// True when a row's caption equals Name without regard to the case of A..Z.
  bool IsInList(const std::string& Name) const;
  void DeleteSelectedFiles();
  /// The selected row nearest the top, if any.
  std::optional<std::size_t> FirstSelected() const;

  /// Fills a row's "Size" and "KB" columns: the loaded picture's size ("3000 x 2000") and
  /// the file's size in bytes.
  void SetRowSizes(std::size_t row, const std::string& sizeText, std::int64_t fileBytes);

  std::vector<TListRow>& Rows() { return FRows; }
  const std::vector<TListRow>& Rows() const { return FRows; }

 private:
  std::vector<TListRow> FRows;
};

}  // namespace quillfen
