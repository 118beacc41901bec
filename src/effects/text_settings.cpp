/*
 * Maps the caption recipe to and from section TextMain through the field table kTextFields, which
 * LoadFields and SaveFields walk in order. Coded rows turn the caption, the styles, the alignment
 * and the smoothing into stored text or numbers and back. TTextOptions loads and saves the recipe
 * together with its window place, and pushes the recipe onto a text layer of an image view.
 * UpdateTextLayer remembers the layer it created and the view that holds it, and makes a new layer
 * when either no longer matches.
 */
#include "effects/text_settings.h"

#include <algorithm>

#include "settings/messages.h"

namespace quillfen {
namespace {

// The search is case-sensitive, so a lowercase letter sets nothing.
bool Has(const std::string& text, char letter) { return text.find(letter) != std::string::npos; }

using TText = TTextSettings;

// Section TextMain, in the order of the fields. The size list offers 1 to 72 points; a size
// it does not hold shows its twelfth entry.
const TSettingsField<TText> kTextFields[] = {
    {"TextMain", "Text",
     TCodedText<TText>{[](const TText& s) { return EncodeCaptionText(s.Text); },
                       [](TText& s, const std::string& v) { s.Text = DecodeCaptionText(v); }}},
    {"TextMain", "FontName", &TText::FontName},
    {"TextMain", "FontSize", &TText::FontSize, {.Min = 1, .Max = 72, .Outside = 12}},
    {"TextMain", "FontStyle",
     TCodedText<TText>{[](const TText& s) { return EncodeFontStyle(s.FontStyle); },
                       [](TText& s, const std::string& v) { s.FontStyle = DecodeFontStyle(v); }}},
    {"TextMain", "FontColor", &TText::FontColor},
    {"TextMain", "FontAlpha", &TText::FontAlpha, {.Min = 0, .Max = 255}},
    // The letters press their buttons on top of the alignment held before.
    {"TextMain", "Align",
     TCodedText<TText>{[](const TText& s) { return EncodeAlign(s.Align); },
                       [](TText& s, const std::string& v) { s.Align = DecodeAlign(v, s.Align); }}},
    {"TextMain", "OffX", &TText::OffX},
    {"TextMain", "OffY", &TText::OffY},
    {"TextMain", "Shadow", &TText::Shadow},
    {"TextMain", "ShadowColor", &TText::ShadowColor},
    {"TextMain", "ShadowAlpha", &TText::ShadowAlpha, {.Min = 0, .Max = 255}},
    {"TextMain", "ShadowOffX", &TText::ShadowOffX},
    {"TextMain", "ShadowOffY", &TText::ShadowOffY},
    {"TextMain", "ShadowBlur", &TText::ShadowBlur, {.Min = 0, .Max = 10}},
    // The antialiasing level: 4 when smooth, 0 when not.
    {"TextMain", "Smooth",
     TCodedInteger<TText>{[](const TText& s) { return s.Smooth ? 4 : 0; },
                          [](TText& s, int level) { s.Smooth = level > 0; }}},
};

}  // namespace

// The span covers the whole array, so its length follows whatever rows kTextFields holds.
std::span<const TSettingsField<TTextSettings>> TextSettingsFields() { return kTextFields; }

std::string EncodeCaptionText(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\r') {
      out += "#CR";
      // A "\r\n" pair gives one "#CR", not two, because the '\n' after a '\r' is skipped:
      // "a\r\nb\rc\nd" becomes "a#CRb#CRc#CRd".
      if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
    } else if (text[i] == '\n') {
      out += "#CR";
    } else {
      out += text[i];
    }
  }
  return out;
}

// Every break comes back as "\n" whatever it was typed as, so "a\r\nb" encoded and then decoded
// reads "a\nb".
std::string DecodeCaptionText(const std::string& stored) { return ReplaceAll(stored, "#CR", "\n"); }

std::string LayerCaptionText(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    // The '\r' of a "\r\n" pair is dropped, then each '\n' becomes '\r', and a lone '\r' stays as
    // it is: "a\r\nb\nc\rd" gives "a\rb\rc\rd".
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') continue;
    out += text[i] == '\n' ? '\r' : text[i];
  }
  return out;
}

std::string EncodeFontStyle(const TFontStyles& style) {
  std::string letters;
  if (style.Bold) letters += 'B';
  if (style.Italic) letters += 'I';
  if (style.Underline) letters += 'U';
  return letters;
}

TFontStyles DecodeFontStyle(const std::string& letters) {
  return {Has(letters, 'B'), Has(letters, 'I'), Has(letters, 'U')};
}

