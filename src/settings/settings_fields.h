// Settings records described as tables: one row per stored setting (section, key, the member
// it fills, how it is stored, what a missing or bad value gives). One walker reads every row
// of a table and one writes every row, so a new setting is one new row.
#pragma once

#include <climits>
#include <cmath>
#include <cstdint>
#include <optional>
#include <string>
#include <variant>

#include "settings/ini_file.h"
#include "settings/window_place.h"

namespace quillfen {

/// A yes/no member that is one of a pair of radio buttons: reading it as on turns `Partner`
/// off, so of a pair stored as 1 and 1 the one read last wins.
template <class TOwner>
struct TRadioField {
  bool TOwner::*On;
  bool TOwner::*Partner;
};

/// A member stored as an integer through two functions (a flag stored as 4 and 0, a colour
/// kept opaque). A missing or non-numeric value gives Get of the defaults.
template <class TOwner>
struct TCodedInteger {
  int (*Get)(const TOwner&);
  void (*Set)(TOwner&, int stored);
};

/// A member stored as a text through two functions (letters, names, escaped characters).
template <class TOwner>
struct TCodedText {
  std::string (*Get)(const TOwner&);
  void (*Set)(TOwner&, const std::string& stored);
};

/// What a row does beyond storing its value.
struct TFieldRule {
  /// Integers read outside Min..Max are limited to it, or become `Outside` when set.
  int Min = INT_MIN;
  int Max = INT_MAX;
  std::optional<int> Outside = std::nullopt;
  /// Read but never written: a value users raise by hand in the file.
  bool ReadOnly = false;
  /// A missing or unreadable value keeps the member's current value instead of the default.
  bool KeepsCurrent = false;
};

/// One stored setting of the record TOwner. Booleans are stored as 1 and 0, colours as the
/// signed integer of their bits, decimals in the user's number format with at most 15
/// significant digits (read back to the two decimals the option windows show), texts as
/// they are. A window place row fills a whole TWindowPlace from its section and has no key.
template <class TOwner>
struct TSettingsField {
  using TValue = std::variant<bool TOwner::*, int TOwner::*, std::uint32_t TOwner::*,
                              double TOwner::*, std::string TOwner::*, TRadioField<TOwner>,
                              TCodedInteger<TOwner>, TCodedText<TOwner>, TWindowPlace TOwner::*>;
  const char* Section;
  const char* Key;
  TValue Value;
  TFieldRule Rule = {};
};

/// `value` limited by the rule's range.
int ApplyRange(int value, const TFieldRule& rule);
/// `value` rounded half away from zero to two decimals on its 15-significant-digit decimal
/// text (0.333 gives 0.33, 1.005 gives 1.01), as the numeric edits show it.
double RoundToShownDecimals(double value);
/// `value` rounded to 15 significant digits, so that it is written in its shortest form with
/// no more digits than that (0.1 + 0.2 is written as 0.3).
double RoundToFifteenDigits(double value);

namespace fields_detail {
template <class... F>
struct TOverload : F... {
  using F::operator()...;
};
template <class... F>
TOverload(F...) -> TOverload<F...>;
}  // namespace fields_detail

/// Reads every row of `fields` into `owner`. A missing or unreadable value gives the member
/// of `defaults` (or keeps the current one, see TFieldRule). Never throws for bad content.
template <class TOwner, class TFields>
void LoadFields(const TIniFile& ini, const TFields& fields, TOwner& owner, const TOwner& defaults) {
  for (const TSettingsField<TOwner>& f : fields) {
    // Each reader below takes the default before it assigns the member.
    const TOwner& def = f.Rule.KeepsCurrent ? owner : defaults;
    std::visit(
        fields_detail::TOverload{
            [&](bool TOwner::*m) { owner.*m = ini.ReadBool(f.Section, f.Key, def.*m); },
            [&](int TOwner::*m) {
              owner.*m = ApplyRange(ini.ReadInteger(f.Section, f.Key, def.*m), f.Rule);
            },
            [&](std::uint32_t TOwner::*m) {
              const int stored = ini.ReadInteger(f.Section, f.Key, static_cast<int>(def.*m));
              owner.*m = static_cast<std::uint32_t>(stored);
            },
            [&](double TOwner::*m) {
              const double value = ini.ReadFloat(f.Section, f.Key, def.*m);
              owner.*m = std::isfinite(value) ? RoundToShownDecimals(value) : def.*m;
            },
            [&](std::string TOwner::*m) { owner.*m = ini.ReadString(f.Section, f.Key, def.*m); },
            [&](const TRadioField<TOwner>& r) {
              owner.*r.On = ini.ReadBool(f.Section, f.Key, def.*r.On);
              if (owner.*r.On) owner.*r.Partner = false;
            },
            [&](const TCodedInteger<TOwner>& c) {
              c.Set(owner, ini.ReadInteger(f.Section, f.Key, c.Get(def)));
            },
            [&](const TCodedText<TOwner>& c) {
              c.Set(owner, ini.ReadString(f.Section, f.Key, c.Get(def)));
            },
            [&](TWindowPlace TOwner::*m) { LoadWindowPlace(ini, f.Section, owner.*m); },
        },
        f.Value);
  }
}

/// Writes every row of `fields` but the read-only ones, in table order, as one change of
/// the file: the file is replaced once at the end (or with the caller's open TIniBatch).
/// Throws Error naming the file when it cannot be written; the file is then unchanged.
template <class TOwner, class TFields>
void SaveFields(TIniFile& ini, const TFields& fields, const TOwner& owner) {
  TIniBatch batch(ini);
  for (const TSettingsField<TOwner>& f : fields) {
    if (f.Rule.ReadOnly) continue;
    std::visit(
        fields_detail::TOverload{
            [&](bool TOwner::*m) { ini.WriteBool(f.Section, f.Key, owner.*m); },
            [&](int TOwner::*m) { ini.WriteInteger(f.Section, f.Key, owner.*m); },
            [&](std::uint32_t TOwner::*m) {
              ini.WriteInteger(f.Section, f.Key, static_cast<int>(owner.*m));
            },
            [&](double TOwner::*m) {
              ini.WriteFloat(f.Section, f.Key, RoundToFifteenDigits(owner.*m));
            },
            [&](std::string TOwner::*m) { ini.WriteString(f.Section, f.Key, owner.*m); },
            [&](const TRadioField<TOwner>& r) { ini.WriteBool(f.Section, f.Key, owner.*r.On); },
            [&](const TCodedInteger<TOwner>& c) {
              ini.WriteInteger(f.Section, f.Key, c.Get(owner));
            },
            [&](const TCodedText<TOwner>& c) { ini.WriteString(f.Section, f.Key, c.Get(owner)); },
            [&](TWindowPlace TOwner::*m) { SaveWindowPlace(ini, f.Section, owner.*m); },
        },
        f.Value);
  }
  batch.Commit();
}

/// The key of the first written text row whose stored text holds a line break, or nullptr.
template <class TOwner, class TFields>
const char* KeyWithLineBreak(const TFields& fields, const TOwner& owner) {
  const auto hasBreak = [](const std::string& t) { return t.find_first_of("\r\n") != t.npos; };
  for (const TSettingsField<TOwner>& f : fields) {
    if (f.Rule.ReadOnly) continue;
    if (auto* m = std::get_if<std::string TOwner::*>(&f.Value); m && hasBreak(owner.**m))
      return f.Key;
    if (auto* c = std::get_if<TCodedText<TOwner>>(&f.Value); c && hasBreak(c->Get(owner)))
      return f.Key;
  }
  return nullptr;
}

}  // namespace quillfen
