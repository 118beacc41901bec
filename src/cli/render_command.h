// quillfen-cli render: files through the recipe into JPEG files, one at a time.
#pragma once

#include <CLI/CLI.hpp>
#include <string>
#include <vector>

#include "cli/recipe_options.h"

namespace quillfen::cli {

struct TRenderCommand {
  std::vector<std::string> Files;
  std::string Output;     // -o: one file
  std::string OutputDir;  // --out-dir: a folder, names from the sources
  bool Overwrite = false;
  TRecipeOptions Recipe;

  void AddTo(CLI::App& app);
  /// Runs the command; `switches` are the /Name=value arguments. Returns the exit status.
  int Run(const std::string& executable, const std::vector<std::string>& switches) const;
};

}  // namespace quillfen::cli
