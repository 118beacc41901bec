#include "settings/main_settings.h"

#include <algorithm>
#include <variant>

namespace quillfen {
namespace {

struct TMainKey {
  const char* Key;
  std::variant<bool TRenderSettings::*, int TRenderSettings::*, TColor32 TRenderSettings::*> Field;
};

// Section Main, in the order it is read and written.
const TMainKey kMainKeys[] = {
    {"Resize", &TRenderSettings::Resize},
    {"ResizeWidth", &TRenderSettings::ResizeWidth},
    {"ResizeHeight", &TRenderSettings::ResizeHeight},
    {"Sharpen", &TRenderSettings::Sharpen},
    {"Reduce", &TRenderSettings::Reduce},
    {"ReduceToKB", &TRenderSettings::ReduceToKB},
    {"Frame", &TRenderSettings::Frame},
    {"Text", &TRenderSettings::Text},
    {"Exif", &TRenderSettings::Exif},
    {"InternalJPG", &TRenderSettings::InternalJPG},
    {"Background", &TRenderSettings::Background},
    {"SmartFit", &TRenderSettings::SmartFit},
    {"MinQuality", &TRenderSettings::MinQuality},
    {"DropThumbnail", &TRenderSettings::DropThumbnail},
};

constexpr const char* kSection = "Main";
constexpr const char* kColoursKey = "Colours";

}  // namespace

TRenderSettings LoadRenderSettings(const TIniFile& ini, TRenderSettings base) {
  const TRenderSettings defaults;
  for (const TMainKey& k : kMainKeys) {
    if (auto* b = std::get_if<bool TRenderSettings::*>(&k.Field)) {
      base.*(*b) = ini.ReadBool(kSection, k.Key, defaults.*(*b));
    } else if (auto* c = std::get_if<TColor32 TRenderSettings::*>(&k.Field)) {
      // Stored as the signed integer of the colour's bits, as the frame's colours are.
      const int stored = ini.ReadInteger(kSection, k.Key, static_cast<int>(defaults.*(*c)));
      base.*(*c) = static_cast<TColor32>(stored) | 0xFF000000u;
    } else {
      auto i = std::get<int TRenderSettings::*>(k.Field);
      base.*i = ini.ReadInteger(kSection, k.Key, defaults.*i);
    }
  }
  base.Sharpen = std::clamp(base.Sharpen, 0, 300);
  // An unknown word falls back to the default, as an unreadable number does.
  base.Colours =
      ColourModeFromName(ini.ReadString(kSection, kColoursKey, ColourModeName(defaults.Colours)))
          .value_or(defaults.Colours);
  base.MinQuality = std::clamp(base.MinQuality, 10, 100);
  return base;
}

void SaveRenderSettings(TIniFile& ini, const TRenderSettings& settings) {
  for (const TMainKey& k : kMainKeys) {
    if (auto* b = std::get_if<bool TRenderSettings::*>(&k.Field))
      ini.WriteBool(kSection, k.Key, settings.*(*b));
    else if (auto* c = std::get_if<TColor32 TRenderSettings::*>(&k.Field))
      ini.WriteInteger(kSection, k.Key, static_cast<int>(settings.*(*c)));
    else
      ini.WriteInteger(kSection, k.Key, settings.*std::get<int TRenderSettings::*>(k.Field));
  }
  ini.WriteString(kSection, kColoursKey, ColourModeName(settings.Colours));
}

}  // namespace quillfen
