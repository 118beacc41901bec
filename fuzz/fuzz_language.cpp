// Feeds arbitrary bytes as a language file through decoding, parsing, the merge into every
// window's script, a translation and an export.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string_view>
#include <vector>

#include "i18n/script_syntax.h"
#include "i18n/text_encoding.h"
#include "i18n/translation_handlers.h"
#include "i18n/window_language.h"

// Decodes arbitrary bytes as a language file, aborts unless the result is valid UTF-8, and builds
// one window language per script, all sharing one sync object. It then merges the lines twice,
// switches to the merged language, exports it, and reads every section's entries.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace quillfen;
  const std::string text =
      DecodeLanguageText(std::string_view(reinterpret_cast<const char*>(data), size));
  // Any input must decode to valid UTF-8, and the abort makes the fuzzer report the input when it
  // does not.
  if (!IsValidUtf8(text)) std::abort();
  const std::vector<std::string> lines = SplitTextLines(text);

  TMultilanguageSync sync;
  TMessageTable messages;
  std::vector<std::unique_ptr<TWindowLanguage>> windows;
  for (const TWindowScriptDef& def : AllWindowScripts()) {
    windows.push_back(std::make_unique<TWindowLanguage>(&sync, def));
    // Only the script whose component path matches the message table's is bound to the table.
    if (def.ComponentPath == MessageTableScript().ComponentPath)
      BindMessageTable(windows.back()->Script(), messages);
    windows.back()->Script().Loaded();
  }

  sync.MergeLanguage("fuzz", lines);
  // A second merge under the same name runs the merge over a language that already exists.
  sync.MergeLanguage("fuzz", lines);
  sync.SetLanguage("fuzz");
  std::vector<std::string> exported;
  sync.ExportLanguage("fuzz", exported);
  for (const std::string& section : SectionNamesOf(lines)) EntriesOfSection(lines, section);
  return 0;
}
