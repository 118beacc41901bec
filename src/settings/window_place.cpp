#include "settings/window_place.h"

#include <array>

#include "settings/settings_fields.h"

namespace quillfen {
namespace {

// The rows of one window's section; every key keeps the current value when missing.
std::array<TSettingsField<TWindowPlace>, 4> PlaceFields(const std::string& section) {
  const char* s = section.c_str();
  constexpr TFieldRule keep{.KeepsCurrent = true};
  return {{{s, "Width", &TWindowPlace::Width, keep},
           {s, "Height", &TWindowPlace::Height, keep},
           {s, "Top", &TWindowPlace::Top, keep},
           {s, "Left", &TWindowPlace::Left, keep}}};
}

}  // namespace

void LoadWindowPlace(const TIniFile& ini, const std::string& section, TWindowPlace& place) {
  LoadFields(ini, PlaceFields(section), place, place);
}

void SaveWindowPlace(TIniFile& ini, const std::string& section, const TWindowPlace& place) {
  SaveFields(ini, PlaceFields(section), place);
}

}  // namespace quillfen
