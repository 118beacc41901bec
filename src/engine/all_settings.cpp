/*
 * Loads and saves the main render settings with the main window place, and the whole set of main,
 * frame and text options with the text window place, through one TIniFile opened on the given
 * path.
 */
#include "engine/all_settings.h"

#include "settings/main_settings.h"
#include "settings/settings_fields.h"

namespace quillfen {
namespace {

constexpr const char* kPlaceSection = "MainFormPos";

}  // namespace

void LoadMainSettings(const TIniFile& ini, TAllSettings& settings) {
  // LoadRenderSettings takes the current render settings and returns the settings as read, which
  // are then assigned back.
  settings.Recipe.Render = LoadRenderSettings(ini, settings.Recipe.Render);
  LoadWindowPlace(ini, kPlaceSection, settings.MainPlace);
}

void SaveMainSettings(TIniFile& ini, const TAllSettings& settings) {
  TIniBatch batch(ini);
  SaveRenderSettings(ini, settings.Recipe.Render);
  SaveWindowPlace(ini, kPlaceSection, settings.MainPlace);
  batch.Commit();
}

void LoadAllSettings(const std::string& path, TAllSettings& settings) {
  const TIniFile ini(path);
  LoadMainSettings(ini, settings);
  LoadFrameSettings(ini, settings.Recipe.Frame);
  ReadTextSettings(ini, settings.Recipe.Text);
  LoadWindowPlace(ini, kTextPlaceSection, settings.TextPlace);
}

void SaveAllSettings(const std::string& path, const TAllSettings& settings) {
  TIniFile ini(path);
  // This batch encloses every write, including the inner batch of SaveMainSettings, and commits
  // only after the text window place is written.
  TIniBatch batch(ini);
  SaveMainSettings(ini, settings);
  SaveFrameSettings(ini, settings.Recipe.Frame);
  WriteTextSettings(ini, settings.Recipe.Text);
  SaveWindowPlace(ini, kTextPlaceSection, settings.TextPlace);
  batch.Commit();
}

}  // namespace quillfen
