// Where a top-level window stands, as the settings files keep it: one section per window with
// the keys Width, Height, Top and Left.
#pragma once

#include <string>

namespace quillfen {

class TIniFile;

/// A window's size and position. Each window starts from its designed size at 0, 0.
struct TWindowPlace {
  int Width = 0, Height = 0, Top = 0, Left = 0;
  bool operator==(const TWindowPlace&) const = default;
};

/// Reads Width, Height, Top and Left of `section`; a missing or unreadable key keeps the
/// value `place` holds now. Never throws.
void LoadWindowPlace(const TIniFile& ini, const std::string& section, TWindowPlace& place);
/// Writes Width, Height, Top and Left into `section`, in this order. Throws Error naming
/// the file when it cannot be written.
void SaveWindowPlace(TIniFile& ini, const std::string& section, const TWindowPlace& place);

}  // namespace quillfen
