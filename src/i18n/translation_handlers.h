// What the program does after a translation with texts that no property path reaches:
// the settings store's message texts and the list-view column titles.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "i18n/multilanguage.h"
#include "settings/messages.h"

namespace quillfen {

/// The file list's columns (file name, size, unit) and the settings list's column.
inline constexpr std::size_t kFileListColumns = 3;
inline constexpr std::size_t kSettingsListColumns = 1;

/// Refreshes every text of `table` from the script's current lines (GetValue). A key the
/// current language does not hold keeps the text the table had, so a language file that
/// lacks a message never leaves a message box empty.
void RefreshMessageTable(const TMultilanguage& script, TMessageTable& table);

/// Makes `script` (the settings store's "Form1.frmRessource.lng") refresh `table` after
/// every translation. `table` must outlive the script's translations.
void BindMessageTable(TMultilanguage& script, TMessageTable& table);

/// Sets column titles from the lines of a hidden list box: column i takes line i, for the
/// first `columns` columns. A column without a line keeps its title.
void ApplyColumnTitles(
    const std::vector<std::string>& lines, std::size_t columns,
    const std::function<void(std::size_t column, const std::string& title)>& setTitle);

}  // namespace quillfen
