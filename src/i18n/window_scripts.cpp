/*
 * Builds a window's built-in script text from its table and lists every window's table. Example:
 * the about box yields "[english]", then "Caption=About" and two more lines.
 */
#include "i18n/window_scripts.h"

namespace quillfen {

std::vector<std::string> BuiltInScript(const TWindowScriptDef& def) {
  std::vector<std::string> lines;
  lines.reserve(def.Items.size() + 1);
  lines.push_back("[" + std::string(kBuiltInLanguage) + "]");
  for (const TScriptItem& item : def.Items)
    lines.push_back(std::string(item.Name) + "=" + std::string(item.English));
  return lines;
}

std::vector<TWindowScriptDef> AllWindowScripts() {
  return {MainWindowScript(),     MessageTableScript(),   FrameOptionsScript(), TextOptionsScript(),
          SettingBrowserScript(), ConvertOptionsScript(), AboutBoxScript()};
}

}  // namespace quillfen
