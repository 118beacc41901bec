// The settings store's message texts: named texts looked up by key after every translation.
// The keys and English texts are the message table's own (settings/messages.h); this file
// only writes them in script notation.
#include <array>
#include <string>

#include "i18n/window_scripts.h"
#include "settings/messages.h"

namespace quillfen {
namespace {

// A text in script notation: a line break as "\n", and in quotes when it holds line breaks
// or blanks at either end, which an unquoted value would lose.
std::string ScriptNotation(const std::string& text) {
  std::string out;
  for (char c : text) out += c == '\n' ? std::string("\\n") : std::string(1, c);
  const bool quoted = text.find('\n') != std::string::npos ||
                      (!text.empty() && (text.front() == ' ' || text.back() == ' '));
  return quoted ? "'" + out + "'" : out;
}

// Built once; the script items point into the names and values kept here.
struct TMessageItems {
  std::array<std::string, kMessageCount> Names;
  std::array<std::string, kMessageCount> Values;
  std::array<TScriptItem, kMessageCount> Items;

  TMessageItems() {
    for (int k = 1; k <= kMessageCount; ++k) {
      const auto i = static_cast<std::size_t>(k - 1);
      const auto key = static_cast<TMessage>(k);
      Names[i] = TMessageTable::Name(key);
      Values[i] = ScriptNotation(TMessageTable::English(key));
      Items[i] = TScriptItem{Names[i], TScriptItemKind::NamedText, Values[i]};
    }
  }
};

}  // namespace

TWindowScriptDef MessageTableScript() {
  static const TMessageItems items;
  return {"Form1.frmRessource.lng", items.Items};
}

}  // namespace quillfen
