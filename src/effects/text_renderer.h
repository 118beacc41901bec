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
/// descent), whatever the text; the width is the sum of the shaped advances.
struct TTextExtent {
  int Width = 0;
  int Height = 0;
};

/// A rectangle of coverage sums in the coordinates of a reduced raster (see Rasterise).
/// Sums[(y - Top) * Width + (x - Left)] collects the 8-bit coverage of every full-size
/// pixel that falls into reduced pixel (x, y).
struct TCoverageWindow {
  int Left = 0, Top = 0, Width = 0, Height = 0;
  std::vector<std::uint32_t> Sums;

  void Reset(int left, int top, int width, int height);
};

/// Finds, shapes and draws text. Owns one FreeType library handle and the faces it opened;
/// faces and fontconfig answers are cached for the renderer's lifetime. Not thread-safe:
/// every thread (every render worker) uses its own renderer; fontconfig itself is only
/// read. Font files that cannot be opened fall back to the next candidate; when no font at
/// all can be opened every call throws quillfen::Error.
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
  /// `scale` times its point size.
  TTextExtent TextExtent(const TFontRequest& font, std::string_view text, int scale = 1);

  /// Draws `text` in white on black with its top-left corner at (0, 0) of a raster at
  /// `1 << shift` times the point size, and adds the coverage of every raster pixel (x, y)
  /// to the reduced pixel (x >> shift, y >> shift) of `window` when that lies inside it.
  /// Pixels of the raster outside 0..rasterWidth-1, 0..rasterHeight-1 are dropped, as a
  /// raster of that size would clip them. Glyphs are drawn one after the other, so where
  /// the ink of two glyphs overlaps their coverages add up.
  void Rasterise(const TFontRequest& font, std::string_view text, int shift, int rasterWidth,
                 int rasterHeight, TCoverageWindow& window);

 private:
  struct TImpl;
  std::unique_ptr<TImpl> FImpl;
};

/// Decodes UTF-8 into code points; every malformed or truncated sequence gives U+FFFD.
std::u32string DecodeUtf8(std::string_view text);

}  // namespace quillfen
