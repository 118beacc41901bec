/*
 * Builds and draws the caption layer. LayoutCaption splits the text into lines, measures each at
 * the supersampling level, sizes the text block T and the optional shadow block S, places both in
 * the layer image by alignment and offset, and records each line's x and the area its ink reaches.
 * Draw resets the image to transparent, renders the shadow lines into a scratch block, blurs it
 * and merges it, then renders the text lines into a second block and merges that on top. Each
 * merged rectangle is appended to Content. Any exception leaves the image cleared before it is
 * rethrown.
 */
#include "effects/text_layer.h"

#include <algorithm>
#include <cmath>

#include "effects/blur.h"
#include "effects/text_draw.h"

namespace quillfen {
namespace {

// Shadows are blurred with this many box passes along rows and again along columns.
constexpr int kShadowPasses = 3;

// Truncates a single-precision size or position toward zero into a range where every later
// sum stays exact in 64 bits.
std::int64_t TruncFloat(float v) {
  // NaN fails the first test and maps to the lower limit; otherwise the cast truncates, so 3.9
  // gives 3 and -3.9 gives -3.
  constexpr float kLimit = 1e15f;
  if (!(v > -kLimit)) return static_cast<std::int64_t>(-kLimit);
  if (v > kLimit) return static_cast<std::int64_t>(kLimit);
  return static_cast<std::int64_t>(v);
}

TFontRequest RequestOf(const TLayerFont& font) {
  return {font.Name, font.Size, font.Style.Bold, font.Style.Italic, font.Style.Underline};
}

// Right alignment measures the offset from the right edge, and centring ignores the offset. With
// area 200, block 50 and offset 10: right gives 140, centre 75. A block wider than the area
// centres at a negative x, truncated toward zero.
std::int64_t PlaceX(std::uint8_t align, std::int64_t areaWidth, std::int64_t blockWidth,
                    std::int64_t offset) {
  switch (align) {
    case kAlignRight:
      return areaWidth - blockWidth - offset;
    case kAlignCenter:
      return (areaWidth - blockWidth) / 2;
    default:
      return offset;
  }
}

// Mirrors PlaceX: bottom measures the offset from the bottom edge, and middle ignores it.
std::int64_t PlaceY(std::uint8_t align, std::int64_t areaHeight, std::int64_t blockHeight,
                    std::int64_t offset) {
  switch (align) {
    case kAlignMiddle:
      return (areaHeight - blockHeight) / 2;
    case kAlignBottom:
      return areaHeight - blockHeight - offset;
    default:
      return offset;
  }
}

// x of a line of width lineWidth inside a block of width blockWidth.
std::int64_t LineX(std::uint8_t align, std::int64_t blockWidth, int lineWidth) {
  // A line wider than the block gets a negative x under right or centre alignment.
  switch (align) {
    case kAlignRight:
      return blockWidth - lineWidth;
    case kAlignCenter:
      return (blockWidth - lineWidth) / 2;
    default:
      return 0;
  }
}

// Resets `block` to the area of `place`, keeping all of it, or, when clipping, only the part
// that lies in the image plus `margin` pixels on every side.
void ResetBlock(TScratchBlock& block, const TBlockPlace& place, int imageWidth, int imageHeight,
                bool clip, std::int64_t margin, TColor32 fill) {
  // Image pixel (0, 0) lies at block coordinates (-X, -Y). With X=30, Y=20, an image of 200x100
  // and margin 9, the kept window is [-39, 179) x [-29, 89) before Reset cuts it to the area.
  const TBlockArea& a = place.Area;
  if (!clip) {
    block.Reset(a, a.Left, a.Top, a.Right, a.Bottom, fill);
    return;
  }
  block.Reset(a, -place.X - margin, -place.Y - margin, imageWidth - place.X + margin,
              imageHeight - place.Y + margin, fill);
}

// Grows `area` to hold `other` (an empty rectangle adds nothing).
void Include(TBlockArea& area, const TBlockArea& other) {
  // Skipping empty rectangles keeps an inkless line's all-zero area from pulling the block's area
  // out to the origin.
  if (other.Right <= other.Left || other.Bottom <= other.Top) return;
  area.Left = std::min(area.Left, other.Left);
  area.Top = std::min(area.Top, other.Top);
  area.Right = std::max(area.Right, other.Right);
  area.Bottom = std::max(area.Bottom, other.Bottom);
}

// Pixels (reduced) of an advance in 26.6 raster pixels at `level`, rounded up.
int ReducedWidth(std::int64_t advance, int level) {
  // At level 2 the unit is 256, so an advance of 1000 gives (1000+255)/256 = 4. A negative advance
  // gives 0, and the result is capped at INT32_MAX.
  const std::int64_t unit = std::int64_t{64} << level;
  return static_cast<int>(
      std::min<std::int64_t>((std::max<std::int64_t>(0, advance) + unit - 1) / unit, INT32_MAX));
}

}  // namespace

TDFLayer::TDFLayer() = default;

void TDFLayer::Redraw() {
  if (!NeedsRedraw) return;
  const float w = Location.Right - Location.Left;
  const float h = Location.Bottom - Location.Top;
  // A location whose right or bottom lies before its left or top gives a size of 0.
  Bitmap.SetSize(static_cast<int>(std::clamp<std::int64_t>(TruncFloat(w), 0, INT32_MAX)),
                 static_cast<int>(std::clamp<std::int64_t>(TruncFloat(h), 0, INT32_MAX)));
  Content = {TRect{}};  // transparent everywhere
  NeedsRedraw = false;
}

std::vector<std::string> SplitCaptionLines(const std::string& text) {
  std::vector<std::string> lines;
  // A lone "\r" gives two empty lines; "\n" is not a separator and stays inside a line.
  if (text.empty()) return lines;
  std::size_t start = 0;
  while (true) {
    const std::size_t cr = text.find('\r', start);
    if (cr == std::string::npos) {
      lines.push_back(text.substr(start));
      return lines;
    }
    lines.push_back(text.substr(start, cr - start));
    start = cr + 1;
  }
}

TTextLayout LayoutCaption(const TDFLayerText& layer, int width, int height,
                          TTextRenderer& renderer) {
  TTextLayout layout;
  const TFontRequest font = RequestOf(layer.Font);
  const int level = EffectiveTextLevel(font.Points, layer.AALevel);
  layout.Level = level;
  layout.Lines = SplitCaptionLines(layer.Text);
  // Every line gets the same height, that of "Wg", whatever characters it holds.
  layout.LineHeight = renderer.TextExtent(font, "Wg").Height;
  const auto n = static_cast<float>(layout.Lines.size());
  // With h=20 and 2 lines, the block is 39 high.
  float blockHeight = static_cast<float>(layout.LineHeight) * n - 1;
  float blockWidth = 0;
  for (const std::string& line : layout.Lines) {
    layout.Metrics.push_back(renderer.MeasureLine(font, line, level));
    layout.LineWidths.push_back(ReducedWidth(layout.Metrics.back().Advance, level));
    // The block width takes each line with two trailing blanks, while LineWidths keeps the bare
    // advance used for alignment.
    const int withBlanks = ReducedWidth(renderer.LineAdvance(font, line + "  ", level), level);
    blockWidth = std::max(blockWidth, static_cast<float>(withBlanks));
  }
  const TLayerShadow& shadow = layer.Shadow;
  if (shadow.Enabled) {
    const float r = static_cast<float>(shadow.BlurRadius);
    // Continuing the example with offset 10 and radius 3: the width grows by 10+12, and the height
    // becomes 39+10+3+1 = 53.
    blockWidth += static_cast<float>(shadow.OffsetX) + 4 * r;
    blockHeight += static_cast<float>(shadow.OffsetY) + r + 1;
  }
  auto place = [&](std::int64_t w, std::int64_t h) {
    TBlockPlace p;
    p.Width = std::max<std::int64_t>(0, w);
    p.Height = std::max<std::int64_t>(0, h);
    p.X = PlaceX(layer.HorzAlign, width, p.Width, layer.OffsetX);
    p.Y = PlaceY(layer.VertAlign, height, p.Height, layer.OffsetY);
    p.Area = {0, 0, p.Width, p.Height};
    return p;
  };
  // Adding 0.5 before truncating rounds non-negative sizes to nearest. The shadow height adds 4
  // instead, matching the 4-pixel drop its lines are drawn with.
  layout.Text = place(TruncFloat(blockWidth + 0.5f), TruncFloat(blockHeight + 0.5f));
  if (shadow.Enabled)
    layout.Shadow = place(TruncFloat(blockWidth + 0.5f), TruncFloat(blockHeight + 4));

  const bool shifted = layer.HorzAlign == kAlignRight || layer.HorzAlign == kAlignCenter;
  const std::int64_t h = layout.LineHeight;
  for (std::size_t i = 0; i < layout.Lines.size(); ++i) {
    const auto row = static_cast<std::int64_t>(i);
    std::int64_t x = LineX(layer.HorzAlign, layout.Text.Width, layout.LineWidths[i]);
    if (shadow.Enabled && shifted) x -= shadow.OffsetX;
    layout.TextX.push_back(x);
    // The area grows wherever a line's ink overhangs the block, for example a slanted glyph past
    // the right edge.
    Include(layout.Text.Area, LineInkArea(layout.Metrics[i], level, x, h * row));
    if (!shadow.Enabled) continue;
    // Left-aligned shadows lie OffsetX to the right of their line; right- and centre-aligned
    // ones take the line's own place in S, whose text moved OffsetX to the left instead.
    const std::int64_t sx = shifted
                                ? LineX(layer.HorzAlign, layout.Shadow.Width, layout.LineWidths[i])
                                : shadow.OffsetX;
    layout.ShadowX.push_back(sx);
    Include(layout.Shadow.Area,
            LineInkArea(layout.Metrics[i], level, sx, 4 + h * row + shadow.OffsetY));
  }
  if (shadow.Enabled && shadow.BlurRadius > 0) {
    // The blur spreads the shadow's ink by its radius per pass.
    const std::int64_t spread = std::int64_t{shadow.BlurRadius} * kShadowPasses;
    TBlockArea& a = layout.Shadow.Area;
    a = {a.Left - spread, a.Top - spread, a.Right + spread, a.Bottom + spread};
  }
  return layout;
}

TDFLayerText::TDFLayerText(std::shared_ptr<TTextRenderer> renderer)
    : FRenderer(renderer ? std::move(renderer) : std::make_shared<TTextRenderer>()) {
  Scaled = true;
  Bitmap.DrawMode = TDrawMode::Blend;
  Bitmap.MasterAlpha = 255;
  Location = {0, 0, 128, 128};
  Bitmap.SetSize(128, 128);
  // The flag is set so that the following Redraw draws the default caption at once.
  NeedsRedraw = true;
  Redraw();
}

void TDFLayerText::Redraw() { Draw(true); }

void TDFLayerText::RedrawUnclipped() { Draw(false); }

void TDFLayerText::Draw(bool clipToImage) {
  // The flag must be checked here, because the base Redraw on the next line clears it.
  if (!NeedsRedraw) return;
  TDFLayer::Redraw();
  try {
    const int aw = Bitmap.Width();
    const int ah = Bitmap.Height();
    const TTextLayout layout = LayoutCaption(*this, aw, ah, *FRenderer);
    const std::int64_t h = layout.LineHeight;
    // The paint starts as the shadow's. KeepGlyphColors is false, so colour glyphs cast shadows in
    // the shadow colour.
    TLinePaint paint{RequestOf(Font), Shadow.Color, Shadow.Alpha, layout.Level, false};

    if (Shadow.Enabled) {
      const int r = Shadow.BlurRadius;
      TScratchBlock s;
      // The margin equals the blur's spread, so ink just outside the image that the blur carries
      // into it is kept.
      ResetBlock(s, layout.Shadow, aw, ah, clipToImage,
                 std::int64_t{std::max(r, 0)} * kShadowPasses, Shadow.Color & 0x00FFFFFF);
      for (std::size_t i = 0; i < layout.Lines.size(); ++i) {
        const std::int64_t y = 4 + h * static_cast<std::int64_t>(i) + Shadow.OffsetY;
        RenderTextLine(s, layout.ShadowX[i], y, layout.Lines[i], layout.Metrics[i], paint,
                       *FRenderer);
      }
      // The blur runs once over all shadow lines together, after they are all drawn.
      if (r > 0) BoxBlur(s.Pixels, r, kShadowPasses);
      // The shadow is merged before the text is drawn, so the text lies over it.
      Content.push_back(MergeBlock(Bitmap, s, layout.Shadow.X, layout.Shadow.Y));
    }

    TScratchBlock t;
    ResetBlock(t, layout.Text, aw, ah, clipToImage, 0, Font.Color & 0x00FFFFFF);
    paint.Color = Font.Color;
    paint.Alpha = Font.Alpha;
    paint.KeepGlyphColors = true;
    for (std::size_t i = 0; i < layout.Lines.size(); ++i)
      RenderTextLine(t, layout.TextX[i], h * static_cast<std::int64_t>(i), layout.Lines[i],
                     layout.Metrics[i], paint, *FRenderer);
    Content.push_back(MergeBlock(Bitmap, t, layout.Text.X, layout.Text.Y));
  } catch (...) {
    // A failed draw leaves no partial caption: the image is cleared and Content reset before the
    // exception passes on.
    Bitmap.Clear(0);
    Content = {TRect{}};
    throw;
  }
  NeedsRedraw = false;
}

}  // namespace quillfen
