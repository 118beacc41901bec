// Fitting a picture size into a box, and a file's size.
#pragma once

#include <cstdint>
#include <string>

namespace quillfen {

struct TSize {
  int Width = 0;
  int Height = 0;
  bool operator==(const TSize&) const = default;
};

/// Fits SrcW x SrcH into the box MaxW x MaxH keeping the aspect ratio and never enlarging.
/// A box side of 0 (or below) means "the same as the other side". Rounds to the nearest
/// integer, halves to even; a side never drops below 1.
TSize FitSize(int SrcW, int SrcH, int MaxW, int MaxH);

/// The size of a file in bytes; 0 when it cannot be opened.
std::int64_t FileSizeOf(const std::string& Path);

}  // namespace quillfen
