// Measuring and rasterising one line of caption text: fonts found by fontconfig, shaped by
// HarfBuzz, drawn by FreeType, at 96 dots per inch.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace quillfen {

/// The point size a caption is drawn at is limited to this range; sizes outside it are taken
/// to the nearest end (a font engine cannot draw a glyph of 0 or of millions of pixels).
constexpr int kMinFontPoints = 1;
constexpr int kMaxFontPoints = 1000;

/// The font of one measurement or rasterisation: a family name as the user picked it, a
/// size in points and the style.
struct TFontRequest {
  std::string Name = "Arial";
  int Points = 16;
  bool Bold = false;
  bool Italic = false;
  bool Underline = false;
};

/// Pixels per em of a point size at the display's 96 dots per inch, rounded to the nearest
/// whole pixel as the desktop's font engine sizes fonts; `points` is clamped to
/// kMinFontPoints..kMaxFontPoints first.
int PixelsPerEm(int points);

/// Width and height of a text in pixels. The height is the font's line height (ascent plus
/// descent), whatever the text; the width is the sum of the shaped advances, rounded.
struct TTextExtent {
  int Width = 0;
  int Height = 0;
};

/// A line as it is drawn on a raster at `1 << shift` times the font's pixel size: the sum of
/// its advances and the rectangle its ink can cover, both in raster pixels from the line's
/// top-left corner (the baseline lies Ascent pixels below it). The ink rectangle holds every
/// pixel Rasterise can touch for this line (its right and bottom are exclusive).
struct TLineMetrics {
  std::int64_t Advance = 0;  ///< 26.6 raster pixels
  int Ascent = 0;
  int Descent = 0;
  bool HasInk = false;
  std::int64_t InkLeft = 0, InkTop = 0, InkRight = 0, InkBottom = 0;
};

/// One run of a shaped line (see ItemiseLine), for callers that check what was shaped: its
/// direction, script tag (four letters, "Hebr"), the font file that drew it, and its
/// glyphs left to right with the code point each came from (its cluster: an index into the
/// line's code points after control characters were dropped).
struct TShapedRunInfo {
  bool RightToLeft = false;
  std::string Script;
  std::string FontFile;
  std::vector<unsigned> Glyphs;
  std::vector<std::size_t> Clusters;
};

/// A rectangle of coverage sums in the coordinates of a reduced raster (see Rasterise).
/// Sums[(y - Top) * Width + (x - Left)] collects the 8-bit coverage of every full-size
/// pixel that falls into reduced pixel (x, y). When KeepColor is set, the pixels of colour
/// glyphs (emoji) also add their alpha to ColorAlpha and their premultiplied red, green and
/// blue to Red, Green and Blue; otherwise colour glyphs count by their alpha alone.
struct TCoverageWindow {
  int Left = 0, Top = 0, Width = 0, Height = 0;
  std::vector<std::uint32_t> Sums;
  bool KeepColor = false;
  std::vector<std::uint32_t> ColorAlpha, Red, Green, Blue;

  void Reset(int left, int top, int width, int height, bool keepColor = false);
};

/// Finds, shapes and draws text. Owns one FreeType library handle and the faces it opened;
/// faces and fontconfig answers are cached for the renderer's lifetime. Not thread-safe:
/// every thread (every render worker) uses its own renderer; fontconfig itself is only
/// read. Font files that cannot be opened fall back to the next candidate; when no font at
/// all can be opened every call throws quillfen::Error.
///
/// A line is drawn as the Unicode bidirectional algorithm orders it, in runs of one
/// direction, script and face, each shaped by HarfBuzz; characters the font lacks come from
/// fontconfig's fallback faces (colour emoji from a colour bitmap or colour layer font);
/// a family without a bold or italic face is emboldened or slanted by FreeType; control
/// characters are not drawn (a tab stands for a blank). Glyphs are unhinted, so a line at
/// `1 << shift` times the size is exactly that much larger, and every measurement below is
/// of the raster that Rasterise draws.
class TTextRenderer {
 public:
  TTextRenderer();
  ~TTextRenderer();
  TTextRenderer(const TTextRenderer&) = delete;
  TTextRenderer& operator=(const TTextRenderer&) = delete;

  /// From now on `family` (compared without regard to case) in the given style is drawn
  /// from the font file `path` instead of the face fontconfig would choose. Characters that
  /// file lacks still come from fontconfig's fallback faces. Used to pin exact faces (tests).
  void PinFont(const std::string& family, bool bold, bool italic, const std::string& path);

  /// The file of the face that `font` resolves to (for diagnostics and tests).
  std::string FontFile(const TFontRequest& font);

  /// Extent of `text` (UTF-8; malformed bytes count as U+FFFD) drawn with `font` at
  /// `scale` times its pixel size.
  TTextExtent TextExtent(const TFontRequest& font, std::string_view text, int scale = 1);

  /// The advance (26.6) of `text` on a raster at `1 << shift` times the pixel size.
  std::int64_t LineAdvance(const TFontRequest& font, std::string_view text, int shift);

  /// Advance and ink of `text` drawn on a raster at `1 << shift` times the pixel size.
  TLineMetrics MeasureLine(const TFontRequest& font, std::string_view text, int shift);

  /// Draws `text` in white on black with its top-left corner at (0, 0) of a raster at
  /// `1 << shift` times the pixel size, and adds the coverage of every raster pixel (x, y)
  /// to the reduced pixel (x >> shift, y >> shift) of `window` when that lies inside it.
  /// Nothing else clips. Glyphs are drawn one after the other, so where the ink of two
  /// glyphs overlaps their coverages add up.
  void Rasterise(const TFontRequest& font, std::string_view text, int shift,
                 TCoverageWindow& window);

  /// The runs of `text` as shaped at the font's pixel size, in visual order.
  std::vector<TShapedRunInfo> ShapedRuns(const TFontRequest& font, std::string_view text);

 private:
  struct TImpl;
  std::unique_ptr<TImpl> FImpl;
};

/// Decodes UTF-8 into code points; every malformed or truncated sequence gives U+FFFD.
std::u32string DecodeUtf8(std::string_view text);

/// How many colour strike glyphs (emoji) this process has decoded: each glyph of a strike
/// once, whatever the number of pictures, renderers and threads that draw it.
std::uint64_t DecodedColourGlyphs();

}  // namespace quillfen
