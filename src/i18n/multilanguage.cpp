/*
 * Scripts register with a shared switch on construction and leave it on destruction, and the
 * switch holds the language and drives Translate on every script in registration order.
 * Translation takes the current language's entries, hands each one to the property registry and
 * then calls OnTranslate. Language files are merged by appending sections to matching scripts, and
 * exports read those sections back out.
 */
#include "i18n/multilanguage.h"

#include <algorithm>

namespace quillfen {

TMultilanguage::TMultilanguage(TMultilanguageSync* sync, std::string componentPath,
                               TPropertyRegistry properties, std::vector<std::string> script)
    : FSync(sync),
      FComponentPath(std::move(componentPath)),
      FProperties(std::move(properties)),
      FScript(std::move(script)) {
  if (FSync) FSync->Attach(this);
}

TMultilanguage::~TMultilanguage() {
  if (FSync) FSync->Detach(this);
}

void TMultilanguage::SetScript(std::vector<std::string> lines) {
  FScript = std::move(lines);
  Translate();
}

// With a switch, the script's own FLanguage is not consulted here. It is read again only after a
// dying switch clears FSync.
std::string TMultilanguage::Language() const { return FSync ? FSync->Language() : FLanguage; }

void TMultilanguage::SetLanguage(const std::string& language) {
  FLanguage = language;
  if (FSync)
    FSync->SetLanguage(language);
  else
    Translate();
}

void TMultilanguage::Translate() {
  // All sections of this language, built-in and merged, are gathered in script order. Because
  // Apply runs in that order, a section appended by a merge overrides the built-in lines for the
  // same path.
  FCurrentLines = EntriesOfSection(FScript, Language());
  for (const TScriptEntry& entry : FCurrentLines) FProperties.Apply(entry.Name, entry.Value);
  if (OnTranslate) OnTranslate(*this);
}

std::string TMultilanguage::GetValue(const std::string& name) const {
  for (const TScriptEntry& entry : FCurrentLines)
    if (!entry.Name.empty() && entry.Name == name) return entry.Value;
  return {};
}

bool TMultilanguage::HasValue(const std::string& name) const {
  return std::any_of(FCurrentLines.begin(), FCurrentLines.end(),
                     [&](const TScriptEntry& e) { return !e.Name.empty() && e.Name == name; });
}

void TMultilanguage::AppendSection(const std::string& language,
                                   const std::vector<std::string>& entryLines) {
  // The empty line only separates sections, and classification skips it.
  FScript.emplace_back();
  FScript.push_back("[" + language + "]");
  FScript.insert(FScript.end(), entryLines.begin(), entryLines.end());
}

TMultilanguageSync::~TMultilanguageSync() {
  // Clearing each back-pointer keeps the scripts' destructors from calling Detach on a destroyed
  // switch.
  for (TMultilanguage* script : FScripts) script->FSync = nullptr;
}

void TMultilanguageSync::Detach(TMultilanguage* script) {
  FScripts.erase(std::remove(FScripts.begin(), FScripts.end(), script), FScripts.end());
}

void TMultilanguageSync::SetLanguage(const std::string& language) {
  FLanguage = language;
  // By index: a translation handler may create or destroy windows.
  for (std::size_t i = 0; i < FScripts.size(); ++i) FScripts[i]->Translate();
}

TMultilanguage* TMultilanguageSync::FindScript(const std::string& componentPath) const {
  auto it = std::find_if(FScripts.begin(), FScripts.end(), [&](const TMultilanguage* s) {
    return SameText(s->ComponentPath(), componentPath);
  });
  return it == FScripts.end() ? nullptr : *it;
}

void TMultilanguageSync::MergeLanguage(const std::string& language,
                                       const std::vector<std::string>& lines) {
  for (const TScriptSection& section : GroupSections(lines)) {
    TMultilanguage* script = FindScript(section.Name);
    if (script) script->AppendSection(language, section.EntryLines);
  }
}

void TMultilanguageSync::ExportLanguage(const std::string& language,
                                        std::vector<std::string>& lines) const {
  lines.clear();
  for (const TMultilanguage* script : FScripts) {
    lines.emplace_back();
    // Every script gets its header even when it has no lines in that language, so the export lists
    // every path.
    lines.push_back("[" + script->ComponentPath() + "]");
    const std::vector<std::string> entries = EntryLinesOfSection(script->Script(), language);
    lines.insert(lines.end(), entries.begin(), entries.end());
  }
}

}  // namespace quillfen
