// What every command starts with: the settings store for the switches, the message texts in
// the stored language, and everything the active settings file holds, with the one-run
// recipe flags applied.
#pragma once

#include <string>
#include <vector>

#include "cli/recipe_options.h"
#include "engine/all_settings.h"
#include "settings/settings_store.h"

namespace quillfen::cli {

/// The message texts in the stored language, for what is shown before a command runs: the
/// help and the errors in the flags.
TMessageTable StoredLanguageTexts(const std::string& executable,
                                  const std::vector<std::string>& switches);
/// A text of `texts` for the terminal: line breaks as "\n" (language files give "\r\n").
std::string TerminalText(const TMessageTable& texts, TMessage key);

struct TCliSession {
  TCliSession(const std::string& executable, const std::vector<std::string>& switches,
              const TRecipeOptions& recipe);
  TfrmRessource Store;
  TAllSettings All;
};

}  // namespace quillfen::cli
