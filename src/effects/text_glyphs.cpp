#include "effects/text_glyphs.h"

#include FT_OUTLINE_H
#include FT_COLOR_H

#include <algorithm>
#include <cmath>
#include <vector>

namespace quillfen {
namespace {

// The slant of a synthetic oblique, as FreeType's own FT_GlyphSlot_Oblique: tan 12 degrees.
constexpr FT_Fixed kObliqueShear = 0x0366A;

std::int64_t FloorDiv64(std::int64_t v) { return v >= 0 ? v / 64 : -((-v + 63) / 64); }
std::int64_t CeilDiv64(std::int64_t v) { return -FloorDiv64(-v); }

// Pixels of a bitmap side of n source pixels scaled by s.
std::int64_t ScaledSide(std::int64_t n, double s) {
  return static_cast<std::int64_t>(std::ceil(static_cast<double>(n) * s - 1e-9));
}

// The source range [from, to) of a bitmap side of n pixels that destination pixel d covers.
void SourceSpan(std::int64_t d, double s, std::int64_t n, std::int64_t& from, std::int64_t& to) {
  from = std::min<std::int64_t>(n - 1, static_cast<std::int64_t>(std::floor(d / s)));
  to = static_cast<std::int64_t>(std::ceil((d + 1) / s - 1e-9));
  to = std::clamp<std::int64_t>(to, from + 1, n);
}

struct TPixel {
  std::uint32_t A = 0, R = 0, G = 0, B = 0;
};

// One pixel of a FreeType bitmap: coverage (grey, mono) or premultiplied colour.
TPixel BitmapPixel(const FT_Bitmap& bmp, std::int64_t x, std::int64_t y) {
  const int pitch = bmp.pitch;
  const unsigned char* row =
      pitch >= 0 ? bmp.buffer + static_cast<std::ptrdiff_t>(y) * pitch
                 : bmp.buffer + static_cast<std::ptrdiff_t>(bmp.rows - 1 - y) * (-pitch);
  switch (bmp.pixel_mode) {
    case FT_PIXEL_MODE_GRAY:
      return {row[x], 0, 0, 0};
    case FT_PIXEL_MODE_MONO:
      return {(row[x >> 3] & (0x80 >> (x & 7))) ? 255u : 0u, 0, 0, 0};
    case FT_PIXEL_MODE_BGRA: {
      const unsigned char* p = row + x * 4;
      return {p[3], p[2], p[1], p[0]};
    }
    default:
      return {};
  }
}

// The source spans of every destination pixel of a scaled bitmap side: pixel d covers
// source pixels [From[d], To[d]).
struct TSpans {
  std::vector<std::int64_t> From, To;
  TSpans(std::int64_t first, std::int64_t last, double s, std::int64_t n) {
    for (std::int64_t d = first; d < last; ++d) {
      std::int64_t from = 0, to = 0;
      SourceSpan(d, s, n, from, to);
      From.push_back(from);
      To.push_back(to);
    }
  }
};

// The mean of the source pixels [x0, x1) x [y0, y1) of a bitmap.
TPixel MeanPixel(const FT_Bitmap& bmp, std::int64_t x0, std::int64_t x1, std::int64_t y0,
                 std::int64_t y1) {
  std::uint64_t a = 0, r = 0, g = 0, b = 0;
  for (std::int64_t y = y0; y < y1; ++y)
    for (std::int64_t x = x0; x < x1; ++x) {
      const TPixel p = BitmapPixel(bmp, x, y);
      a += p.A, r += p.R, g += p.G, b += p.B;
    }
  const auto n = static_cast<std::uint64_t>((x1 - x0) * (y1 - y0));
  return {static_cast<std::uint32_t>(a / n), static_cast<std::uint32_t>(r / n),
          static_cast<std::uint32_t>(g / n), static_cast<std::uint32_t>(b / n)};
}

// The coverage of a grey bitmap whose pixel (0, 0) lies at raster pixel (left, top),
// pixels [x0, x1) x [y0, y1) of it, added to the window pixels they reduce to.
void AddGreyRows(const FT_Bitmap& bmp, std::int64_t x0, std::int64_t x1, std::int64_t y0,
                 std::int64_t y1, std::int64_t left, std::int64_t top, int shift,
                 TCoverageWindow& window) {
  for (std::int64_t dy = y0; dy < y1; ++dy) {
    const std::int64_t wy = ((top + dy) >> shift) - window.Top;
    std::uint32_t* sums = window.Sums.data() + static_cast<std::size_t>(wy) * window.Width;
    const unsigned char* row =
        bmp.pitch >= 0 ? bmp.buffer + static_cast<std::ptrdiff_t>(dy) * bmp.pitch
                       : bmp.buffer + static_cast<std::ptrdiff_t>(bmp.rows - 1 - dy) * (-bmp.pitch);
    for (std::int64_t dx = x0; dx < x1; ++dx) sums[((left + dx) >> shift) - window.Left] += row[dx];
  }
}

bool HasColorLayers(FT_Face face, unsigned glyph) {
  FT_UInt layerGlyph = 0, colorIndex = 0;
  FT_LayerIterator it{};
  return FT_Get_Color_Glyph_Layer(face, glyph, &layerGlyph, &colorIndex, &it) != 0;
}

// A glyph's bitmap and its place from the pen, y up: the cached strike glyph's, or the
// slot's.
struct TPlacedBitmap {
  const FT_Bitmap& Bitmap;
  int Left, Top;
};
TPlacedBitmap PlacedBitmap(const TLoadedGlyph& glyph) {
  if (glyph.Strike) return {glyph.Strike->Bitmap, glyph.Strike->Left, glyph.Strike->Top};
  return {glyph.Slot->bitmap, glyph.Slot->bitmap_left, glyph.Slot->bitmap_top};
}

// The box of the glyph's bitmap, scaled, with the pen at (0, 0) and y down.
TInkRect BitmapBox(const TPlacedBitmap& placed, double scale) {
  TInkRect r;
  if (scale == 1.0) {
    r.Left = placed.Left;
    r.Top = -std::int64_t{placed.Top};
  } else {
    r.Left = static_cast<std::int64_t>(std::floor(placed.Left * scale));
    r.Top = static_cast<std::int64_t>(std::floor(-placed.Top * scale));
  }
  r.Right = r.Left + ScaledSide(placed.Bitmap.width, scale);
  r.Bottom = r.Top + ScaledSide(placed.Bitmap.rows, scale);
  return r;
}

}  // namespace

void TInkRect::Add(const TInkRect& other) {
  if (other.Empty()) return;
  if (Empty()) {
    *this = other;
    return;
  }
  Left = std::min(Left, other.Left);
  Top = std::min(Top, other.Top);
  Right = std::max(Right, other.Right);
  Bottom = std::max(Bottom, other.Bottom);
}

int SelectStrike(FT_Face face, int em) {
  if (face->num_fixed_sizes <= 0 || face->available_sizes == nullptr) return 0;
  int best = -1;
  for (int i = 0; i < face->num_fixed_sizes; ++i) {
    const auto ppem = static_cast<int>((face->available_sizes[i].y_ppem + 32) >> 6);
    if (best < 0) {
      best = i;
      continue;
    }
    const auto bestPpem = static_cast<int>((face->available_sizes[best].y_ppem + 32) >> 6);
    const bool fits = ppem >= em, bestFits = bestPpem >= em;
    if ((fits && (!bestFits || ppem < bestPpem)) || (!fits && !bestFits && ppem > bestPpem))
      best = i;
  }
  if (FT_Select_Size(face, best) != 0) return 0;
  return std::max(1, static_cast<int>((face->available_sizes[best].y_ppem + 32) >> 6));
}

std::int64_t EmboldenAdvance(int em) { return std::int64_t{em} * 64 / 24; }

bool LoadStyledGlyph(FT_Face face, unsigned glyph, int em, int strikePpem,
                     const TSyntheticStyle& style, TLoadedGlyph& out) {
  const bool color = FT_HAS_COLOR(face);
  FT_Int32 flags = FT_LOAD_NO_HINTING;
  if (color) flags |= FT_LOAD_COLOR;
  if (strikePpem == 0 && !color) flags |= FT_LOAD_NO_BITMAP;
  if (FT_Load_Glyph(face, glyph, flags) != 0) return false;
  FT_GlyphSlot slot = face->glyph;
  out.Slot = slot;
  out.Scale = strikePpem > 0 ? static_cast<double>(em) / strikePpem : 1.0;
  out.Color = color && (slot->format == FT_GLYPH_FORMAT_BITMAP || HasColorLayers(face, glyph));
  if (slot->format == FT_GLYPH_FORMAT_OUTLINE && !out.Color) {
    if (style.Embolden) {
      const auto strength = static_cast<FT_Pos>(EmboldenAdvance(em));
      FT_Outline_EmboldenXY(&slot->outline, strength, strength);
    }
    if (style.Oblique) {
      const FT_Matrix shear{0x10000, kObliqueShear, 0, 0x10000};
      FT_Outline_Transform(&slot->outline, &shear);
    }
  }
  return true;
}

bool LoadStrikeGlyph(FT_Face face, const std::string& faceKey, unsigned glyph, int em,
                     int strikePpem, TLoadedGlyph& out) {
  const TStrikeGlyphKey key{faceKey, glyph, strikePpem};
  TGlyphCache& cache = TGlyphCache::Shared();
  std::shared_ptr<const TStrikeGlyph> kept = cache.Find(key);
  if (!kept) {
    if (!LoadStyledGlyph(face, glyph, em, strikePpem, TSyntheticStyle{}, out)) return false;
    // Only a bitmap is worth keeping; whatever else a strike face gives is used as loaded.
    if (out.Slot->format != FT_GLYPH_FORMAT_BITMAP) return true;
    kept = cache.Keep(key, out.Slot);
  }
  out.Slot = nullptr;
  out.Strike = std::move(kept);
  out.Scale = strikePpem > 0 ? static_cast<double>(em) / strikePpem : 1.0;
  out.Color = FT_HAS_COLOR(face);
  return true;
}

TInkRect GlyphInk(TLoadedGlyph& glyph) {
  if (glyph.Strike) return BitmapBox(PlacedBitmap(glyph), glyph.Scale);
  FT_GlyphSlot slot = glyph.Slot;
  if (slot->format == FT_GLYPH_FORMAT_OUTLINE && !glyph.Color) {
    FT_BBox box;
    FT_Outline_Get_CBox(&slot->outline, &box);
    if (slot->outline.n_points == 0) return {};
    // One pixel more on every side: FreeType widens a glyph thinner than a pixel.
    return {FloorDiv64(box.xMin) - 1, -CeilDiv64(box.yMax) - 1, CeilDiv64(box.xMax) + 1,
            -FloorDiv64(box.yMin) + 1};
  }
  if (slot->format != FT_GLYPH_FORMAT_BITMAP && FT_Render_Glyph(slot, FT_RENDER_MODE_NORMAL) != 0)
    return {};
  return BitmapBox(PlacedBitmap(glyph), glyph.Scale);
}

void AddGlyph(TLoadedGlyph& glyph, std::int64_t penX, std::int64_t baselineY, int shift,
              TCoverageWindow& window) {
  // The part of the raster that lands in the window; a glyph wholly outside is not drawn.
  const std::int64_t visLeft = std::int64_t{window.Left} << shift;
  const std::int64_t visTop = std::int64_t{window.Top} << shift;
  const std::int64_t visRight = std::int64_t{window.Left + window.Width} << shift;
  const std::int64_t visBottom = std::int64_t{window.Top + window.Height} << shift;
  const TInkRect ink = GlyphInk(glyph);
  if (ink.Empty() || penX + ink.Right <= visLeft || penX + ink.Left >= visRight ||
      baselineY + ink.Bottom <= visTop || baselineY + ink.Top >= visBottom)
    return;
  FT_GlyphSlot slot = glyph.Slot;
  if (!glyph.Strike && slot->format != FT_GLYPH_FORMAT_BITMAP &&
      FT_Render_Glyph(slot, FT_RENDER_MODE_NORMAL) != 0)
    return;
  const TPlacedBitmap placed = PlacedBitmap(glyph);
  const FT_Bitmap& bmp = placed.Bitmap;
  if (bmp.width == 0 || bmp.rows == 0 || bmp.buffer == nullptr) return;
  const TInkRect box = BitmapBox(placed, glyph.Scale);
  const bool keepColor = window.KeepColor && glyph.Color;
  const std::int64_t x0 = std::max(penX + box.Left, visLeft) - (penX + box.Left);
  const std::int64_t x1 = std::min(penX + box.Right, visRight) - (penX + box.Left);
  const std::int64_t y0 = std::max(baselineY + box.Top, visTop) - (baselineY + box.Top);
  const std::int64_t y1 = std::min(baselineY + box.Bottom, visBottom) - (baselineY + box.Top);
  const bool scaled = glyph.Scale != 1.0;
  if (!scaled && !keepColor && bmp.pixel_mode == FT_PIXEL_MODE_GRAY) {
    // An outline's coverage, the usual case: the same sums, row by row without the
    // general pixel access.
    AddGreyRows(bmp, x0, x1, y0, y1, penX + box.Left, baselineY + box.Top, shift, window);
    return;
  }
  const TSpans columns = scaled ? TSpans(x0, x1, glyph.Scale, bmp.width) : TSpans(0, 0, 1, 1);
  const TSpans rows = scaled ? TSpans(y0, y1, glyph.Scale, bmp.rows) : TSpans(0, 0, 1, 1);
  for (std::int64_t dy = y0; dy < y1; ++dy) {
    const std::int64_t wy = ((baselineY + box.Top + dy) >> shift) - window.Top;
    const std::size_t rowStart = static_cast<std::size_t>(wy) * window.Width;
    for (std::int64_t dx = x0; dx < x1; ++dx) {
      const auto cx = static_cast<std::size_t>(dx - x0);
      const auto cy = static_cast<std::size_t>(dy - y0);
      const TPixel p =
          !scaled ? BitmapPixel(bmp, dx, dy)
                  : MeanPixel(bmp, columns.From[cx], columns.To[cx], rows.From[cy], rows.To[cy]);
      if (p.A == 0) continue;
      const std::size_t i =
          rowStart + static_cast<std::size_t>(((penX + box.Left + dx) >> shift) - window.Left);
      window.Sums[i] += p.A;
      if (!keepColor) continue;
      window.ColorAlpha[i] += p.A;
      window.Red[i] += p.R;
      window.Green[i] += p.G;
      window.Blue[i] += p.B;
    }
  }
}

}  // namespace quillfen
