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
  app.add_flag("--drop-thumbnail", DropThumbnail,
               "Carry the EXIF data without its embedded thumbnail picture");
  app.add_option("--codec", Codec, "JPEG codec: library (default) or internal")
      ->check(CLI::IsMember({"library", "internal"}));
  app.add_option("--background", Background,
                 "Colour laid under transparent pictures, #RRGGBB (default: white)")
      ->type_name("COLOUR");
  app.add_option("--min-quality", MinQuality,
                 "Smart fit: never below this quality nor above --max-kb; shrink the picture "
                 "instead")
      ->check(CLI::Range(10, 100))
      ->type_name("Q");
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
  if (MinQuality) {
    if (Quality || !recipe.Reduce || recipe.ReduceToKB <= 0)
      throw CLI::ValidationError("--min-quality needs a size limit (--max-kb)");
    recipe.SmartFit = true;
    recipe.MinQuality = *MinQuality;
  }
  if (Sharpen) recipe.Sharpen = *Sharpen;
  if (NoExif) recipe.Exif = false;
  if (DropThumbnail) recipe.DropThumbnail = true;
  if (Codec) recipe.InternalJPG = *Codec == "internal";
  if (Background) {
    static const std::regex hex("#?([0-9a-fA-F]{6})");
    std::smatch m;
    if (!std::regex_match(*Background, m, hex))
      throw CLI::ValidationError("--background", "expected #RRGGBB, got \"" + *Background + "\"");
    recipe.Background = 0xFF000000u | static_cast<TColor32>(std::stoul(m[1], nullptr, 16));
  }
}

}  // namespace quillfen::cli
