// The program's translatable windows as the engine sees them: one switch, every window's
// texts and script in creation order, the message table bound to its script, and the
// column titles the two list views would show.
#pragma once

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "i18n/translation_handlers.h"
#include "i18n/window_language.h"

namespace quillfen::test {

struct ProgramWindows {
  TMultilanguageSync sync;
  TMessageTable messages;
  std::array<std::string, kFileListColumns> fileColumns{"Filename", "Size", "KB"};
  std::string settingsColumn = "Name";
  std::vector<std::unique_ptr<TWindowLanguage>> windows;

  /// Creates the windows that live for the whole run, or all of them.
  explicit ProgramWindows(bool withShortLived = false) {
    for (const TWindowScriptDef& def : AllWindowScripts()) {
      const bool shortLived = def.ComponentPath == ConvertOptionsScript().ComponentPath ||
                              def.ComponentPath == AboutBoxScript().ComponentPath;
      if (!shortLived || withShortLived) Create(def);
    }
  }

  TWindowLanguage& Create(const TWindowScriptDef& def) {
    auto window = std::make_unique<TWindowLanguage>(&sync, def);
    TWindowLanguage* w = window.get();
    if (def.ComponentPath == MessageTableScript().ComponentPath) {
      BindMessageTable(w->Script(), messages);
    } else if (def.ComponentPath == MainWindowScript().ComponentPath) {
      w->Script().OnTranslate = [this, w](TMultilanguage&) {
        ApplyColumnTitles(w->Items("ListBox1.Items"), kFileListColumns,
                          [this](std::size_t i, const std::string& t) { fileColumns[i] = t; });
      };
    } else if (def.ComponentPath == SettingBrowserScript().ComponentPath) {
      w->Script().OnTranslate = [this, w](TMultilanguage&) {
        ApplyColumnTitles(w->Items("ListBox1.Items"), kSettingsListColumns,
                          [this](std::size_t, const std::string& t) { settingsColumn = t; });
      };
    }
    w->Script().Loaded();
    windows.push_back(std::move(window));
    return *w;
  }

  void Destroy(const TWindowScriptDef& def) {
    std::erase_if(windows,
                  [&](const auto& w) { return w->Script().ComponentPath() == def.ComponentPath; });
  }

  TWindowLanguage& Window(const TWindowScriptDef& def) {
    for (auto& w : windows)
      if (w->Script().ComponentPath() == def.ComponentPath) return *w;
    throw std::runtime_error("no window " + std::string(def.ComponentPath));
  }
};

}  // namespace quillfen::test
