// Everything the active settings file holds for a render and a run, loaded and saved at once.
#pragma once

#include <string>

#include "engine/batch_run.h"
#include "naming/convert_settings.h"

namespace quillfen {

/// Where the main window stands (section MainFormPos); designed 845 x 634.
struct TMainPlace {
  int Width = 845, Height = 634, Top = 0, Left = 0;
  bool operator==(const TMainPlace&) const = default;
};

/// The main recipe with its window place, the frame options and the text options.
struct TAllSettings {
  TRenderRecipe Recipe;
  TMainPlace MainPlace;
  TTextFormPlace TextPlace;
};

/// Reads sections Main and MainFormPos (missing keys keep the values of `settings`'s place).
void LoadMainSettings(const TIniFile& ini, TAllSettings& settings);
/// Writes sections Main and MainFormPos. Throws Error naming the file.
void SaveMainSettings(TIniFile& ini, const TAllSettings& settings);

/// The main settings, then the frame options, then the text options, from the file `path`.
/// Missing files, sections and keys give defaults; never throws for a bad file.
void LoadAllSettings(const std::string& path, TAllSettings& settings);
/// The same three, written into `path` in that order. Throws Error naming the file.
void SaveAllSettings(const std::string& path, const TAllSettings& settings);

}  // namespace quillfen
