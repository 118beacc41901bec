#include "cli/cli_session.h"

#include <iostream>

#include "engine/file_ops.h"
#include "i18n/message_language.h"

namespace quillfen::cli {

TCliSession::TCliSession(const std::string& executable, const std::vector<std::string>& switches,
                         const TRecipeOptions& recipe)
    : Store(FindProgramFolder(executable), switches) {
  for (const std::string& warning : Store.Warnings())
    std::cerr << "quillfen-cli: warning: " << warning << "\n";
  // What runs that were killed left behind: private temporary folders and half-written
  // settings files.
  RemoveStaleTempFolders();
  RemoveStaleTempFiles(Store.ProgramFolder());
  TOptions language;
  language.LoadFromIni(Store);
  TranslateMessages(Store.Messages(), language.Language, Store.GetLanguageDir());
  LoadAllSettings(Store.GetIniFileName(), All);
  recipe.ApplyTo(All.Recipe.Render);
}

}  // namespace quillfen::cli
