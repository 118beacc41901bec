#include "engine/fit_size.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cfenv>
#include <cmath>

namespace quillfen {
namespace {

// The nearest integer, halfway cases to the even one (the default rounding mode).
int NearestEven(double value) {
  const int saved = std::fegetround();
  std::fesetround(FE_TONEAREST);
  const double r = std::nearbyint(value);
  std::fesetround(saved);
  return static_cast<int>(r);
}

}  // namespace

TSize FitSize(int SrcW, int SrcH, int MaxW, int MaxH) {
  TSize result{SrcW, SrcH};
  if (MaxW < 0) MaxW = 0;
  if (MaxH < 0) MaxH = 0;
  if (MaxW == 0) MaxW = MaxH;
  if (MaxH == 0) MaxH = MaxW;
  if (MaxW < SrcW) {
    result.Width = MaxW;
    result.Height = NearestEven(SrcH / (static_cast<double>(SrcW) / MaxW));
    if (result.Height < 1) result.Height = 1;
  }
  if (MaxH < result.Height) {
    result.Height = MaxH;
    result.Width = NearestEven(SrcW / (static_cast<double>(SrcH) / MaxH));
    if (result.Width < 1) result.Width = 1;
  }
  return result;
}

std::int64_t FileSizeOf(const std::string& Path) {
  // Looked at without opening: opening a FIFO would wait for a writer.
  struct stat st {};
  const bool ok = ::stat(Path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
  return ok ? static_cast<std::int64_t>(st.st_size) : 0;
}

}  // namespace quillfen
