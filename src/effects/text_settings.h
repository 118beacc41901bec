// The caption recipe, its storage in sections TextMain and TextMainFormPos of the active
// settings file, and the text layer it drives on the image view.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>

#include "effects/text_layer.h"
#include "image/layers.h"
#include "settings/ini_file.h"
#include "settings/settings_fields.h"
#include "settings/window_place.h"

namespace quillfen {

/// Placement of the caption: one horizontal and one vertical choice, as the two groups of
/// placement buttons hold them (one button of each group is always down).
struct TTextAlign {
  enum class THorz { Left, Center, Right };
  enum class TVert { Top, Bottom };
  THorz Horz = THorz::Left;
  TVert Vert = TVert::Bottom;
  bool operator==(const TTextAlign&) const = default;
};

/// The caption recipe with its defaults. Text holds the caption as the user typed it; any
/// line break ("\r\n", "\r" or "\n") separates two lines. A plain value.
struct TTextSettings {
  std::string Text;
  std::string FontName = "Arial";
  int FontSize = 10;  // points, 1..72 once read from a file
  TFontStyles FontStyle{false, false, false};
  TColor32 FontColor = 0xFFFFFFFF;
  int FontAlpha = 255;  // 0..255, 255 opaque
  TTextAlign Align;
  int OffX = 5;
  int OffY = 5;
  bool Shadow = true;
  TColor32 ShadowColor = 0xFF000000;
  int ShadowAlpha = 200;  // 0..255
  int ShadowOffX = 5;
  int ShadowOffY = 5;
  int ShadowBlur = 3;  // 0..10; stored and restored only, shadows are always blurred by 3
  bool Smooth = true;  // antialiased text (level 4), stored as 4 and 0

  bool operator==(const TTextSettings&) const = default;
};

/// The section that holds the place of the text options window, and its designed size.
inline constexpr const char* kTextPlaceSection = "TextMainFormPos";
inline constexpr TWindowPlace kTextWindowPlace{361, 446, 0, 0};

/// Every line break of `text` as the three characters "#CR" (how a caption is stored).
std::string EncodeCaptionText(const std::string& text);
/// Every "#CR" of a stored caption as a line break "\n".
std::string DecodeCaptionText(const std::string& stored);
/// "B", "I", "U" in this order, each only when that style is on.
std::string EncodeFontStyle(const TFontStyles& style);
/// A style is on when its letter occurs anywhere in `letters`.
TFontStyles DecodeFontStyle(const std::string& letters);
/// The horizontal letter "L", "C" or "R", then the vertical "T" or "B".
std::string EncodeAlign(const TTextAlign& align);
/// Presses the buttons whose letters occur in `letters`, in the order L, C, R and T, B, on
/// top of `previous`: of several letters of one group the last in that order wins, and a
/// group without any letter keeps its previous choice.
TTextAlign DecodeAlign(const std::string& letters, const TTextAlign& previous);
/// The caption as the layer takes it: lines separated by carriage returns alone.
std::string LayerCaptionText(const std::string& text);

/// The rows of section TextMain, in the order they are read and written.
std::span<const TSettingsField<TTextSettings>> TextSettingsFields();

/// Reads section TextMain into `settings`. Missing keys give the defaults above and values
/// that are not numbers the key's default; a font size outside 1..72 reads as 12, opacities
/// are limited to 0..255 and the blur to 0..10. Alignment letters are applied on top of the
/// alignment `settings` already holds. Never throws.
void ReadTextSettings(const TIniFile& ini, TTextSettings& settings);
/// Writes every field of `settings` to section TextMain, in the order of the fields,
/// replacing the file once. Throws Error naming the file when it cannot be written.
void WriteTextSettings(TIniFile& ini, const TTextSettings& settings);

/// The text options without their window: the recipe, the window's place, and the text
/// layer they keep on the main image view. One object per view; not thread-safe.
class TTextOptions {
 public:
  /// `renderer` draws the captions of the layers this object creates (a new one when empty).
  explicit TTextOptions(std::shared_ptr<TTextRenderer> renderer = nullptr);

  TTextSettings Settings;
  TWindowPlace Place = kTextWindowPlace;  ///< where the options window stands

  /// Reads the recipe and the window place (section TextMainFormPos; missing keys keep the
  /// current place). Never throws.
  void LoadTextSettings(const TIniFile& ini);
  /// Writes the recipe, then the window place, replacing the file once. Throws Error when the
  /// file cannot be written.
  void SaveTextSettings(TIniFile& ini) const;

  /// Builds or updates the caption layer on `view` from Settings: creates it when this
  /// object has none on that view, moves it to the top, sizes it to the view's picture and
  /// redraws it. Returns the layer, which the view owns. Throws Error as
  /// TDFLayerText::Redraw does.
  TDFLayerText& UpdateTextLayer(TImageView& view);
  /// The layer of the last update, or nullptr. Valid while the view keeps it.
  TDFLayerText* TextLayer() const { return FTextLayer; }
  /// Forgets the layer (the owner of the view calls this whenever it clears the layers).
  void ForgetTextLayer() {
    FTextLayer = nullptr;
    FView = nullptr;
  }

 private:
  std::shared_ptr<TTextRenderer> FRenderer;
  TDFLayerText* FTextLayer = nullptr;
  const TImageView* FView = nullptr;
};

}  // namespace quillfen
