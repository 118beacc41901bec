#include "cli/recipe_options.h"

#include <regex>

#include "cli/cli_session.h"

namespace quillfen::cli {

void TRecipeOptions::AddTo(CLI::App& app, const TMessageTable& texts) {
  const auto help = [&](TMessage key) { return TerminalText(texts, key); };
  app.add_option("--resize", Resize, help(TMessage::CliHelpResize))->type_name("WxH");
  app.add_option("--max-kb", MaxKB, help(TMessage::CliHelpMaxKb))->check(CLI::Range(1, 1 << 30));
  app.add_option("--quality", Quality, help(TMessage::CliHelpQuality))->check(CLI::Range(1, 100));
  app.add_option("--sharpen", Sharpen, help(TMessage::CliHelpSharpen))->check(CLI::Range(0, 300));
  app.add_flag("--no-exif", NoExif, help(TMessage::CliHelpNoExif));
  app.add_option("--codec", Codec, help(TMessage::CliHelpCodec))
      ->check(CLI::IsMember({"library", "internal"}));
  app.add_option("--background", Background, help(TMessage::CliHelpBackground))
      ->type_name("COLOUR");
  app.add_option("--colours", Colours,
                 "Colour profiles: sRGB (convert to sRGB, default), keep (write the source's "
                 "profile) or drop (ignore profiles)")
      ->check(CLI::IsMember({"sRGB", "keep", "drop"}, CLI::ignore_case));
}

void TRecipeOptions::ApplyTo(TRenderSettings& recipe, const TMessageTable& texts) const {
  if (Resize) {
    static const std::regex box(R"((\d{1,6})(?:[xX](\d{1,6}))?)");
    std::smatch m;
    if (!std::regex_match(*Resize, m, box))
      throw CLI::ValidationError("--resize", texts.Format(TMessage::CliBadResize, *Resize));
    recipe.Resize = true;
    recipe.ResizeWidth = std::stoi(m[1]);
    recipe.ResizeHeight = m[2].matched ? std::stoi(m[2]) : 0;
    if (recipe.ResizeWidth <= 4 && recipe.ResizeHeight <= 4)
      throw CLI::ValidationError("--resize", texts.Text(TMessage::CliSmallBox));
  }
  if (MaxKB && Quality) throw CLI::ValidationError(texts.Text(TMessage::CliSizeOrQuality));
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
  if (Background) {
    static const std::regex hex("#?([0-9a-fA-F]{6})");
    std::smatch m;
    if (!std::regex_match(*Background, m, hex))
      throw CLI::ValidationError("--background", texts.Format(TMessage::CliBadColour, *Background));
    recipe.Background = 0xFF000000u | static_cast<TColor32>(std::stoul(m[1], nullptr, 16));
  }
  if (Colours) recipe.Colours = ColourModeFromName(*Colours).value_or(recipe.Colours);
}

}  // namespace quillfen::cli
