// Small geometry records shared by the render and the decorations.
#pragma once

namespace quillfen {

/// Four widths in whole pixels: a frame's bands, or the room left for them.
struct TMargins {
  int Left = 0, Top = 0, Right = 0, Bottom = 0;
  bool operator==(const TMargins&) const = default;
};

}  // namespace quillfen
