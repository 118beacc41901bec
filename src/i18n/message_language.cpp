/*
 * Translates a message table through a temporary switch holding one script. Both are destroyed on
 * return, so the table keeps the last texts applied.
 */
#include "i18n/message_language.h"

#include "i18n/language_switch.h"
#include "i18n/translation_handlers.h"
#include "i18n/window_language.h"
#include "i18n/window_scripts.h"

namespace quillfen {

void TranslateMessages(TMessageTable& table, const std::string& language,
                       const std::string& languageDir) {
  TMultilanguageSync sync;
  TWindowLanguage messages(&sync, MessageTableScript());
  // The table is bound before Loaded so that the first translation already reaches it.
  BindMessageTable(messages.Script(), table);
  messages.Script().Loaded();
  TLanguageSwitch(sync, languageDir).Start(language);
}

}  // namespace quillfen
