#include "cli/cli_session.h"

#include "i18n/message_language.h"

namespace quillfen::cli {

TCliSession::TCliSession(const std::string& executable, const std::vector<std::string>& switches,
                         const TRecipeOptions& recipe)
    : Store(FindProgramFolder(executable), switches) {
  TOptions language;
  language.LoadFromIni(Store);
  TranslateMessages(Store.Messages(), language.Language, Store.GetLanguageDir());
  LoadAllSettings(Store.GetIniFileName(), All);
  recipe.ApplyTo(All.Recipe.Render);
}

}  // namespace quillfen::cli
