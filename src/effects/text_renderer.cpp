#include "effects/text_renderer.h"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H
#include FT_TRUETYPE_TABLES_H
#include <hb-ft.h>
#include <hb.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <unordered_map>

#include "image/error.h"

namespace quillfen {
namespace {

// Rasters larger than this many pixels per em are not asked of the font engine.
constexpr int kMaxEngineEm = 16384;

struct FreeTypeLibraryDeleter {
  void operator()(FT_Library lib) const { FT_Done_FreeType(lib); }
};
struct FreeTypeFaceDeleter {
  void operator()(FT_Face face) const { FT_Done_Face(face); }
};
struct HbFontDeleter {
  void operator()(hb_font_t* font) const { hb_font_destroy(font); }
};
struct HbBufferDeleter {
  void operator()(hb_buffer_t* buf) const { hb_buffer_destroy(buf); }
};
struct FcPatternDeleter {
  void operator()(FcPattern* p) const { FcPatternDestroy(p); }
};
struct FcFontSetDeleter {
  void operator()(FcFontSet* s) const { FcFontSetDestroy(s); }
};
using LibraryPtr = std::unique_ptr<FT_LibraryRec_, FreeTypeLibraryDeleter>;
using FacePtr = std::unique_ptr<FT_FaceRec_, FreeTypeFaceDeleter>;
using HbFontPtr = std::unique_ptr<hb_font_t, HbFontDeleter>;
using HbBufferPtr = std::unique_ptr<hb_buffer_t, HbBufferDeleter>;
using PatternPtr = std::unique_ptr<FcPattern, FcPatternDeleter>;
using FontSetPtr = std::unique_ptr<FcFontSet, FcFontSetDeleter>;

std::string Lower(std::string s) {
  for (char& c : s)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return s;
}

std::string StyleKey(const std::string& family, bool bold, bool italic) {
  return Lower(family) + (bold ? "|b" : "|-") + (italic ? "i" : "-");
}

// Rounds a * b / c to the nearest integer, as the desktop's MulDiv does for positive values.
std::int64_t MulDivRound(std::int64_t a, std::int64_t b, std::int64_t c) {
  return (a * b + c / 2) / c;
}

std::int64_t CeilDiv(std::int64_t a, std::int64_t b) { return (a + b - 1) / b; }

}  // namespace

void TCoverageWindow::Reset(int left, int top, int width, int height) {
  Left = left;
  Top = top;
  Width = std::max(0, width);
  Height = std::max(0, height);
  Sums.assign(static_cast<std::size_t>(Width) * static_cast<std::size_t>(Height), 0);
}

int PixelsPerEm(int points) {
  const int p = std::clamp(points, kMinFontPoints, kMaxFontPoints);
  return static_cast<int>(MulDivRound(p, 96, 72));
}

std::u32string DecodeUtf8(std::string_view text) {
  std::u32string out;
  out.reserve(text.size());
  std::size_t i = 0;
  const std::size_t n = text.size();
  while (i < n) {
    const auto b0 = static_cast<unsigned char>(text[i]);
    int extra = 0;
    char32_t cp = 0;
    char32_t min = 0;
    if (b0 < 0x80) {
      out.push_back(b0);
      ++i;
      continue;
    } else if ((b0 & 0xE0) == 0xC0) {
      extra = 1, cp = b0 & 0x1F, min = 0x80;
    } else if ((b0 & 0xF0) == 0xE0) {
      extra = 2, cp = b0 & 0x0F, min = 0x800;
    } else if ((b0 & 0xF8) == 0xF0) {
      extra = 3, cp = b0 & 0x07, min = 0x10000;
    } else {
      out.push_back(0xFFFD);
      ++i;
      continue;
    }
    std::size_t j = 1;
    for (; j <= static_cast<std::size_t>(extra); ++j) {
      if (i + j >= n) break;
      const auto b = static_cast<unsigned char>(text[i + j]);
      if ((b & 0xC0) != 0x80) break;
      cp = (cp << 6) | (b & 0x3F);
    }
    if (j <= static_cast<std::size_t>(extra) || cp < min || cp > 0x10FFFF ||
        (cp >= 0xD800 && cp <= 0xDFFF)) {
      out.push_back(0xFFFD);
      i += j;  // the lead byte and the continuation bytes that belonged to it
      continue;
    }
    out.push_back(cp);
    i += j;
  }
  return out;
}

// One opened face with its HarfBuzz font and the metrics that give the line height.
struct TFace {
  FacePtr Face;
  HbFontPtr Font;
  std::string File;
  int Units = 2048;    // units per em
  int Ascent = 0;      // in font units, above the baseline
  int Descent = 0;     // in font units, below the baseline
  int CurrentEm = -1;  // pixels per em the face is set to

