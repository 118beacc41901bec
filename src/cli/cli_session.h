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

struct TCliSession {
  TCliSession(const std::string& executable, const std::vector<std::string>& switches,
              const TRecipeOptions& recipe);
  TfrmRessource Store;
  TAllSettings All;
};

}  // namespace quillfen::cli
