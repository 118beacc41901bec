// The translatable script of one window: its built-in English section plus the sections
// that language files merge in, and the translation that applies one language's lines to
// the window's properties.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "i18n/property_registry.h"
#include "i18n/script_syntax.h"

namespace quillfen {

class TMultilanguageSync;

/// One window's script. Owned by the window; the window's property registry moves in at
/// construction, so the script may call the window's setters until it is destroyed.
/// Single-threaded: construct, translate and destroy on the user-interface thread.
/// Nothing here throws for bad script content: lines that name nothing are skipped.
class TMultilanguage {
 public:
  /// `sync` is the program's language switch, or null for a script on its own. A script
  /// with a switch registers with it (in creation order, which is the order in which the
  /// switch translates and exports) and leaves it when destroyed. `componentPath` is the
  /// path by which language files address this script ("Form1.frmTextOpt.Multilanguage1").
  /// Nothing is translated yet: the owner calls Loaded() once its handlers are set.
  TMultilanguage(TMultilanguageSync* sync, std::string componentPath, TPropertyRegistry properties,
                 std::vector<std::string> script);
  ~TMultilanguage();
  TMultilanguage(const TMultilanguage&) = delete;
  TMultilanguage& operator=(const TMultilanguage&) = delete;

  const std::string& ComponentPath() const { return FComponentPath; }

  const std::vector<std::string>& Script() const { return FScript; }
  /// Replaces all lines, then translates.
  void SetScript(std::vector<std::string> lines);

  /// The switch's language when there is a switch, else the script's own.
  std::string Language() const;
  /// Stores the script's own language; then sets the switch's language (which translates
  /// every script of the program) or, without a switch, translates this script.
  void SetLanguage(const std::string& language);

  /// Rebuilds the current lines for Language(), applies them in order to the registered
  /// properties (later lines win), then fires OnTranslate.
  void Translate();
  /// The first translation, once the owning window is set up.
  void Loaded() { Translate(); }

  /// The value of the first current line whose name equals `name` exactly (case counts);
  /// empty when there is none.
  std::string GetValue(const std::string& name) const;
  /// True when a current line has exactly this name.
  bool HasValue(const std::string& name) const;
  /// The lines of the language of the last translation.
  const std::vector<TScriptEntry>& CurrentLines() const { return FCurrentLines; }

  TPropertyRegistry& Properties() { return FProperties; }

  /// Fired after every translation with this script. Handlers copy texts that no property
  /// path reaches (message texts, list-view column titles).
  std::function<void(TMultilanguage&)> OnTranslate;

 private:
  friend class TMultilanguageSync;
  /// Appends an empty line, "[language]" and the entry lines (a merge).
  void AppendSection(const std::string& language, const std::vector<std::string>& entryLines);

  TMultilanguageSync* FSync;
  std::string FComponentPath;
  TPropertyRegistry FProperties;
  std::vector<std::string> FScript;
  std::string FLanguage;
  std::vector<TScriptEntry> FCurrentLines;
};

/// The program's single language switch: the language in force for every script, the
/// merge of language files into the scripts and the export of one language's lines.
/// Owned by the main window; scripts register with it while they live (a switch destroyed
/// first detaches them). User-interface thread only.
class TMultilanguageSync {
 public:
  TMultilanguageSync() = default;
  ~TMultilanguageSync();
  TMultilanguageSync(const TMultilanguageSync&) = delete;
  TMultilanguageSync& operator=(const TMultilanguageSync&) = delete;

  /// The language in force; empty until the program sets it at start.
  const std::string& Language() const { return FLanguage; }
  /// Stores the language, then translates every script in creation order.
  void SetLanguage(const std::string& language);

  /// Merges the lines of a language file: for every distinct section name (a component
  /// path) that names a living script, appends an empty line, "[language]" and the
  /// section's entries to that script. Sections that name no script are skipped. Nothing
  /// is translated.
  void MergeLanguage(const std::string& language, const std::vector<std::string>& lines);

  /// Fills `lines` with the given language's entry lines of every script, in language-file
  /// form: for each script an empty line, "[component path]" and its entries.
  void ExportLanguage(const std::string& language, std::vector<std::string>& lines) const;

  /// The living script of that component path (compared without regard to case), or null.
  TMultilanguage* FindScript(const std::string& componentPath) const;
  /// The living scripts in creation order.
  const std::vector<TMultilanguage*>& Scripts() const { return FScripts; }

 private:
  friend class TMultilanguage;
  void Attach(TMultilanguage* script) { FScripts.push_back(script); }
  void Detach(TMultilanguage* script);

  std::string FLanguage;
  std::vector<TMultilanguage*> FScripts;
};

}  // namespace quillfen
