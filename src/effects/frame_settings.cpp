#include "effects/frame_settings.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <string>
#include <variant>

namespace quillfen {
namespace {

using TField = std::variant<bool TFrameSettings::*, int TFrameSettings::*,
                            TColor32 TFrameSettings::*, double TFrameSettings::*>;

struct TEntry {
  const char* Section;
  const char* Key;
  TField Field;
};

// Every stored option in the order it is written.
const TEntry kEntries[] = {
    {"FrameMain", "Inside", &TFrameSettings::Inside},
    {"FrameMain", "TransValue", &TFrameSettings::TransValue},
    {"FrameMain", "TransValueSmall", &TFrameSettings::TransValueSmall},
    {"FrameMain", "Blur", &TFrameSettings::Blur},
    {"FrameMain", "BlurValue", &TFrameSettings::BlurValue},
    {"FrameMain", "BigFrame", &TFrameSettings::BigFrame},
    {"FrameMain", "SmallFrame", &TFrameSettings::SmallFrame},
    {"FrameMain", "InPixel", &TFrameSettings::InPixel},
    {"FrameMain", "InPercent", &TFrameSettings::InPercent},
    {"Frame0", "Color", &TFrameSettings::BigColor},
    {"Frame0", "Top", &TFrameSettings::BigTop},
    {"Frame0", "Left", &TFrameSettings::BigLeft},
    {"Frame0", "Right", &TFrameSettings::BigRight},
    {"Frame0", "Bottom", &TFrameSettings::BigBottom},
    {"Frame1", "Color", &TFrameSettings::SmallColor},
    {"Frame1", "Top", &TFrameSettings::SmallTop},
    {"Frame1", "Left", &TFrameSettings::SmallLeft},
    {"Frame1", "Right", &TFrameSettings::SmallRight},
    {"Frame1", "Bottom", &TFrameSettings::SmallBottom},
    {"Frame1", "Distance", &TFrameSettings::SmallDistance},
};

constexpr const char* kPlaceSection = "FrameMainFormPos";

// The value rounded to 15 significant digits, so that it is written in the shortest form
// with no more digits than that (0.1 + 0.2 is written as 0.3).
double FifteenDigits(double value) {
  if (!std::isfinite(value)) return value;
  char text[64];
  const auto end = std::to_chars(text, text + sizeof text, value, std::chars_format::general, 15);
  double rounded = value;
  std::from_chars(text, end.ptr, rounded);
  return rounded;
}

// The value as the options window's numeric edits show it, which is the value in force: two
// decimals, rounded half away from zero on the 15-significant-digit decimal text of the value
// (a stored 0.333 counts as 0.33, 1.005 as 1.01).
double TwoDecimals(double value) {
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
  if (keep >= static_cast<int>(digits.size())) return FifteenDigits(value);  // no hundredths left
  std::int64_t hundredths = 0;
  for (int i = 0; i < keep; ++i) hundredths = hundredths * 10 + (digits[i] - '0');
  if (digits[static_cast<std::size_t>(keep)] >= '5') ++hundredths;
  // An integer over 100 rounds once, to the double nearest the two-decimal number.
  const double result = static_cast<double>(hundredths) / 100.0;
  return value < 0 ? -result : result;
}

}  // namespace

void TFrameSettings::SetInPixel(bool on) {
  InPixel = on;
  if (on) InPercent = false;
}

void TFrameSettings::SetInPercent(bool on) {
  InPercent = on;
  if (on) InPixel = false;
}

void LoadFrameSettings(const TIniFile& ini, TFrameSettings& settings) {
  const TFrameSettings defaults;
  for (const TEntry& e : kEntries) {
    std::visit(
        [&](auto member) {
          using T = std::remove_reference_t<decltype(settings.*member)>;
          const T def = defaults.*member;
          if constexpr (std::is_same_v<T, bool>) {
            settings.*member = ini.ReadBool(e.Section, e.Key, def);
          } else if constexpr (std::is_same_v<T, int>) {
            settings.*member = ini.ReadInteger(e.Section, e.Key, def);
          } else if constexpr (std::is_same_v<T, TColor32>) {
            settings.*member =
                static_cast<TColor32>(ini.ReadInteger(e.Section, e.Key, static_cast<int>(def)));
          } else {
            const double value = ini.ReadFloat(e.Section, e.Key, def);
            settings.*member = std::isfinite(value) ? TwoDecimals(value) : def;
          }
        },
        e.Field);
  }
  // Percent is read last, so it wins when the file sets both units.
  if (settings.InPercent) settings.InPixel = false;
  // The sliders hold only their range.
  settings.TransValue = std::clamp(settings.TransValue, 0, 255);
  settings.TransValueSmall = std::clamp(settings.TransValueSmall, 0, 255);
  settings.BlurValue = std::clamp(settings.BlurValue, 0, kMaxFrameBlur);
  TWindowPlace& place = settings.FormPos;
  place.Width = ini.ReadInteger(kPlaceSection, "Width", place.Width);
  place.Height = ini.ReadInteger(kPlaceSection, "Height", place.Height);
  place.Top = ini.ReadInteger(kPlaceSection, "Top", place.Top);
  place.Left = ini.ReadInteger(kPlaceSection, "Left", place.Left);
}

void SaveFrameSettings(TIniFile& ini, const TFrameSettings& settings) {
  for (const TEntry& e : kEntries) {
    std::visit(
        [&](auto member) {
          using T = std::remove_cvref_t<decltype(settings.*member)>;
          const T value = settings.*member;
          if constexpr (std::is_same_v<T, bool>) {
            ini.WriteBool(e.Section, e.Key, value);
          } else if constexpr (std::is_same_v<T, int>) {
            ini.WriteInteger(e.Section, e.Key, value);
          } else if constexpr (std::is_same_v<T, TColor32>) {
            ini.WriteInteger(e.Section, e.Key, static_cast<int>(value));
          } else {
            ini.WriteFloat(e.Section, e.Key, FifteenDigits(value));
          }
        },
        e.Field);
  }
  const TWindowPlace& place = settings.FormPos;
  ini.WriteInteger(kPlaceSection, "Width", place.Width);
  ini.WriteInteger(kPlaceSection, "Height", place.Height);
  ini.WriteInteger(kPlaceSection, "Top", place.Top);
  ini.WriteInteger(kPlaceSection, "Left", place.Left);
}

}  // namespace quillfen
