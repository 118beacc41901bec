#include "cli/recipe_options.h"

#include <optional>
#include <string_view>

namespace quillfen::cli {
namespace {

// One side of a resize box: 1 to 6 digits, nothing else.
std::optional<int> BoxSide(std::string_view text) {
  if (text.empty() || text.size() > 6) return std::nullopt;
  int value = 0;
  for (const char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + (c - '0');
  }
  return value;
}

}  // namespace

void TRecipeOptions::AddTo(CLI::App& app) {
  app.add_option("--resize", Resize, "Fit into a box WIDTHxHEIGHT (0 = same as the other side)")
      ->type_name("WxH");
  app.add_option("--max-kb", MaxKB, "Highest quality whose file stays within this many KB")
      ->check(CLI::Range(1, 1 << 30));
  app.add_option("--quality", Quality, "Fixed JPEG quality 1..100 (no size search)")
      ->check(CLI::Range(1, 100));
  app.add_option("--sharpen", Sharpen, "Sharpen amount in hundredths, 0..300")
      ->check(CLI::Range(0, 300));
  app.add_flag("--no-exif", NoExif, "Do not carry the source's EXIF data into the output");
  app.add_option("--codec", Codec, "JPEG codec: library (default) or internal")
      ->check(CLI::IsMember({"library", "internal"}));
}

void TRecipeOptions::ApplyTo(TRenderSettings& recipe) const {
  if (Resize) {
    // WIDTH or WIDTHxHEIGHT ("x" in either case).
    const std::string_view text = *Resize;
    const std::size_t x = text.find_first_of("xX");
    const std::optional<int> width = BoxSide(text.substr(0, x));
    const std::optional<int> height =
        x == std::string_view::npos ? std::optional<int>(0) : BoxSide(text.substr(x + 1));
    if (!width || !height)
      throw CLI::ValidationError("--resize", "expected WIDTHxHEIGHT, got \"" + *Resize + "\"");
    recipe.Resize = true;
    recipe.ResizeWidth = *width;
    recipe.ResizeHeight = *height;
    if (recipe.ResizeWidth <= 4 && recipe.ResizeHeight <= 4)
      throw CLI::ValidationError("--resize", "the box must be larger than 4 pixels");
  }
  if (MaxKB && Quality) throw CLI::ValidationError("--max-kb and --quality exclude each other");
  if (MaxKB) {
    recipe.Reduce = true;
    recipe.ReduceToKB = *MaxKB;
  }
  if (Quality) {
    recipe.Reduce = false;
    recipe.JPGQual = *Quality;
  }
  if (Sharpen) recipe.Sharpen = *Sharpen;
  if (NoExif) recipe.Exif = false;
  if (Codec) recipe.InternalJPG = *Codec == "internal";
}

}  // namespace quillfen::cli
