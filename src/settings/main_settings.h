// The main recipe's storage: section Main of the active settings file.
#pragma once

#include <span>

#include "settings/ini_file.h"
#include "settings/render_settings.h"
#include "settings/settings_fields.h"

namespace quillfen {

/// The rows of section Main, in the order they are read and written.
std::span<const TSettingsField<TRenderSettings>> MainSettingsFields();

/// Reads section Main: every key with its default when missing or not a number; Sharpen is
/// limited to 0..300 and MinQuality to 10..100. JPGQual is not stored and keeps the value of
/// `base`; MaxMegapixels (limited to the largest picture there is) keeps it when missing.
TRenderSettings LoadRenderSettings(const TIniFile& ini, TRenderSettings base = {});
/// Writes every key of section Main but MaxMegapixels, in table order, replacing the file
/// once. Throws Error naming the file.
void SaveRenderSettings(TIniFile& ini, const TRenderSettings& settings);

}  // namespace quillfen
