// Everything the active settings file holds for a render and a run, loaded and saved at once.
#pragma once

#include <string>

#include "engine/batch_run.h"
#include "naming/convert_settings.h"

namespace quillfen {

/// The main recipe with its window place, the frame options and the text options.
struct TAllSettings {
  TRenderRecipe Recipe;
  TWindowPlace MainPlace{845, 634};           ///< section MainFormPos; designed 845 x 634
  TWindowPlace TextPlace = kTextWindowPlace;  ///< section TextMainFormPos
};

/// Reads sections Main and MainFormPos (missing keys keep the values of `settings`'s place).
void LoadMainSettings(const TIniFile& ini, TAllSettings& settings);
/// Writes sections Main and MainFormPos, replacing the file once. Throws Error naming the file.
void SaveMainSettings(TIniFile& ini, const TAllSettings& settings);

/// The main settings, then the frame options, then the text options, from the file `path`.
/// Missing files, sections and keys give defaults; never throws for a bad file.
void LoadAllSettings(const std::string& path, TAllSettings& settings);
/// The same three, written into `path` in that order as one replace of the file: the file
/// is afterwards either the old one or the new one whole. Throws Error naming the file.
void SaveAllSettings(const std::string& path, const TAllSettings& settings);

}  // namespace quillfen
