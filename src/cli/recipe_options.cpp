/*
 * Declares the flags that override the stored recipe for one run, and checks and applies them.
 * AddTo registers the flags with CLI11, including range and set checks. ApplyTo is called once the
 * stored settings are loaded, so anything left unset keeps its stored value. Values that CLI11
 * cannot check, such as the box and the colour, are parsed here and rejected with a
 * ValidationError in the stored language.
 */
#include "cli/recipe_options.h"

#include <optional>
#include <string_view>

#include "cli/cli_session.h"

namespace quillfen::cli {
namespace {

// One side of a resize box: 1 to 6 digits, nothing else.
std::optional<int> BoxSide(std::string_view text) {
  // At most 6 digits keeps the value below 1000000, so it cannot overflow an int.
  if (text.empty() || text.size() > 6) return std::nullopt;
  int value = 0;
  for (const char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + (c - '0');
  }
  return value;
}

// "#RRGGBB" or "RRGGBB" as the colour's 24 bits.
std::optional<TColor32> HexColour(std::string_view text) {
  if (!text.empty() && text.front() == '#') text.remove_prefix(1);
  if (text.size() != 6) return std::nullopt;
  TColor32 value = 0;
  for (const char c : text) {
    int digit = -1;
    if (c >= '0' && c <= '9') digit = c - '0';
    if (c >= 'a' && c <= 'f') digit = c - 'a' + 10;
    if (c >= 'A' && c <= 'F') digit = c - 'A' + 10;
    if (digit < 0) return std::nullopt;
    // Each hex digit adds four bits: "ff8000" gives 0xFF8000.
    value = (value << 4) | static_cast<TColor32>(digit);
  }
  return value;
}

}  // namespace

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
  app.add_option("--colours", Colours, help(TMessage::CliHelpColours))
      ->check(CLI::IsMember({"sRGB", "keep", "drop"}, CLI::ignore_case));
  app.add_flag("--drop-thumbnail", DropThumbnail, help(TMessage::CliHelpDropThumbnail));
  app.add_option("--metadata", Metadata, help(TMessage::CliHelpMetadata))
      ->check(CLI::IsMember({"all", "essential", "none"}, CLI::ignore_case));
  app.add_option("--min-quality", MinQuality, help(TMessage::CliHelpMinQuality))
      ->check(CLI::Range(10, 100))
      ->type_name("Q");
}

// The order of the steps matters: --min-quality looks at Reduce after --max-kb has set it, and
// --quality turns Reduce off.
void TRecipeOptions::ApplyTo(TRenderSettings& recipe, const TMessageTable& texts) const {
  if (Resize) {
    // WIDTH or WIDTHxHEIGHT ("x" in either case).
    const std::string_view text = *Resize;
    const std::size_t x = text.find_first_of("xX");
    const std::optional<int> width = BoxSide(text.substr(0, x));
    const std::optional<int> height =
        x == std::string_view::npos ? std::optional<int>(0) : BoxSide(text.substr(x + 1));
    if (!width || !height)
      throw CLI::ValidationError("--resize", texts.Format(TMessage::CliBadResize, *Resize));
    recipe.Resize = true;
    recipe.ResizeWidth = *width;
    recipe.ResizeHeight = *height;
    // A box where both sides are 4 or less is refused, for example "4x0" or "3x3".
    if (recipe.ResizeWidth <= 4 && recipe.ResizeHeight <= 4)
      throw CLI::ValidationError("--resize", texts.Text(TMessage::CliSmallBox));
  }
  // A size target and a fixed quality cannot both be given.
  if (MaxKB && Quality) throw CLI::ValidationError(texts.Text(TMessage::CliSizeOrQuality));
  if (MaxKB) {
    recipe.Reduce = true;
    recipe.ReduceToKB = *MaxKB;
  }
  if (Quality) {
    recipe.Reduce = false;
    recipe.JPGQual = *Quality;
  }
  if (MinQuality) {
    // Smart fit needs a size target, either from --max-kb or from the stored recipe with Reduce on
    // and a positive ReduceToKB.
    if (Quality || !recipe.Reduce || recipe.ReduceToKB <= 0)
      throw CLI::ValidationError(texts.Text(TMessage::CliMinQualityLimit));
    recipe.SmartFit = true;
    recipe.MinQuality = *MinQuality;
  }
  if (Sharpen) recipe.Sharpen = *Sharpen;
  if (NoExif) recipe.Exif = false;
  if (DropThumbnail) recipe.DropThumbnail = true;
  if (Codec) recipe.InternalJPG = *Codec == "internal";
  if (Background) {
    const std::optional<TColor32> colour = HexColour(*Background);
    if (!colour)
      throw CLI::ValidationError("--background", texts.Format(TMessage::CliBadColour, *Background));
    // The colour is made fully opaque by setting the top byte.
    recipe.Background = 0xFF000000u | *colour;
  }
  // A name that is not recognised leaves the stored mode as it is.
  if (Colours) recipe.Colours = ColourModeFromName(*Colours).value_or(recipe.Colours);
  if (Metadata) recipe.Metadata = MetadataModeFromName(*Metadata).value_or(recipe.Metadata);
}

}  // namespace quillfen::cli
