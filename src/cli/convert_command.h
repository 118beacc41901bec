// quillfen-cli convert: the unattended batch run, as the desktop program's automatic run.
#pragma once

#include <CLI/CLI.hpp>
#include <optional>
#include <string>
#include <vector>

#include "cli/recipe_options.h"

namespace quillfen::cli {

struct TConvertCommand {
  std::vector<std::string> Files;
  int Jobs = 0;  // 0: the machine's cores
  bool Overwrite = false;
  bool SkipExisting = false;
  std::optional<std::string> OutDir, Prefix, Suffix, Counter;
  bool KeepDate = false;
  bool DryRun = false;
  std::optional<std::string> Report;  // .csv or .jsonl
  TRecipeOptions Recipe;

  /// Declares the command's arguments, described in the texts of `texts`.
  void AddTo(CLI::App& app, const TMessageTable& texts);
  /// Runs the batch; `switches` are the /Name=value arguments. Returns the exit status:
  /// 0 when no file failed, kExitOverLimit when files were written above the limit.
  int Run(const std::string& executable, const std::vector<std::string>& switches) const;
};

}  // namespace quillfen::cli