std::string EncodeAlign(const TTextAlign& align) {
  using H = TTextAlign::THorz;
  std::string letters;
  // Any horizontal value other than Left or Center writes 'R', and any vertical value other than
  // Top writes 'B'.
  letters += align.Horz == H::Left ? 'L' : (align.Horz == H::Center ? 'C' : 'R');
  letters += align.Vert == TTextAlign::TVert::Top ? 'T' : 'B';
  return letters;
}

// Example: "C" applied to {Left, Top} gives {Center, Top}, and "" returns the previous alignment
// unchanged.
TTextAlign DecodeAlign(const std::string& letters, const TTextAlign& previous) {
  TTextAlign align = previous;
  if (Has(letters, 'L')) align.Horz = TTextAlign::THorz::Left;
  if (Has(letters, 'C')) align.Horz = TTextAlign::THorz::Center;
  if (Has(letters, 'R')) align.Horz = TTextAlign::THorz::Right;
  if (Has(letters, 'T')) align.Vert = TTextAlign::TVert::Top;
  if (Has(letters, 'B')) align.Vert = TTextAlign::TVert::Bottom;
  return align;
}

void ReadTextSettings(const TIniFile& ini, TTextSettings& settings) {
  LoadFields(ini, kTextFields, settings, TTextSettings{});
}

void WriteTextSettings(TIniFile& ini, const TTextSettings& settings) {
  SaveFields(ini, kTextFields, settings);
}

TTextOptions::TTextOptions(std::shared_ptr<TTextRenderer> renderer)
    : FRenderer(std::move(renderer)) {}

void TTextOptions::LoadTextSettings(const TIniFile& ini) {
  ReadTextSettings(ini, Settings);
  LoadWindowPlace(ini, kTextPlaceSection, Place);
}

void TTextOptions::SaveTextSettings(TIniFile& ini) const {
  // Both writes go through one batch that is committed only after the window place is written,
  // which is how the file is replaced once.
  TIniBatch batch(ini);
  WriteTextSettings(ini, Settings);
  SaveWindowPlace(ini, kTextPlaceSection, Place);
  batch.Commit();
}

TDFLayerText& TTextOptions::UpdateTextLayer(TImageView& view) {
  // The layer is reused only while it is still in this view's list; a view whose layers were
  // cleared without telling us gets a new one instead of a dangling reference.
  const bool ours = FTextLayer != nullptr && FView == &view && view.Layers.IndexOf(FTextLayer) >= 0;
  if (!ours) {
    // A renderer is made only when none was given and a layer is actually needed, and every later
    // layer shares it.
    if (!FRenderer) FRenderer = std::make_shared<TTextRenderer>();
    FTextLayer = &view.Layers.Add<TDFLayerText>(FRenderer);
    FView = &view;
  }
  TDFLayerText& layer = *FTextLayer;
  // The layer is moved to the top on every update, so layers added since the last update do not
  // cover the caption.
  view.Layers.BringToFront(&layer);
  // The layer spans the whole bitmap; for example, a 1600 x 1200 picture gives {0, 0, 1600, 1200},
  // and the offsets then place the text inside it.
  layer.Location = {0, 0, static_cast<float>(view.Bitmap.Width()),
                    static_cast<float>(view.Bitmap.Height())};
  layer.OffsetX = Settings.OffX;
  layer.OffsetY = Settings.OffY;
  layer.Text = LayerCaptionText(Settings.Text);
  layer.Font.Name = Settings.FontName;
  layer.Font.Size = Settings.FontSize;
  // The value is clamped before the narrowing cast, so 300 becomes 255 instead of the 44 that the
  // uint8_t wrap would give.
  layer.Font.Alpha = static_cast<std::uint8_t>(std::clamp(Settings.FontAlpha, 0, 255));
  layer.Font.Color = Settings.FontColor;
  layer.Font.Style = Settings.FontStyle;
  // These are the same 4 and 0 levels that the Smooth row stores.
  layer.AALevel = Settings.Smooth ? 4 : 0;
  switch (Settings.Align.Horz) {
    case TTextAlign::THorz::Left:
      layer.HorzAlign = kAlignLeft;
      break;
    case TTextAlign::THorz::Center:
      layer.HorzAlign = kAlignCenter;
      break;
    case TTextAlign::THorz::Right:
      layer.HorzAlign = kAlignRight;
      break;
  }
  layer.VertAlign = Settings.Align.Vert == TTextAlign::TVert::Top ? kAlignTop : kAlignBottom;
  layer.Shadow.Enabled = Settings.Shadow;
  layer.Shadow.OffsetX = Settings.ShadowOffX;
  layer.Shadow.OffsetY = Settings.ShadowOffY;
  layer.Shadow.Alpha = static_cast<std::uint8_t>(std::clamp(Settings.ShadowAlpha, 0, 255));
  layer.Shadow.Color = Settings.ShadowColor;
  layer.NeedsRedraw = true;
  layer.Redraw();
  return layer;
}

}  // namespace quillfen
