// The message texts of a program without windows (the command line) in the stored language.
#pragma once

#include <string>

#include "settings/messages.h"

namespace quillfen {

/// Fills `table` with the message texts of `language` from the built-in scripts and the
/// language file of `languageDir`. A missing or unreadable file leaves the texts as they are.
void TranslateMessages(TMessageTable& table, const std::string& language,
                       const std::string& languageDir);

}  // namespace quillfen