  bool HasChar(char32_t cp) const { return FT_Get_Char_Index(Face.get(), cp) != 0; }
};

// A family and style resolved to its face, with fontconfig's fallback list for characters
// the face lacks (filled on first need).
struct TResolvedFont {
  TFace* Primary = nullptr;
  PatternPtr Pattern;  // the request after fontconfig's substitutions; empty when pinned
  FontSetPtr Fallbacks;
  bool FallbacksLoaded = false;
  std::unordered_map<char32_t, TFace*> ByChar;
};

struct TShapedGlyph {
  TFace* Face;
  unsigned Glyph;
  std::int64_t X;  // 26.6 pixels from the line's left end
  std::int64_t Y;  // 26.6 pixels, up from the baseline
};

struct TShapedLine {
  std::vector<TShapedGlyph> Glyphs;
  std::int64_t Advance = 0;  // 26.6
  int Ascent = 0;            // pixels
  int Descent = 0;           // pixels
};

struct TTextRenderer::TImpl {
  LibraryPtr Library;
  // Faces by "file#index"; declared after the library so they are released before it.
  std::unordered_map<std::string, std::unique_ptr<TFace>> Faces;
  std::unordered_map<std::string, TResolvedFont> Resolved;
  std::unordered_map<std::string, std::string> Pins;
  HbBufferPtr Buffer;

  TImpl() {
    FT_Library lib = nullptr;
    if (FT_Init_FreeType(&lib) != 0) throw Error("The font engine FreeType could not start.");
    Library.reset(lib);
    Buffer.reset(hb_buffer_create());
    if (!hb_buffer_allocation_successful(Buffer.get()))
      throw Error("The text shaper HarfBuzz could not start.");
  }

  TFace* OpenFace(const std::string& file, int index) {
    const std::string key = file + "#" + std::to_string(index);
    if (auto it = Faces.find(key); it != Faces.end()) return it->second.get();
    FT_Face raw = nullptr;
    if (FT_New_Face(Library.get(), file.c_str(), index, &raw) != 0) return nullptr;
    FacePtr face(raw);
    if (!FT_IS_SCALABLE(raw) || raw->units_per_EM == 0) return nullptr;
    auto entry = std::make_unique<TFace>();
    entry->Units = raw->units_per_EM;
    const auto* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(raw, FT_SFNT_OS2));
    if (os2 != nullptr && os2->version != 0xFFFF && os2->usWinAscent + os2->usWinDescent > 0) {
      entry->Ascent = os2->usWinAscent;
      entry->Descent = os2->usWinDescent;
    } else {
      entry->Ascent = raw->ascender;
      entry->Descent = -raw->descender;
    }
    entry->Font.reset(hb_ft_font_create_referenced(raw));
    hb_ft_font_set_load_flags(entry->Font.get(), FT_LOAD_DEFAULT);
    entry->Face = std::move(face);
    entry->File = file;
    TFace* result = entry.get();
    Faces.emplace(key, std::move(entry));
    return result;
  }

  static bool PatternFile(FcPattern* p, std::string& file, int& index) {
    FcChar8* f = nullptr;
    if (FcPatternGetString(p, FC_FILE, 0, &f) != FcResultMatch || f == nullptr) return false;
    file = reinterpret_cast<const char*>(f);
    index = 0;
    FcPatternGetInteger(p, FC_INDEX, 0, &index);
    return true;
  }

  void LoadFallbacks(TResolvedFont& r) {
    r.FallbacksLoaded = true;
    if (!r.Pattern) {
      // A pinned face: fall back as fontconfig would for the default sans face.
      r.Pattern.reset(FcPatternCreate());
      FcConfigSubstitute(nullptr, r.Pattern.get(), FcMatchPattern);
      FcDefaultSubstitute(r.Pattern.get());
    }
    FcResult result = FcResultNoMatch;
    r.Fallbacks.reset(FcFontSort(nullptr, r.Pattern.get(), FcTrue, nullptr, &result));
  }

