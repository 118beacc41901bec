#include "settings/main_settings.h"

namespace quillfen {
namespace {

using TRow = TSettingsField<TRenderSettings>;

// Section Main, in the order it is read and written. JPGQual is not stored.
const TRow kMainFields[] = {
    {"Main", "Resize", &TRenderSettings::Resize},
    {"Main", "ResizeWidth", &TRenderSettings::ResizeWidth},
    {"Main", "ResizeHeight", &TRenderSettings::ResizeHeight},
    {"Main", "Sharpen", &TRenderSettings::Sharpen, {.Min = 0, .Max = 300}},
    {"Main", "Reduce", &TRenderSettings::Reduce},
    {"Main", "ReduceToKB", &TRenderSettings::ReduceToKB},
    {"Main", "Frame", &TRenderSettings::Frame},
    {"Main", "Text", &TRenderSettings::Text},
    {"Main", "Exif", &TRenderSettings::Exif},
    {"Main", "InternalJPG", &TRenderSettings::InternalJPG},
    // Stored as the signed integer of the colour's bits; read back always opaque.
    {"Main", "Background",
     TCodedInteger<TRenderSettings>{
         [](const TRenderSettings& s) { return static_cast<int>(s.Background); },
         [](TRenderSettings& s, int stored) {
           s.Background = static_cast<TColor32>(stored) | 0xFF000000u;
         }}},
    {"Main", "SmartFit", &TRenderSettings::SmartFit},
    {"Main", "MinQuality", &TRenderSettings::MinQuality, {.Min = 10, .Max = 100}},
    {"Main", "DropThumbnail", &TRenderSettings::DropThumbnail},
    // A word in any case; an unknown word falls back to the default, as a bad number does.
    {"Main", "Colours",
     TCodedText<TRenderSettings>{[](const TRenderSettings& s) { return ColourModeName(s.Colours); },
                                 [](TRenderSettings& s, const std::string& stored) {
                                   s.Colours = ColourModeFromName(stored).value_or(
                                       TRenderSettings{}.Colours);
                                 }}},
    {"Main", "Metadata",
     TCodedText<TRenderSettings>{
         [](const TRenderSettings& s) { return MetadataModeName(s.Metadata); },
         [](TRenderSettings& s, const std::string& stored) {
           s.Metadata = MetadataModeFromName(stored).value_or(TRenderSettings{}.Metadata);
         }}},
    // Only read: users raise the limit by hand.
    {"Main",
     "MaxMegapixels",
     &TRenderSettings::MaxMegapixels,
     {.Min = 1,
      .Max = static_cast<int>(kMaxPixels / 1'000'000),
      .ReadOnly = true,
      .KeepsCurrent = true}},
};

}  // namespace

std::span<const TSettingsField<TRenderSettings>> MainSettingsFields() { return kMainFields; }

TRenderSettings LoadRenderSettings(const TIniFile& ini, TRenderSettings base) {
  LoadFields(ini, kMainFields, base, TRenderSettings{});
  return base;
}

void SaveRenderSettings(TIniFile& ini, const TRenderSettings& settings) {
  SaveFields(ini, kMainFields, settings);
}

}  // namespace quillfen
