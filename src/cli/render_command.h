// quillfen-cli render: files through the recipe into JPEG files, one at a time.
#pragma once

#include <CLI/CLI.hpp>
#include <optional>
#include <string>
#include <vector>

#include "cli/recipe_options.h"
#include "engine/batch_run.h"

namespace quillfen::cli {

/// A message made fit for one line of a terminal: line breaks become blanks.
std::string OneLine(std::string message);

/// The line of a written file: "source -> target: 800 x 533, 123.45 KB, 85%", with the
/// over-the-limit mark of `messages` after it when it is above its size limit.
std::string WrittenLine(const TFileOutcome& f, const TMessageTable& messages);

struct TRenderCommand {
  std::vector<std::string> Files;
  std::string Output;     // -o: one file
  std::string OutputDir;  // --out-dir: a folder, names from the sources
  bool Overwrite = false;
  std::optional<std::string> Report;  // .csv or .jsonl
  TRecipeOptions Recipe;

  /// Declares the command's arguments, described in the texts of `texts`.
  void AddTo(CLI::App& app, const TMessageTable& texts);
  /// Runs the command; `switches` are the /Name=value arguments. Returns the exit status.
  int Run(const std::string& executable, const std::vector<std::string>& switches) const;
};

}  // namespace quillfen::cli
