/*
 * Carries translated texts to places no property path reaches. RefreshMessageTable copies each
 * message key the script holds into the table. BindMessageTable hooks that refresh into the
 * script's OnTranslate. ApplyColumnTitles hands the lines of a hidden list box to a column setter.
 */
#include "i18n/translation_handlers.h"

#include <algorithm>

namespace quillfen {

void RefreshMessageTable(const TMultilanguage& script, TMessageTable& table) {
  for (int k = static_cast<int>(TMessage::Str1); k <= kMessageCount; ++k) {
    const auto key = static_cast<TMessage>(k);
    const std::string name = TMessageTable::Name(key);
    if (script.HasValue(name)) table.SetText(key, script.GetValue(name));
  }
}

void BindMessageTable(TMultilanguage& script, TMessageTable& table) {
  script.OnTranslate = [&table](TMultilanguage& s) { RefreshMessageTable(s, table); };
}

void ApplyColumnTitles(const std::vector<std::string>& lines, std::size_t columns,
                       const std::function<void(std::size_t, const std::string&)>& setTitle) {
  const std::size_t n = std::min(columns, lines.size());
  for (std::size_t i = 0; i < n; ++i) setTitle(i, lines[i]);
}

}  // namespace quillfen
