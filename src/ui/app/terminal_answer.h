// What the desktop program answers on the terminal instead of opening a window: its version
// and its usage. Plain C++, so that the program answers before Qt looks for a display.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace quillfen::ui {

/// The text that "--version" or "-h"/"--help" among `args` (the arguments after the program's
/// name) asks for, to be printed on standard output before the program ends with status 0.
/// Nothing for any other command line (a file named so is given as "./--help").
std::optional<std::string> TerminalAnswer(const std::vector<std::string>& args);

}  // namespace quillfen::ui
