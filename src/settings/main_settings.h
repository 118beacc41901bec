// The main recipe's storage: section Main of the active settings file.
#pragma once

#include "settings/ini_file.h"
#include "settings/render_settings.h"

namespace quillfen {

/// Reads section Main: every key with its default when missing or not a number; Sharpen is
/// limited to 0..300. JPGQual is not stored and keeps the value of `base`.
TRenderSettings LoadRenderSettings(const TIniFile& ini, TRenderSettings base = {});
/// Writes every key of section Main, in table order. Throws Error naming the file.
void SaveRenderSettings(TIniFile& ini, const TRenderSettings& settings);

}  // namespace quillfen
