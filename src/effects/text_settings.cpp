#include "effects/text_settings.h"

#include <algorithm>

#include "settings/messages.h"

namespace quillfen {
namespace {

const char* const kSection = "TextMain";
const char* const kPlaceSection = "TextMainFormPos";

// The size list offers 1 to 72 points; a size it does not hold shows its twelfth entry.
constexpr int kSmallestListedSize = 1;
constexpr int kLargestListedSize = 72;
constexpr int kUnlistedSize = 12;

bool Has(const std::string& text, char letter) { return text.find(letter) != std::string::npos; }

TColor32 ReadColor(const TIniFile& ini, const char* key, TColor32 def) {
  return static_cast<TColor32>(ini.ReadInteger(kSection, key, static_cast<int>(def)));
}

void WriteColor(TIniFile& ini, const char* key, TColor32 color) {
  ini.WriteInteger(kSection, key, static_cast<int>(color));
}

int ReadClamped(const TIniFile& ini, const char* key, int def, int lo, int hi) {
  return std::clamp(ini.ReadInteger(kSection, key, def), lo, hi);
}

}  // namespace

std::string EncodeCaptionText(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\r') {
      out += "#CR";
      if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
    } else if (text[i] == '\n') {
      out += "#CR";
    } else {
      out += text[i];
    }
  }
  return out;
}

std::string DecodeCaptionText(const std::string& stored) { return ReplaceAll(stored, "#CR", "\n"); }

std::string LayerCaptionText(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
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
  letters += align.Horz == H::Left ? 'L' : (align.Horz == H::Center ? 'C' : 'R');
  letters += align.Vert == TTextAlign::TVert::Top ? 'T' : 'B';
  return letters;
}

TTextAlign DecodeAlign(const std::string& letters, const TTextAlign& previous) {
  TTextAlign align = previous;
  if (Has(letters, 'L')) align.Horz = TTextAlign::THorz::Left;
  if (Has(letters, 'C')) align.Horz = TTextAlign::THorz::Center;
  if (Has(letters, 'R')) align.Horz = TTextAlign::THorz::Right;
  if (Has(letters, 'T')) align.Vert = TTextAlign::TVert::Top;
  if (Has(letters, 'B')) align.Vert = TTextAlign::TVert::Bottom;
  return align;
}

void ReadTextSettings(const TIniFile& ini, TTextSettings& s) {
  const TTextSettings d;
  s.Text = DecodeCaptionText(ini.ReadString(kSection, "Text", EncodeCaptionText(d.Text)));
  s.FontName = ini.ReadString(kSection, "FontName", d.FontName);
  s.FontSize = ini.ReadInteger(kSection, "FontSize", d.FontSize);
  if (s.FontSize < kSmallestListedSize || s.FontSize > kLargestListedSize)
    s.FontSize = kUnlistedSize;
  s.FontStyle =
      DecodeFontStyle(ini.ReadString(kSection, "FontStyle", EncodeFontStyle(d.FontStyle)));
  s.FontColor = ReadColor(ini, "FontColor", d.FontColor);
  s.FontAlpha = ReadClamped(ini, "FontAlpha", d.FontAlpha, 0, 255);
  s.Align = DecodeAlign(ini.ReadString(kSection, "Align", EncodeAlign(d.Align)), s.Align);
  s.OffX = ini.ReadInteger(kSection, "OffX", d.OffX);
  s.OffY = ini.ReadInteger(kSection, "OffY", d.OffY);
  s.Shadow = ini.ReadBool(kSection, "Shadow", d.Shadow);
  s.ShadowColor = ReadColor(ini, "ShadowColor", d.ShadowColor);
  s.ShadowAlpha = ReadClamped(ini, "ShadowAlpha", d.ShadowAlpha, 0, 255);
  s.ShadowOffX = ini.ReadInteger(kSection, "ShadowOffX", d.ShadowOffX);
  s.ShadowOffY = ini.ReadInteger(kSection, "ShadowOffY", d.ShadowOffY);
  s.ShadowBlur = ReadClamped(ini, "ShadowBlur", d.ShadowBlur, 0, 10);
  s.Smooth = ini.ReadInteger(kSection, "Smooth", d.Smooth ? 4 : 0) > 0;
}