  TResolvedFont& Resolve(const TFontRequest& font) {
    const std::string key = StyleKey(font.Name, font.Bold, font.Italic);
    if (auto it = Resolved.find(key); it != Resolved.end()) return it->second;
    TResolvedFont r;
    if (auto pin = Pins.find(key); pin != Pins.end()) r.Primary = OpenFace(pin->second, 0);
    if (r.Primary == nullptr) {
      r.Pattern.reset(FcPatternCreate());
      if (!r.Pattern) throw Error("The font list fontconfig could not be read.");
      if (!font.Name.empty())
        FcPatternAddString(r.Pattern.get(), FC_FAMILY,
                           reinterpret_cast<const FcChar8*>(font.Name.c_str()));
      FcPatternAddInteger(r.Pattern.get(), FC_WEIGHT,
                          font.Bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
      FcPatternAddInteger(r.Pattern.get(), FC_SLANT,
                          font.Italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
      FcConfigSubstitute(nullptr, r.Pattern.get(), FcMatchPattern);
      FcDefaultSubstitute(r.Pattern.get());
      FcResult result = FcResultNoMatch;
      PatternPtr match(FcFontMatch(nullptr, r.Pattern.get(), &result));
      std::string file;
      int index = 0;
      if (match && PatternFile(match.get(), file, index)) r.Primary = OpenFace(file, index);
      if (r.Primary == nullptr) {
        // The best match could not be opened: take the first candidate that opens.
        LoadFallbacks(r);
        for (int i = 0; r.Fallbacks && i < r.Fallbacks->nfont && r.Primary == nullptr; ++i)
          if (PatternFile(r.Fallbacks->fonts[i], file, index)) r.Primary = OpenFace(file, index);
      }
    }
    if (r.Primary == nullptr)
      throw Error("No font could be opened for the caption (font \"" + font.Name + "\").");
    return Resolved.emplace(key, std::move(r)).first->second;
  }

  TFace* FaceForChar(TResolvedFont& r, char32_t cp, TFace* previous) {
    if (r.Primary->HasChar(cp)) return r.Primary;
    const bool mark = hb_unicode_general_category(hb_unicode_funcs_get_default(), cp) ==
                      HB_UNICODE_GENERAL_CATEGORY_NON_SPACING_MARK;
    if (mark && previous != nullptr && previous->HasChar(cp)) return previous;
    if (auto it = r.ByChar.find(cp); it != r.ByChar.end()) return it->second;
    if (!r.FallbacksLoaded) LoadFallbacks(r);
    TFace* found = r.Primary;  // nothing has it: the primary face's missing-glyph box
    for (int i = 0; r.Fallbacks && i < r.Fallbacks->nfont; ++i) {
      FcPattern* p = r.Fallbacks->fonts[i];
      FcCharSet* cs = nullptr;
      if (FcPatternGetCharSet(p, FC_CHARSET, 0, &cs) != FcResultMatch || !FcCharSetHasChar(cs, cp))
        continue;
      std::string file;
      int index = 0;
      if (!PatternFile(p, file, index)) continue;
      TFace* face = OpenFace(file, index);
      if (face != nullptr && face->HasChar(cp)) {
        found = face;
        break;
      }
    }
    r.ByChar.emplace(cp, found);
    return found;
  }

  void SetEm(TFace& face, int em) {
    if (face.CurrentEm == em) return;
    if (FT_Set_Pixel_Sizes(face.Face.get(), 0, static_cast<FT_UInt>(em)) != 0)
      throw Error("The font \"" + face.File + "\" cannot be drawn at " + std::to_string(em) +
                  " pixels.");
    hb_ft_font_changed(face.Font.get());
    face.CurrentEm = em;
  }

  static int EmFor(const TFontRequest& font, int scale) {
    const std::int64_t p = std::clamp(font.Points, kMinFontPoints, kMaxFontPoints);
    const std::int64_t em = MulDivRound(p * std::max(1, scale), 96, 72);
    return static_cast<int>(std::clamp<std::int64_t>(em, 1, kMaxEngineEm));
  }

  TShapedLine Shape(const TFontRequest& font, std::string_view text, int scale) {
    TResolvedFont& r = Resolve(font);
    const int em = EmFor(font, scale);
    TShapedLine line;
    line.Ascent = static_cast<int>(CeilDiv(std::int64_t{r.Primary->Ascent} * em, r.Primary->Units));
    line.Descent =
        static_cast<int>(CeilDiv(std::int64_t{r.Primary->Descent} * em, r.Primary->Units));
    const std::u32string cps = DecodeUtf8(text);
    std::size_t start = 0;
    TFace* previous = nullptr;
    while (start < cps.size()) {
      TFace* face = FaceForChar(r, cps[start], previous);
      std::size_t end = start + 1;
      while (end < cps.size() && FaceForChar(r, cps[end], face) == face) ++end;
      ShapeRun(*face, em, cps, start, end, line);
      previous = face;
      start = end;
    }
    return line;
  }

  void ShapeRun(TFace& face, int em, const std::u32string& cps, std::size_t start, std::size_t end,
                TShapedLine& line) {
    SetEm(face, em);
    hb_buffer_t* buf = Buffer.get();
    hb_buffer_clear_contents(buf);
    hb_buffer_add_utf32(buf, reinterpret_cast<const std::uint32_t*>(cps.data()),
                        static_cast<int>(cps.size()), static_cast<unsigned>(start),
                        static_cast<int>(end - start));
    hb_buffer_guess_segment_properties(buf);
    hb_shape(face.Font.get(), buf, nullptr, 0);
    unsigned count = 0;
    const hb_glyph_info_t* info = hb_buffer_get_glyph_infos(buf, &count);
    const hb_glyph_position_t* pos = hb_buffer_get_glyph_positions(buf, &count);
    for (unsigned i = 0; i < count; ++i) {
      line.Glyphs.push_back({&face, info[i].codepoint, line.Advance + pos[i].x_offset,
                             std::int64_t{pos[i].y_offset}});
      line.Advance += pos[i].x_advance;
    }
  }
};

TTextRenderer::TTextRenderer() : FImpl(std::make_unique<TImpl>()) {}
TTextRenderer::~TTextRenderer() = default;

void TTextRenderer::PinFont(const std::string& family, bool bold, bool italic,
                            const std::string& path) {
  const std::string key = StyleKey(family, bold, italic);
  FImpl->Pins[key] = path;
  FImpl->Resolved.erase(key);
}

std::string TTextRenderer::FontFile(const TFontRequest& font) {
  return FImpl->Resolve(font).Primary->File;
}

TTextExtent TTextRenderer::TextExtent(const TFontRequest& font, std::string_view text, int scale) {
  const TShapedLine line = FImpl->Shape(font, text, scale);
  const std::int64_t width = std::max<std::int64_t>(0, (line.Advance + 32) >> 6);
  return {static_cast<int>(std::min<std::int64_t>(width, INT32_MAX)), line.Ascent + line.Descent};
}

namespace {

// Adds the coverage of one rendered glyph bitmap, its top-left at raster pixel (left, top).
void AddBitmap(const FT_Bitmap& bmp, std::int64_t left, std::int64_t top, int shift,
               int rasterWidth, int rasterHeight, TCoverageWindow& window) {
  const int pitch = bmp.pitch;
  for (unsigned row = 0; row < bmp.rows; ++row) {
    const std::int64_t y = top + row;
    if (y < 0 || y >= rasterHeight) continue;
    const std::int64_t wy = (y >> shift) - window.Top;
    if (wy < 0 || wy >= window.Height) continue;
    const unsigned char* src =
        pitch >= 0 ? bmp.buffer + static_cast<std::ptrdiff_t>(row) * pitch
                   : bmp.buffer + static_cast<std::ptrdiff_t>(bmp.rows - 1 - row) * (-pitch);
    std::uint32_t* dst = window.Sums.data() + static_cast<std::size_t>(wy) * window.Width;
    for (unsigned col = 0; col < bmp.width; ++col) {
      const std::int64_t x = left + col;
      if (x < 0 || x >= rasterWidth) continue;
      const std::int64_t wx = (x >> shift) - window.Left;
      if (wx < 0 || wx >= window.Width) continue;
      unsigned value = 0;
      switch (bmp.pixel_mode) {
        case FT_PIXEL_MODE_GRAY:
          value = src[col];
          break;
        case FT_PIXEL_MODE_MONO:
          value = (src[col >> 3] & (0x80 >> (col & 7))) ? 255 : 0;
          break;
        case FT_PIXEL_MODE_BGRA:
          value = src[col * 4 + 3];
          break;
        default:
          value = 0;
      }
      dst[wx] += value;
    }
  }
}

// Adds full coverage over the raster rectangle [x0, x1) x [y0, y1).
void AddRect(std::int64_t x0, std::int64_t y0, std::int64_t x1, std::int64_t y1, int shift,
             int rasterWidth, int rasterHeight, TCoverageWindow& window) {
  x0 = std::max<std::int64_t>({x0, 0, std::int64_t{window.Left} << shift});
  y0 = std::max<std::int64_t>({y0, 0, std::int64_t{window.Top} << shift});
  x1 = std::min<std::int64_t>({x1, rasterWidth, std::int64_t{window.Left + window.Width} << shift});
  y1 =
      std::min<std::int64_t>({y1, rasterHeight, std::int64_t{window.Top + window.Height} << shift});
  for (std::int64_t y = y0; y < y1; ++y) {
    std::uint32_t* dst =
        window.Sums.data() + static_cast<std::size_t>((y >> shift) - window.Top) * window.Width;
    for (std::int64_t x = x0; x < x1; ++x) dst[(x >> shift) - window.Left] += 255;
  }
}

}  // namespace

void TTextRenderer::Rasterise(const TFontRequest& font, std::string_view text, int shift,
                              int rasterWidth, int rasterHeight, TCoverageWindow& window) {
  if (window.Width <= 0 || window.Height <= 0 || rasterWidth <= 0 || rasterHeight <= 0) return;
  shift = std::clamp(shift, 0, 8);
  const TShapedLine line = FImpl->Shape(font, text, 1 << shift);
  // The part of the raster that lands in the window; glyphs entirely outside are skipped.
  const std::int64_t visLeft = std::int64_t{window.Left} << shift;
  const std::int64_t visTop = std::int64_t{window.Top} << shift;
  const std::int64_t visRight = std::int64_t{window.Left + window.Width} << shift;
  const std::int64_t visBottom = std::int64_t{window.Top + window.Height} << shift;
  const std::int64_t baseline = line.Ascent;
  for (const TShapedGlyph& g : line.Glyphs) {
    FT_Face face = g.Face->Face.get();
    FImpl->SetEm(*g.Face, TImpl::EmFor(font, 1 << shift));
    const std::int64_t originX = (g.X + 32) >> 6;
    const std::int64_t originY = baseline - ((g.Y + 32) >> 6);
    if (FT_Load_Glyph(face, g.Glyph, FT_LOAD_DEFAULT | FT_LOAD_COLOR) != 0) continue;
    FT_GlyphSlot slot = face->glyph;
    if (slot->format == FT_GLYPH_FORMAT_OUTLINE) {
      FT_BBox box;
      FT_Outline_Get_CBox(&slot->outline, &box);
      if (originX + (box.xMax >> 6) + 1 < visLeft || originX + (box.xMin >> 6) - 1 >= visRight ||
          originY - (box.yMax >> 6) - 1 >= visBottom || originY - (box.yMin >> 6) + 1 < visTop)
        continue;
    }
    if (FT_Render_Glyph(slot, FT_RENDER_MODE_NORMAL) != 0) continue;
    AddBitmap(slot->bitmap, originX + slot->bitmap_left, originY - slot->bitmap_top, shift,
              rasterWidth, rasterHeight, window);
  }
  if (font.Underline) {
    TResolvedFont& r = FImpl->Resolve(font);
    const FT_Face face = r.Primary->Face.get();
    const int em = TImpl::EmFor(font, 1 << shift);
    const std::int64_t thickness = std::max<std::int64_t>(
        1, MulDivRound(std::abs(face->underline_thickness), em, r.Primary->Units));
    const std::int64_t below = MulDivRound(-face->underline_position, em, r.Primary->Units);
    const std::int64_t top = baseline + below - thickness / 2;
    AddRect(0, top, (line.Advance + 32) >> 6, top + thickness, shift, rasterWidth, rasterHeight,
            window);
  }
}

}  // namespace quillfen
