// Colour bitmap glyphs (emoji strikes) decoded once and kept for the whole process: FreeType
// decodes such a glyph's PNG anew at every load, which costs far more than drawing it, and a
// caption repeats its glyphs on every picture of a run. Outline glyphs are not kept; they
// load quickly.
#pragma once

#include <ft2build.h>
#include FT_FREETYPE_H

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace quillfen {

/// A colour glyph as its strike holds it: the bitmap FreeType decoded and where it lies from
/// the pen position, y up.
struct TStrikeGlyph {
  std::vector<unsigned char> Pixels;  ///< what Bitmap.buffer points into
  FT_Bitmap Bitmap{};
  int Left = 0;
  int Top = 0;
};

/// Which glyph of which face at which strike: the face's file and index, the glyph and the
/// strike's pixels per em (a strike glyph has no synthetic style).
struct TStrikeGlyphKey {
  std::string Face;
  unsigned Glyph = 0;
  int StrikePpem = 0;
  bool operator==(const TStrikeGlyphKey&) const = default;
};

/// The process's one cache. Any thread may use it at the same time as others. Its glyphs
/// take at most kGlyphCacheBytes; past that the cache starts afresh (a glyph in use stays
/// alive with its users).
class TGlyphCache {
 public:
  static constexpr std::size_t kGlyphCacheBytes = 64u << 20;
  static TGlyphCache& Shared();

  /// The glyph, or null when it was not kept yet.
  std::shared_ptr<const TStrikeGlyph> Find(const TStrikeGlyphKey& key) const;
  /// Keeps a copy of the bitmap in `slot` (a loaded bitmap glyph) under `key` and returns it.
  std::shared_ptr<const TStrikeGlyph> Keep(const TStrikeGlyphKey& key, FT_GlyphSlot slot);
  /// How many glyphs were decoded into the cache since the process began.
  std::uint64_t Decoded() const;

 private:
  struct TImpl;
  TGlyphCache();
  ~TGlyphCache();
  std::unique_ptr<TImpl> F;
};

}  // namespace quillfen