void WriteTextSettings(TIniFile& ini, const TTextSettings& s) {
  ini.WriteString(kSection, "Text", EncodeCaptionText(s.Text));
  ini.WriteString(kSection, "FontName", s.FontName);
  ini.WriteInteger(kSection, "FontSize", s.FontSize);
  ini.WriteString(kSection, "FontStyle", EncodeFontStyle(s.FontStyle));
  WriteColor(ini, "FontColor", s.FontColor);
  ini.WriteInteger(kSection, "FontAlpha", s.FontAlpha);
  ini.WriteString(kSection, "Align", EncodeAlign(s.Align));
  ini.WriteInteger(kSection, "OffX", s.OffX);
  ini.WriteInteger(kSection, "OffY", s.OffY);
  ini.WriteBool(kSection, "Shadow", s.Shadow);
  WriteColor(ini, "ShadowColor", s.ShadowColor);
  ini.WriteInteger(kSection, "ShadowAlpha", s.ShadowAlpha);
  ini.WriteInteger(kSection, "ShadowOffX", s.ShadowOffX);
  ini.WriteInteger(kSection, "ShadowOffY", s.ShadowOffY);
  ini.WriteInteger(kSection, "ShadowBlur", s.ShadowBlur);
  ini.WriteInteger(kSection, "Smooth", s.Smooth ? 4 : 0);
}

TTextOptions::TTextOptions(std::shared_ptr<TTextRenderer> renderer)
    : FRenderer(std::move(renderer)) {}

void TTextOptions::LoadTextSettings(const TIniFile& ini) {
  ReadTextSettings(ini, Settings);
  Place.Width = ini.ReadInteger(kPlaceSection, "Width", Place.Width);
  Place.Height = ini.ReadInteger(kPlaceSection, "Height", Place.Height);
  Place.Top = ini.ReadInteger(kPlaceSection, "Top", Place.Top);
  Place.Left = ini.ReadInteger(kPlaceSection, "Left", Place.Left);
}

void TTextOptions::SaveTextSettings(TIniFile& ini) const {
  WriteTextSettings(ini, Settings);
  ini.WriteInteger(kPlaceSection, "Width", Place.Width);
  ini.WriteInteger(kPlaceSection, "Height", Place.Height);
  ini.WriteInteger(kPlaceSection, "Top", Place.Top);
  ini.WriteInteger(kPlaceSection, "Left", Place.Left);
}

TDFLayerText& TTextOptions::UpdateTextLayer(TImageView& view) {
  // The layer is reused only while it is still in this view's list; a view whose layers were
  // cleared without telling us gets a new one instead of a dangling reference.
  const bool ours = FTextLayer != nullptr && FView == &view && view.Layers.IndexOf(FTextLayer) >= 0;
  if (!ours) {
    if (!FRenderer) FRenderer = std::make_shared<TTextRenderer>();
    FTextLayer = &view.Layers.Add<TDFLayerText>(FRenderer);
    FView = &view;
  }
  TDFLayerText& layer = *FTextLayer;
  view.Layers.BringToFront(&layer);
  layer.Location = {0, 0, static_cast<float>(view.Bitmap.Width()),
                    static_cast<float>(view.Bitmap.Height())};
  layer.OffsetX = Settings.OffX;
  layer.OffsetY = Settings.OffY;
  layer.Text = LayerCaptionText(Settings.Text);
  layer.Font.Name = Settings.FontName;
  layer.Font.Size = Settings.FontSize;
  layer.Font.Alpha = static_cast<std::uint8_t>(std::clamp(Settings.FontAlpha, 0, 255));
  layer.Font.Color = Settings.FontColor;
  layer.Font.Style = Settings.FontStyle;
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
