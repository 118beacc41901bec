#include "naming/convert_settings.h"

#include <variant>

#include "base/error.h"
#include "naming/string_op.h"

namespace quillfen {
namespace {

using TBoolField = bool TConvertSettings::*;
using TIntField = int TConvertSettings::*;
using TTextField = std::string TConvertSettings::*;

// How a text is written: unchanged, or with its blanks spelled "#SP" so that blanks at its
// ends survive the settings file, which trims every value.
enum class TTextCoding { Plain, BlanksAsSP };

struct TDestinationKey {
  const char* Key;
  std::variant<TBoolField, TIntField, TTextField> Field;
  // A radio button's partner in its group: reading this field as on turns the partner off.
  TBoolField TurnsOff = nullptr;
  TTextCoding Coding = TTextCoding::Plain;
};

// Section Destination, in the order it is read and written. The defaults are the initial
// values of TConvertSettings.
const TDestinationKey kDestinationKeys[] = {
    {"DirSource", &TConvertSettings::DirSource, &TConvertSettings::DirFixed},
    {"DirFixed", &TConvertSettings::DirFixed, &TConvertSettings::DirSource},
    {"DestDir", &TConvertSettings::DestDir},
    {"NamePrefix", &TConvertSettings::NamePrefix, &TConvertSettings::NameCounter},
    {"Prefix", &TConvertSettings::Prefix},
    {"Suffix", &TConvertSettings::Suffix, nullptr, TTextCoding::BlanksAsSP},
    {"NameCounter", &TConvertSettings::NameCounter, &TConvertSettings::NamePrefix},
    {"NumberName", &TConvertSettings::NumberName},
    {"StartCounting", &TConvertSettings::StartCounting},
    {"KeepFileDate", &TConvertSettings::KeepFileDate},
};

constexpr const char* kBlankCode = "#SP";

std::string Decode(const std::string& stored, TTextCoding coding) {
  return coding == TTextCoding::BlanksAsSP ? TStringOp::ReplaceAll(stored, kBlankCode, " ")
                                           : stored;
}

std::string Encode(const std::string& text, TTextCoding coding) {
  return coding == TTextCoding::BlanksAsSP ? TStringOp::ReplaceAll(text, " ", kBlankCode) : text;
}

bool HasLineBreak(const std::string& text) {
  return text.find_first_of("\r\n") != std::string::npos;
}

}  // namespace

TConvertSettings LoadConvertSettings(const TIniFile& ini) {
  TConvertSettings s;
  const TConvertSettings defaults;
  for (const TDestinationKey& k : kDestinationKeys) {
    if (auto* b = std::get_if<TBoolField>(&k.Field)) {
      s.*(*b) = ini.ReadBool(kDestinationSection, k.Key, defaults.*(*b));
      if (s.*(*b) && k.TurnsOff) s.*k.TurnsOff = false;
    } else if (auto* i = std::get_if<TIntField>(&k.Field)) {
      s.*(*i) = ini.ReadInteger(kDestinationSection, k.Key, defaults.*(*i));
    } else {
      auto t = std::get<TTextField>(k.Field);
      s.*t = Decode(ini.ReadString(kDestinationSection, k.Key, defaults.*t), k.Coding);
    }
  }
  return s;
}

void SaveConvertSettings(TIniFile& ini, const TConvertSettings& settings) {
  for (const TDestinationKey& k : kDestinationKeys) {
    auto* t = std::get_if<TTextField>(&k.Field);
    if (t && HasLineBreak(settings.*(*t)))
      throw Error("Cannot store the conversion options in " + ini.FileName() + ": " + k.Key +
                  " holds a line break");
  }
  for (const TDestinationKey& k : kDestinationKeys) {
    if (auto* b = std::get_if<TBoolField>(&k.Field))
      ini.WriteBool(kDestinationSection, k.Key, settings.*(*b));
    else if (auto* i = std::get_if<TIntField>(&k.Field))
      ini.WriteInteger(kDestinationSection, k.Key, settings.*(*i));
    else {
      auto t = std::get<TTextField>(k.Field);
      ini.WriteString(kDestinationSection, k.Key, Encode(settings.*t, k.Coding));
    }
  }
}

}  // namespace quillfen
