// The caption layer of the image view: one or more lines of text in a font, colour and
// opacity, with an optional soft drop shadow, placed at a corner or edge of the picture.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "effects/text_draw.h"
#include "effects/text_renderer.h"
#include "image/layers.h"

namespace quillfen {

/// A bitmap layer that keeps its image sized to its location and rebuilds it on request.
/// Lives in a view's TLayerCollection, which owns it.
class TDFLayer : public TBitmapLayer {
 public:
  TDFLayer();
  /// Set by the owner after changing a field; cleared by Redraw.
  bool NeedsRedraw = true;
  /// When NeedsRedraw is set: sizes the image to trunc(width) x trunc(height) of Location,
  /// every pixel $00000000 (Content: none), and clears NeedsRedraw. Does nothing otherwise.
  virtual void Redraw();
};

/// Font styles of a caption.
struct TFontStyles {
  bool Bold = false;
  bool Italic = false;
  bool Underline = false;
  bool operator==(const TFontStyles&) const = default;
};

/// The caption's font. Color's own alpha is ignored; Alpha replaces it when drawing.
struct TLayerFont {
  std::string Name = "Arial";
  int Size = 16;  // points
  TColor32 Color = 0xFFFFFFFF;
  std::uint8_t Alpha = 255;
  TFontStyles Style{true, false, false};
};

/// The caption's drop shadow.
struct TLayerShadow {
  bool Enabled = false;
  TColor32 Color = 0xFF000000;
  int OffsetX = 10;
  int OffsetY = 10;
  std::uint8_t Alpha = 128;
  int BlurRadius = 3;
};

/// Horizontal placement codes of HorzAlign and vertical ones of VertAlign; any other code
/// places like left (or top).
constexpr std::uint8_t kAlignLeft = 0, kAlignRight = 1, kAlignCenter = 2;
constexpr std::uint8_t kAlignTop = 0, kAlignMiddle = 1, kAlignBottom = 2;

/// Splits a caption at carriage returns: an empty text gives no line, a text ending with a
/// carriage return one more, empty, line.
std::vector<std::string> SplitCaptionLines(const std::string& text);

/// Where a block (the text block T or the shadow block S) lies in the layer image.
struct TBlockPlace {
  std::int64_t X = 0, Y = 0;           // top-left corner in the layer image
  std::int64_t Width = 0, Height = 0;  // size of the block, which places it
  /// What drawing the block reaches, in the block's coordinates: the block itself, the ink
  /// of its lines where it runs over the block's edges, and for the shadow the blur's reach.
  /// Only the layer's edges clip a caption.
  TBlockArea Area;
};

/// Everything Redraw computes before it draws: the lines, their widths and ink, the line
/// height and both blocks with their places in a layer image of the given size. Widths
/// and ink come from the raster the lines are drawn on (supersampled at Level), so a line
/// takes exactly the room it is given.
struct TTextLayout {
  std::vector<std::string> Lines;
  std::vector<TLineMetrics> Metrics;  // each line measured at Level
  std::vector<int> LineWidths;        // each line alone, its advance in pixels rounded up
  int LineHeight = 0;                 // h, the height of "Wg"
  int Level = 0;                      // supersampling level the lines are drawn at
  std::vector<std::int64_t> TextX;    // left end of each line in T (its top is i * h)
  std::vector<std::int64_t> ShadowX;  // left end of each line in S (top: 4 + i * h + OffsetY)
  TBlockPlace Text;                   // T
  TBlockPlace Shadow;                 // S; Width and Height 0 when the shadow is off
};

class TDFLayerText;
/// The layout of `layer`'s caption in a layer image of width x height pixels.
TTextLayout LayoutCaption(const TDFLayerText& layer, int width, int height,
                          TTextRenderer& renderer);

/// The caption layer. Construct it through the view's layer list
/// (`view.Layers.Add<TDFLayerText>()`): it is created 128 x 128 at 0, 0 with the default
/// caption "Text" already drawn. The owner changes fields and Location, sets NeedsRedraw and
/// calls Redraw. The layer uses `renderer` (a new one of its own when none is given); a
/// renderer must not be used by two threads at once, so each worker's layers share at most
/// the worker's renderer. Redraw throws quillfen::Error only when no font at all can be
/// opened or a scratch image cannot be allocated; the layer image then stays transparent.
class TDFLayerText : public TDFLayer {
 public:
  explicit TDFLayerText(std::shared_ptr<TTextRenderer> renderer = nullptr);

  std::string Text = "Text";  // lines separated by carriage returns (character 13)
  TLayerFont Font;
  std::uint8_t HorzAlign = kAlignLeft;
  std::uint8_t VertAlign = kAlignTop;
  int OffsetX = 0;
  int OffsetY = 0;
  int AALevel = 4;  // 0 none .. 4 (16 x 16 supersampling); values outside are clamped
  TLayerShadow Shadow;

  void Redraw() override;
  /// As Redraw, but builds the scratch blocks whole instead of only the part that can reach
  /// the layer image. The result is the same; kept as the plain reference for tests.
  void RedrawUnclipped();

  TTextRenderer& Renderer() { return *FRenderer; }

 private:
  void Draw(bool clipToImage);
  std::shared_ptr<TTextRenderer> FRenderer;
};

}  // namespace quillfen
