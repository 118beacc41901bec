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
  const int fd = ::open(Path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return 0;
  struct stat st {};
  const bool ok = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
  ::close(fd);
  return ok ? static_cast<std::int64_t>(st.st_size) : 0;
}

}  // namespace quillfen
