/*
 * Keeps a linear list of path-to-setter entries. Registering replaces any entry with the same path
 * ignoring case, and lookups walk the list. Apply routes a value to the text or list setter
 * according to the entry's kind.
 */
#include "i18n/property_registry.h"

#include <algorithm>

#include "i18n/script_syntax.h"

namespace quillfen {

void TPropertyRegistry::AddText(const std::string& path, TTextSetter setter) {
  Add({path, TPropertyKind::Text, std::move(setter), {}});
}

void TPropertyRegistry::AddStringList(const std::string& path, TListSetter setter) {
  Add({path, TPropertyKind::StringList, {}, std::move(setter)});
}

void TPropertyRegistry::Add(TProperty property) {
  auto same = [&](const TProperty& p) { return SameText(p.Path, property.Path); };
  auto it = std::find_if(FProperties.begin(), FProperties.end(), same);
  if (it != FProperties.end())
    *it = std::move(property);
  else
    FProperties.push_back(std::move(property));
}

const TPropertyRegistry::TProperty* TPropertyRegistry::Find(const std::string& path) const {
  // An empty path, such as an entry without "=" yields, is never looked up and so never matches.
  if (path.empty()) return nullptr;
  auto it = std::find_if(FProperties.begin(), FProperties.end(),
                         [&](const TProperty& p) { return SameText(p.Path, path); });
  return it == FProperties.end() ? nullptr : &*it;
}

bool TPropertyRegistry::Contains(const std::string& path) const { return Find(path) != nullptr; }

bool TPropertyRegistry::Apply(const std::string& path, const std::string& value) const {
  const TProperty* property = Find(path);
  // A registered path whose setter is empty still counts as applied and returns true.
  if (!property) return false;
  if (property->Kind == TPropertyKind::Text) {
    if (property->SetText) property->SetText(value);
  } else if (property->SetList) {
    property->SetList(ValueToStringList(value));
  }
  return true;
}

}  // namespace quillfen
