#include "engine/all_settings.h"

#include <algorithm>

#include "settings/main_settings.h"

namespace quillfen {
namespace {

constexpr const char* kPlaceSection = "MainFormPos";

}  // namespace

void LoadMainSettings(const TIniFile& ini, TAllSettings& settings) {
  settings.Recipe.Render = LoadRenderSettings(ini, settings.Recipe.Render);
  TRenderSettings& render = settings.Recipe.Render;
  render.MaxMegapixels = std::clamp(ini.ReadInteger("Main", "MaxMegapixels", render.MaxMegapixels),
                                    1, static_cast<int>(kMaxPixels / 1'000'000));
  TMainPlace& p = settings.MainPlace;
  p.Width = ini.ReadInteger(kPlaceSection, "Width", p.Width);
  p.Height = ini.ReadInteger(kPlaceSection, "Height", p.Height);
  p.Top = ini.ReadInteger(kPlaceSection, "Top", p.Top);
  p.Left = ini.ReadInteger(kPlaceSection, "Left", p.Left);
}

void SaveMainSettings(TIniFile& ini, const TAllSettings& settings) {
  SaveRenderSettings(ini, settings.Recipe.Render);
  const TMainPlace& p = settings.MainPlace;
  ini.WriteInteger(kPlaceSection, "Width", p.Width);
  ini.WriteInteger(kPlaceSection, "Height", p.Height);
  ini.WriteInteger(kPlaceSection, "Top", p.Top);
  ini.WriteInteger(kPlaceSection, "Left", p.Left);
}

void LoadAllSettings(const std::string& path, TAllSettings& settings) {
  const TIniFile ini(path);
  LoadMainSettings(ini, settings);
  LoadFrameSettings(ini, settings.Recipe.Frame);
  TTextOptions text;
  text.Settings = settings.Recipe.Text;
  text.Place = settings.TextPlace;
  text.LoadTextSettings(ini);
  settings.Recipe.Text = text.Settings;
  settings.TextPlace = text.Place;
}

void SaveAllSettings(const std::string& path, const TAllSettings& settings) {
  TIniFile ini(path);
  SaveMainSettings(ini, settings);
  SaveFrameSettings(ini, settings.Recipe.Frame);
  TTextOptions text;
  text.Settings = settings.Recipe.Text;
  text.Place = settings.TextPlace;
  text.SaveTextSettings(ini);
}

}  // namespace quillfen
