#include "cli/recipe_options.h"

#include <regex>

namespace quillfen::cli {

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
  app.add_option("--colours", Colours,
                 "Colour profiles: sRGB (convert to sRGB, default), keep (write the source's "
                 "profile) or drop (ignore profiles)")
      ->check(CLI::IsMember({"sRGB", "keep", "drop"}, CLI::ignore_case));
}

void TRecipeOptions::ApplyTo(TRenderSettings& recipe) const {
  if (Resize) {
    static const std::regex box(R"((\d{1,6})(?:[xX](\d{1,6}))?)");
    std::smatch m;
    if (!std::regex_match(*Resize, m, box))
      throw CLI::ValidationError("--resize", "expected WIDTHxHEIGHT, got \"" + *Resize + "\"");
    recipe.Resize = true;
    recipe.ResizeWidth = std::stoi(m[1]);
    recipe.ResizeHeight = m[2].matched ? std::stoi(m[2]) : 0;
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
  if (Colours) recipe.Colours = ColourModeFromName(*Colours).value_or(recipe.Colours);
}

}  // namespace quillfen::cli
