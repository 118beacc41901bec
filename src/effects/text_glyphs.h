// One glyph from FreeType to coverage: loading it unhinted with the synthetic styles a face
// without bold or italic faces needs, its ink box, and adding its coverage (and, for colour
// glyphs, its colour) to a coverage window. Colour bitmap glyphs (CBDT/sbix strikes) are
// scaled from their strike to the size asked for. Used only by the text renderer.
#pragma once

#include <ft2build.h>
#include FT_FREETYPE_H

#include <cstdint>
#include <memory>
#include <string>

#include "effects/glyph_cache.h"
#include "effects/text_renderer.h"

namespace quillfen {

/// Styles FreeType makes up for a face that lacks them.
struct TSyntheticStyle {
  bool Embolden = false;
  bool Oblique = false;
};

/// A glyph loaded into its face's slot, or a colour strike glyph from the glyph cache, with
/// what it takes to place it: `Scale` maps the bitmap (a colour strike) to the size asked
/// for; 1 for outlines.
struct TLoadedGlyph {
  FT_GlyphSlot Slot = nullptr;                 ///< null for a glyph from the cache
  std::shared_ptr<const TStrikeGlyph> Strike;  ///< the cached strike glyph, or null
  double Scale = 1.0;
  bool Color = false;  ///< drawn in its own colours (a colour bitmap or colour layers)
};

/// Ink rectangle in raster pixels, right and bottom exclusive.
struct TInkRect {
  std::int64_t Left = 0, Top = 0, Right = 0, Bottom = 0;
  bool Empty() const { return Right <= Left || Bottom <= Top; }
  void Add(const TInkRect& other);
};

/// The face's strike nearest to `em` pixels (the smallest one at least as large, else the
/// largest), selected on the face; its pixels per em. 0 when the face has no strikes.
int SelectStrike(FT_Face face, int em);

/// Extra advance in 26.6 that synthetic emboldening adds to every glyph at `em` pixels.
std::int64_t EmboldenAdvance(int em);

/// Loads `glyph` of `face`, which is already set to its size (`em` pixels per em, or the
/// strike `strikePpem` for a bitmap face): unhinted, in colour when the face has colour
/// glyphs, emboldened or slanted as `style` asks (outlines only). Returns
/// false when FreeType cannot load it.
bool LoadStyledGlyph(FT_Face face, unsigned glyph, int em, int strikePpem,
                     const TSyntheticStyle& style, TLoadedGlyph& out);

/// Loads `glyph` of `face`, a colour strike face set to the strike `strikePpem`, through the
/// process's glyph cache: decoded from the face only the first time for that face (`faceKey`
/// names it), glyph and strike. Returns false when FreeType cannot load it.
bool LoadStrikeGlyph(FT_Face face, const std::string& faceKey, unsigned glyph, int em,
                     int strikePpem, TLoadedGlyph& out);

/// The ink box of a loaded glyph with its pen position at (0, 0) on the baseline, y down.
/// Colour layers are rendered to find it; outlines are measured from their control box,
/// which holds everything FreeType draws of them.
TInkRect GlyphInk(TLoadedGlyph& glyph);

/// Adds the loaded glyph, pen position at raster pixel (penX, baselineY), to `window` as
/// TTextRenderer::Rasterise describes. Colour pixels go to the window's colour sums when
/// it keeps colour; otherwise only their alpha counts.
void AddGlyph(TLoadedGlyph& glyph, std::int64_t penX, std::int64_t baselineY, int shift,
              TCoverageWindow& window);

}  // namespace quillfen
