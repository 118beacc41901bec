// Command-line flags that override the stored recipe for one run.
#pragma once

#include <CLI/CLI.hpp>
#include <optional>
#include <string>

#include "engine/render_settings.h"

namespace quillfen::cli {

struct TRecipeOptions {
  std::optional<std::string> Resize;  // "800x600", "800x0", "800"
  std::optional<int> MaxKB;
  std::optional<int> Quality;
  std::optional<int> Sharpen;
  bool NoExif = false;
  bool DropThumbnail = false;
  std::optional<std::string> Codec;       // "library" or "internal"
  std::optional<std::string> Background;  // "#RRGGBB" or "RRGGBB"
  std::optional<int> MinQuality;          // smart fit on, with this floor

  /// Declares the flags on a (sub)command.
  void AddTo(CLI::App& app);
  /// Applies the flags given to `recipe`. Throws CLI::ValidationError for a bad value.
  void ApplyTo(TRenderSettings& recipe) const;
};

}  // namespace quillfen::cli
