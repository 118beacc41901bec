#include "effects/frame_settings.h"

#include <charconv>
#include <cmath>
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
            settings.*member = std::isfinite(value) ? value : def;
          }
        },
        e.Field);
  }
  // Percent is read last, so it wins when the file sets both units.
  if (settings.InPercent) settings.InPixel = false;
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
