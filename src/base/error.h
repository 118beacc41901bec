// The program's exception type: every failure reaches the front end as one of these (or a
// class derived from it), carrying the message the user sees.
#pragma once

#include <stdexcept>
#include <string>

namespace quillfen {

/// What a failure is about, so that a front end can say it in the user's language.
enum class TErrorKind {
  Other,       ///< the message is all there is
  Damaged,     ///< a picture file whose data are damaged
  Unreadable,  ///< a picture file that cannot be read or decoded for another reason
  Missing,     ///< a picture file that does not exist
};

/// The English texts of the kinds, with "%1%" for the file and "%2%" for the detail; the
/// message table's built-in texts of the same failures are these.
inline constexpr char kDamagedText[] = "Cannot read %1%: the file is damaged (%2%)";
inline constexpr char kUnreadableText[] = "Cannot read %1% (%2%)";
inline constexpr char kMissingText[] = "Cannot read %1%: the file does not exist";

class Error : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
  /// A failure of `kind` about `file`, with the reader's own words as `detail`; the message
  /// is the kind's English text.
  Error(TErrorKind kind, const std::string& file, const std::string& detail);

  TErrorKind Kind() const { return FKind; }
  const std::string& File() const { return FFile; }
  const std::string& Detail() const { return FDetail; }

 private:
  TErrorKind FKind = TErrorKind::Other;
  std::string FFile;
  std::string FDetail;
};

/// `text` with "%1%" replaced by `file` and "%2%" by `detail`, in one pass.
std::string FormatFileError(const std::string& text, const std::string& file,
                            const std::string& detail);

}  // namespace quillfen
