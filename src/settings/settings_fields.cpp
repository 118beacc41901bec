#include "settings/settings_fields.h"

#include <algorithm>
#include <charconv>

namespace quillfen {

int ApplyRange(int value, const TFieldRule& rule) {
  if (value >= rule.Min && value <= rule.Max) return value;
  return rule.Outside.value_or(std::clamp(value, rule.Min, rule.Max));
}

double RoundToFifteenDigits(double value) {
  if (!std::isfinite(value)) return value;
  char text[64];
  const auto end = std::to_chars(text, text + sizeof text, value, std::chars_format::general, 15);
  double rounded = value;
  std::from_chars(text, end.ptr, rounded);
  return rounded;
}

double RoundToShownDecimals(double value) {
  if (!std::isfinite(value)) return value;
  char text[64];
  const auto end =
      std::to_chars(text, text + sizeof text, std::fabs(value), std::chars_format::scientific, 14)
          .ptr;
  // text is d.dddddddddddddde[+-]xx: 15 significant digits and a decimal exponent.
  std::string digits(1, text[0]);
  digits.append(text + 2, text + 16);
  int exponent = 0;
  const char* e = std::find(text, end, 'e') + 1;
  std::from_chars(e + (*e == '+' ? 1 : 0), end, exponent);
  const int keep = exponent + 1 + 2;  // significant digits down to the hundredths
  if (keep < 0) return 0.0;
  if (keep >= static_cast<int>(digits.size()))
    return RoundToFifteenDigits(value);  // no hundredths left
  std::int64_t hundredths = 0;
  for (int i = 0; i < keep; ++i) hundredths = hundredths * 10 + (digits[i] - '0');
  if (digits[static_cast<std::size_t>(keep)] >= '5') ++hundredths;
  // An integer over 100 rounds once, to the double nearest the two-decimal number.
  const double result = static_cast<double>(hundredths) / 100.0;
  return value < 0 ? -result : result;
}

}  // namespace quillfen
