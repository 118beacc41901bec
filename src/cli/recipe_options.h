// Command-line flags that override the stored recipe for one run.
#pragma once

#include <CLI/CLI.hpp>
#include <optional>
#include <string>

#include "settings/messages.h"
#include "settings/render_settings.h"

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
  std::optional<std::string> Colours;     // "sRGB", "keep" or "drop"
  std::optional<int> MinQuality;          // smart fit on, with this floor
  std::optional<std::string> Metadata;    // "all", "essential" or "none"

  /// Declares the flags on a (sub)command, described in the texts of `texts`.
  void AddTo(CLI::App& app, const TMessageTable& texts);
  /// Applies the flags given to `recipe`. Throws CLI::ValidationError for a bad value, with
  /// the texts of `texts`.
  void ApplyTo(TRenderSettings& recipe, const TMessageTable& texts) const;
};

}  // namespace quillfen::cli
