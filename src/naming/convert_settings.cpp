#include "naming/convert_settings.h"

#include <variant>

#include "base/error.h"
#include "naming/string_op.h"

namespace quillfen {
namespace {

using TConvert = TConvertSettings;

// Blanks of a text spelled "#SP", so that blanks at its ends survive the settings file,
// which trims every value.
constexpr const char* kBlankCode = "#SP";

// Section Destination, in the order it is read and written. The defaults are the initial
// values of TConvertSettings. Each folder rule and each name rule is a radio pair.
const TSettingsField<TConvert> kDestinationFields[] = {
    {kDestinationSection, "DirSource",
     TRadioField<TConvert>{&TConvert::DirSource, &TConvert::DirFixed}},
    {kDestinationSection, "DirFixed",
     TRadioField<TConvert>{&TConvert::DirFixed, &TConvert::DirSource}},
    {kDestinationSection, "DestDir", &TConvert::DestDir},
    {kDestinationSection, "NamePrefix",
     TRadioField<TConvert>{&TConvert::NamePrefix, &TConvert::NameCounter}},
    {kDestinationSection, "Prefix", &TConvert::Prefix},
    {kDestinationSection, "Suffix",
     TCodedText<TConvert>{
         [](const TConvert& s) { return TStringOp::ReplaceAll(s.Suffix, " ", kBlankCode); },
         [](TConvert& s, const std::string& v) {
           s.Suffix = TStringOp::ReplaceAll(v, kBlankCode, " ");
         }}},
    {kDestinationSection, "NameCounter",
     TRadioField<TConvert>{&TConvert::NameCounter, &TConvert::NamePrefix}},
    {kDestinationSection, "NumberName", &TConvert::NumberName},
    {kDestinationSection, "StartCounting", &TConvert::StartCounting},
    {kDestinationSection, "KeepFileDate", &TConvert::KeepFileDate},
};

}  // namespace

std::span<const TSettingsField<TConvertSettings>> DestinationFields() { return kDestinationFields; }

TConvertSettings LoadConvertSettings(const TIniFile& ini) {
  TConvertSettings settings;
  LoadFields(ini, kDestinationFields, settings, TConvertSettings{});
  return settings;
}

void SaveConvertSettings(TIniFile& ini, const TConvertSettings& settings) {
  if (const char* key = KeyWithLineBreak(kDestinationFields, settings))
    throw Error("Cannot store the conversion options in " + ini.FileName() + ": " + key +
                " holds a line break");
  SaveFields(ini, kDestinationFields, settings);
}

}  // namespace quillfen
