/*
 * Implements TWindowLanguage. The constructor parses each non-NamedText entry into a TValue
 * holding its English text and lines, then builds the script with a registry whose setters write
 * into those TValues and call OnChanged when it is set. Text and Items look values up by path.
 * FValues is declared before FScript, so it is filled before MakeRegistry takes pointers into it.
 */
#include "i18n/window_language.h"

#include <algorithm>

namespace quillfen {
namespace {

// Static empty values, returned by reference for unknown paths so that the returned reference
// never dangles.
const std::string kNoText;
const std::vector<std::string> kNoItems;

}  // namespace

TWindowLanguage::TWindowLanguage(TMultilanguageSync* sync, const TWindowScriptDef& def)
    : FValues([&] {
        std::vector<TValue> values;
        for (const TScriptItem& item : def.Items) {
          // NamedText entries set no property, so they get no TValue and no registry entry.
          if (item.Kind == TScriptItemKind::NamedText) continue;
          const TScriptEntry english =
              ParseScriptEntry(std::string(item.Name) + "=" + std::string(item.English));
          values.push_back(
              {english.Name, item.Kind, english.Value, ValueToStringList(english.Value)});
        }
        return values;
      }()),
      FScript(sync, std::string(def.ComponentPath), MakeRegistry(), BuiltInScript(def)) {}

TPropertyRegistry TWindowLanguage::MakeRegistry() {
  TPropertyRegistry registry;
  // FValues never grows or shrinks after construction, so the pointers stay valid.
  for (TValue& value : FValues) {
    TValue* target = &value;
    if (value.Kind == TScriptItemKind::StringList) {
      registry.AddStringList(value.Path, [this, target](const std::vector<std::string>& items) {
        target->Items = items;
        if (OnChanged) OnChanged(target->Path);
      });
    } else {
      registry.AddText(value.Path, [this, target](const std::string& text) {
        target->Text = text;
        if (OnChanged) OnChanged(target->Path);
      });
    }
  }
  return registry;
}

// Linear search that compares paths with SameText; the first match wins.
const TWindowLanguage::TValue* TWindowLanguage::Find(const std::string& path) const {
  auto it = std::find_if(FValues.begin(), FValues.end(),
                         [&](const TValue& v) { return SameText(v.Path, path); });
  return it == FValues.end() ? nullptr : &*it;
}

const std::string& TWindowLanguage::Text(const std::string& path) const {
  const TValue* value = Find(path);
  return value ? value->Text : kNoText;
}

const std::vector<std::string>& TWindowLanguage::Items(const std::string& path) const {
  const TValue* value = Find(path);
  return value ? value->Items : kNoItems;
}

}  // namespace quillfen
