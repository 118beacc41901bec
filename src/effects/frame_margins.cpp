#include "effects/frame_margins.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace quillfen {
namespace {

// Truncation toward zero, limited to the int range (NaN gives 0).
int TruncToInt(long double v) {
  if (std::isnan(v)) return 0;
  constexpr long double kMin = std::numeric_limits<int>::min();
  constexpr long double kMax = std::numeric_limits<int>::max();
  return static_cast<int>(std::trunc(std::clamp(v, kMin, kMax)));
}

// The percentage of `base`: the product and then the quotient each rounded to the 64-bit
// mantissa of the extended format, which decides cases such as 0.3 % of 1000 (2, not 3).
int PercentOf(double value, int base) {
  static_assert(std::numeric_limits<long double>::digits == 64,
                "the percent widths need the 80-bit extended format");
  const long double product = static_cast<long double>(value) * base;
  const long double quotient = product / 100;
  return TruncToInt(quotient);
}

int AtLeastOne(int px, double value) { return px == 0 && value > 0 ? 1 : px; }

}  // namespace

void ComputeFrameMargins(TFrameSettings& s, int width, int height) {
  if (s.InPixel) {
    s.BigMargins = {TruncToInt(s.BigLeft), TruncToInt(s.BigTop), TruncToInt(s.BigRight),
                    TruncToInt(s.BigBottom)};
    s.SmallMargins = {TruncToInt(s.SmallLeft), TruncToInt(s.SmallTop), TruncToInt(s.SmallRight),
                      TruncToInt(s.SmallBottom)};
    s.SmallDistancePx = TruncToInt(s.SmallDistance);
    return;
  }
  if (!s.InPercent) return;
  const int base = std::max(width, height);
  s.BigMargins = {PercentOf(s.BigLeft, base), PercentOf(s.BigTop, base),
                  PercentOf(s.BigRight, base), PercentOf(s.BigBottom, base)};
  s.SmallMargins = {AtLeastOne(PercentOf(s.SmallLeft, base), s.SmallLeft),
                    AtLeastOne(PercentOf(s.SmallTop, base), s.SmallTop),
                    AtLeastOne(PercentOf(s.SmallRight, base), s.SmallRight),
                    AtLeastOne(PercentOf(s.SmallBottom, base), s.SmallBottom)};
  s.SmallDistancePx = AtLeastOne(PercentOf(s.SmallDistance, base), s.SmallDistance);
}

}  // namespace quillfen
