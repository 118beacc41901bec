// What the naming object does on the disk: looks at what lies at a target path before it is
// written, and gives a written file the date of its source.
#pragma once

#include <string>

namespace quillfen {

/// What lies at a target path.
enum class TTargetState {
  Free,      ///< nothing: the file can be written without a question
  Exists,    ///< a file, folder or link (also a dangling one) of that name
  IsSource,  ///< the source file itself, under this or another spelling (a link, "..")
};

/// Looks at `targetPath` without following a final link. Any thread may call it; it reads
/// only file metadata and never fails (what cannot be looked at counts as Free).
TTargetState CheckTarget(const std::string& sourcePath, const std::string& targetPath);

/// Gives `targetPath` the modification time of `sourcePath` (to the nanosecond), as its
/// access and modification time; this file system keeps no settable creation time. The
/// target is opened for writing (its contents untouched) and set through that handle.
/// Returns false, and changes nothing, when the source cannot be read or the target cannot
/// be opened for writing (missing, a folder, no permission). Never throws.
bool CopyFileDate(const std::string& sourcePath, const std::string& targetPath);

}  // namespace quillfen
