#include "effects/text_renderer.h"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_TRUETYPE_TABLES_H
#include <hb-ft.h>
#include <hb-ot.h>
#include <hb.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <unordered_map>

#include "base/ascii_text.h"
#include "base/error.h"
#include "effects/text_bidi.h"
#include "effects/text_glyphs.h"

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
struct HbFaceDeleter {
  void operator()(hb_face_t* face) const { hb_face_destroy(face); }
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
using HbFacePtr = std::unique_ptr<hb_face_t, HbFaceDeleter>;
using HbBufferPtr = std::unique_ptr<hb_buffer_t, HbBufferDeleter>;
using PatternPtr = std::unique_ptr<FcPattern, FcPatternDeleter>;
using FontSetPtr = std::unique_ptr<FcFontSet, FcFontSetDeleter>;

std::string StyleKey(const std::string& family, bool bold, bool italic) {
  return LowerAscii(family) + (bold ? "|b" : "|-") + (italic ? "i" : "-");
}

// Rounds a * b / c to the nearest integer, as the desktop's MulDiv does for positive values.
std::int64_t MulDivRound(std::int64_t a, std::int64_t b, std::int64_t c) {
  return (a * b + c / 2) / c;
}

std::int64_t CeilDiv(std::int64_t a, std::int64_t b) { return (a + b - 1) / b; }

// Control characters are not drawn: a tab stands for a blank, the others are left out.
std::u32string DrawableText(std::string_view text) {
  std::u32string cps = DecodeUtf8(text);
  std::u32string out;
  out.reserve(cps.size());
  for (char32_t c : cps) {
    if (c == U'\t')
      out.push_back(U' ');
    else if (c >= 0x20 && (c < 0x7F || c > 0x9F))
      out.push_back(c);
  }
  return out;
}

}  // namespace

void TCoverageWindow::Reset(int left, int top, int width, int height, bool keepColor) {
  Left = left;
  Top = top;
  Width = std::max(0, width);
  Height = std::max(0, height);
  KeepColor = keepColor;
  const std::size_t n = static_cast<std::size_t>(Width) * static_cast<std::size_t>(Height);
  Sums.assign(n, 0);
  for (auto* v : {&ColorAlpha, &Red, &Green, &Blue}) v->assign(keepColor ? n : 0, 0);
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

// One opened face with its HarfBuzz font and the metrics that give the line height. A
// colour bitmap face (emoji) has strikes instead of outlines; it is drawn from the strike
// nearest the size asked for, scaled.
struct TFace {
  FacePtr Face;
  HbFontPtr Font;  // HarfBuzz's own font functions: unhinted advances scaled to the em
  std::string File;
  std::string Key;     // "file#index"
  int Units = 2048;    // units per em
  int Ascent = 0;      // in font units, above the baseline
  int Descent = 0;     // in font units, below the baseline
  int CurrentEm = -1;  // pixels per em the face is set to
  int StrikePpem = 0;  // the selected strike's pixels per em; 0 for outline faces
  bool Bold = false;
  bool Italic = false;

  bool HasChar(char32_t cp) const { return FT_Get_Char_Index(Face.get(), cp) != 0; }
  bool Strikes() const { return !FT_IS_SCALABLE(Face.get()); }
  // What FreeType makes up when the caption asks for a style this face does not have.
  TSyntheticStyle Synthetic(const TFontRequest& font) const {
    return {font.Bold && !Bold, font.Italic && !Italic};
  }
};

// A family and style resolved to its face, with fontconfig's fallback list for characters
// the face lacks (filled on first need).
struct TResolvedFont {
  TFace* Primary = nullptr;
  PatternPtr Pattern;  // the request after fontconfig's substitutions; empty when pinned
  FontSetPtr Fallbacks;
  bool FallbacksLoaded = false;
  std::unordered_map<std::uint64_t, TFace*> ByChar;  // code point, bit 32: wants colour
};

struct TShapedGlyph {
  TFace* Face;
  unsigned Glyph;
  std::int64_t X;  // 26.6 pixels from the line's left end
  std::int64_t Y;  // 26.6 pixels, up from the baseline
  TSyntheticStyle Style;
};

struct TShapedLine {
  std::vector<TShapedGlyph> Glyphs;
  std::vector<TShapedRunInfo> Runs;
  std::int64_t Advance = 0;  // 26.6
  int Em = 0;                // pixels per em of the raster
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
    const bool colorStrikes = FT_HAS_COLOR(raw) && FT_HAS_FIXED_SIZES(raw);
    if (!FT_IS_SCALABLE(raw) && !colorStrikes) return nullptr;
    auto entry = std::make_unique<TFace>();
    // FreeType leaves the em of a face without outlines at 0; its head table still has it.
    entry->Units = raw->units_per_EM;
    if (const auto* head = static_cast<const TT_Header*>(FT_Get_Sfnt_Table(raw, FT_SFNT_HEAD));
        entry->Units == 0 && head != nullptr)
      entry->Units = head->Units_Per_EM;
    if (entry->Units == 0) return nullptr;
    entry->Bold = (raw->style_flags & FT_STYLE_FLAG_BOLD) != 0;
    entry->Italic = (raw->style_flags & FT_STYLE_FLAG_ITALIC) != 0;
    const auto* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(raw, FT_SFNT_OS2));
    if (os2 != nullptr && os2->version != 0xFFFF && os2->usWinAscent + os2->usWinDescent > 0) {
      entry->Ascent = os2->usWinAscent;
      entry->Descent = os2->usWinDescent;
    } else {
      entry->Ascent = raw->ascender;
      entry->Descent = -raw->descender;
    }
    if (os2 != nullptr && os2->version != 0xFFFF) {
      entry->Bold = entry->Bold || os2->usWeightClass >= 600;
      entry->Italic = entry->Italic || (os2->fsSelection & 0x201) != 0;  // italic or oblique
    }
    HbFacePtr hbFace(hb_ft_face_create_referenced(raw));
    entry->Font.reset(hb_font_create(hbFace.get()));
    hb_ot_font_set_funcs(entry->Font.get());
    entry->Face = std::move(face);
    entry->File = file;
    entry->Key = key;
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

  // Characters that belong to the one before them: marks, joiners, variation selectors,
  // emoji modifiers and tags. They stay in its face when that face has them, so that a
  // cluster ("e" + acute, an emoji sequence) is shaped as one.
  static bool JoinsPrevious(char32_t cp) {
    switch (hb_unicode_general_category(hb_unicode_funcs_get_default(), cp)) {
      case HB_UNICODE_GENERAL_CATEGORY_NON_SPACING_MARK:
      case HB_UNICODE_GENERAL_CATEGORY_SPACING_MARK:
      case HB_UNICODE_GENERAL_CATEGORY_ENCLOSING_MARK:
        return true;
      default:
        break;
    }
    return cp == 0x200C || cp == 0x200D || (cp >= 0xFE00 && cp <= 0xFE0F) ||
           (cp >= 0x1F3FB && cp <= 0x1F3FF) || (cp >= 0xE0020 && cp <= 0xE007F) ||
           (cp >= 0xE0100 && cp <= 0xE01EF);
  }

  // Pictographs shown as emoji by default, and any character followed by the emoji
  // variation selector: drawn from a colour face when one has them.
  static bool WantsColor(char32_t cp, char32_t next) {
    return next == 0xFE0F || (cp >= 0x1F000 && cp <= 0x1FAFF);
  }

  TFace* FaceForChar(TResolvedFont& r, char32_t cp, char32_t next, TFace* previous) {
    if (previous != nullptr && JoinsPrevious(cp) && previous->HasChar(cp)) return previous;
    const bool color = WantsColor(cp, next);
    if (!color && r.Primary->HasChar(cp)) return r.Primary;
    const std::uint64_t key = std::uint64_t{cp} | (color ? std::uint64_t{1} << 32 : 0);
    if (auto it = r.ByChar.find(key); it != r.ByChar.end()) return it->second;
    if (!r.FallbacksLoaded) LoadFallbacks(r);
    // Nothing has it: the primary face's missing-glyph box.
    TFace* found = r.Primary->HasChar(cp) ? r.Primary : nullptr;
    TFace* colorFace = nullptr;
    for (int i = 0; r.Fallbacks && i < r.Fallbacks->nfont; ++i) {
      if (found != nullptr && (!color || colorFace != nullptr)) break;
      FcPattern* p = r.Fallbacks->fonts[i];
      FcCharSet* cs = nullptr;
      if (FcPatternGetCharSet(p, FC_CHARSET, 0, &cs) != FcResultMatch || !FcCharSetHasChar(cs, cp))
        continue;
      std::string file;
      int index = 0;
      if (!PatternFile(p, file, index)) continue;
      TFace* face = OpenFace(file, index);
      if (face == nullptr || !face->HasChar(cp)) continue;
      if (found == nullptr) found = face;
      if (color && colorFace == nullptr && FT_HAS_COLOR(face->Face.get())) colorFace = face;
    }
    if (colorFace != nullptr) found = colorFace;
    if (found == nullptr) found = r.Primary;
    r.ByChar.emplace(key, found);
    return found;
  }

  void SetEm(TFace& face, int em) {
    if (face.CurrentEm == em) return;
    if (face.Strikes()) {
      face.StrikePpem = SelectStrike(face.Face.get(), em);
      if (face.StrikePpem == 0)
        throw Error("The font \"" + face.File + "\" has no size that can be drawn.");
    } else if (FT_Set_Pixel_Sizes(face.Face.get(), 0, static_cast<FT_UInt>(em)) != 0) {
      throw Error("The font \"" + face.File + "\" cannot be drawn at " + std::to_string(em) +
                  " pixels.");
    }
    const int scale = static_cast<int>(std::min<std::int64_t>(std::int64_t{em} * 64, INT32_MAX));
    hb_font_set_scale(face.Font.get(), scale, scale);
    face.CurrentEm = em;
  }

  // The raster's pixels per em: the font's pixel size times the scale, so that a line on a
  // supersampled raster is exactly `scale` times the line at the font's size.
  static int EmFor(const TFontRequest& font, int scale) {
    const std::int64_t em = std::int64_t{PixelsPerEm(font.Points)} * std::max(1, scale);
    return static_cast<int>(std::clamp<std::int64_t>(em, 1, kMaxEngineEm));
  }

  TShapedLine Shape(const TFontRequest& font, std::string_view text, int scale) {
    TResolvedFont& r = Resolve(font);
    TShapedLine line;
    line.Em = EmFor(font, scale);
    line.Ascent =
        static_cast<int>(CeilDiv(std::int64_t{r.Primary->Ascent} * line.Em, r.Primary->Units));
    line.Descent =
        static_cast<int>(CeilDiv(std::int64_t{r.Primary->Descent} * line.Em, r.Primary->Units));
    const std::u32string cps = DrawableText(text);
    // The face of every character, as an index into `faces`; runs never span two faces.
    std::vector<TFace*> faces;
    std::vector<int> faceOf(cps.size());
    TFace* previous = nullptr;
    for (std::size_t i = 0; i < cps.size(); ++i) {
      TFace* face = FaceForChar(r, cps[i], i + 1 < cps.size() ? cps[i + 1] : 0, previous);
      auto it = std::find(faces.begin(), faces.end(), face);
      if (it == faces.end()) it = faces.insert(faces.end(), face);
      faceOf[i] = static_cast<int>(it - faces.begin());
      previous = face;
    }
    for (const TTextRun& run : ItemiseLine(cps, faceOf))
      ShapeRun(*faces[static_cast<std::size_t>(run.Face)], font, cps, run, line);
    return line;
  }

  void ShapeRun(TFace& face, const TFontRequest& font, const std::u32string& cps,
                const TTextRun& run, TShapedLine& line) {
    SetEm(face, line.Em);
    hb_buffer_t* buf = Buffer.get();
    hb_buffer_clear_contents(buf);
    hb_buffer_add_utf32(buf, reinterpret_cast<const std::uint32_t*>(cps.data()),
                        static_cast<int>(cps.size()), static_cast<unsigned>(run.Start),
                        static_cast<int>(run.End - run.Start));
    hb_buffer_set_direction(buf, run.RightToLeft ? HB_DIRECTION_RTL : HB_DIRECTION_LTR);
    hb_buffer_set_script(buf, static_cast<hb_script_t>(run.Script));
    hb_buffer_set_language(buf, hb_language_get_default());
    hb_shape(face.Font.get(), buf, nullptr, 0);
    unsigned count = 0;
    const hb_glyph_info_t* info = hb_buffer_get_glyph_infos(buf, &count);
    const hb_glyph_position_t* pos = hb_buffer_get_glyph_positions(buf, &count);
    const TSyntheticStyle style = face.Synthetic(font);
    const std::int64_t extra =
        style.Embolden && !FT_HAS_COLOR(face.Face.get()) ? EmboldenAdvance(line.Em) : 0;
    TShapedRunInfo summary;
    summary.RightToLeft = run.RightToLeft;
    char tag[5] = {};
    hb_tag_to_string(hb_script_to_iso15924_tag(static_cast<hb_script_t>(run.Script)), tag);
    summary.Script = tag;
    summary.FontFile = face.File;
    for (unsigned i = 0; i < count; ++i) {
      line.Glyphs.push_back({&face, info[i].codepoint, line.Advance + pos[i].x_offset,
                             std::int64_t{pos[i].y_offset}, style});
      line.Advance += pos[i].x_advance + extra;
      summary.Glyphs.push_back(info[i].codepoint);
      summary.Clusters.push_back(info[i].cluster);
    }
    line.Runs.push_back(std::move(summary));
  }

  // Loads a shaped glyph at the line's size; false when FreeType cannot load it.
  bool Load(const TShapedGlyph& g, int em, TLoadedGlyph& out) {
    SetEm(*g.Face, em);
    if (g.Face->Strikes())  // a colour strike's glyphs are decoded once for the process
      return LoadStrikeGlyph(g.Face->Face.get(), g.Face->Key, g.Glyph, em, g.Face->StrikePpem, out);
    return LoadStyledGlyph(g.Face->Face.get(), g.Glyph, em, g.Face->StrikePpem, g.Style, out);
  }

  // The underline of a line, in raster pixels from its top-left corner; empty without one.
  TInkRect Underline(const TFontRequest& font, const TShapedLine& line) {
    if (!font.Underline) return {};
    TResolvedFont& r = Resolve(font);
    const FT_Face face = r.Primary->Face.get();
    const std::int64_t thickness = std::max<std::int64_t>(
        1, MulDivRound(std::abs(face->underline_thickness), line.Em, r.Primary->Units));
    const std::int64_t below = MulDivRound(-face->underline_position, line.Em, r.Primary->Units);
    const std::int64_t top = line.Ascent + below - thickness / 2;
    return {0, top, (line.Advance + 32) >> 6, top + thickness};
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

std::int64_t TTextRenderer::LineAdvance(const TFontRequest& font, std::string_view text,
                                        int shift) {
  return std::max<std::int64_t>(0, FImpl->Shape(font, text, 1 << std::clamp(shift, 0, 8)).Advance);
}

TLineMetrics TTextRenderer::MeasureLine(const TFontRequest& font, std::string_view text,
                                        int shift) {
  shift = std::clamp(shift, 0, 8);
  const TShapedLine line = FImpl->Shape(font, text, 1 << shift);
  TLineMetrics m;
  m.Advance = std::max<std::int64_t>(0, line.Advance);
  m.Ascent = line.Ascent;
  m.Descent = line.Descent;
  TInkRect ink = FImpl->Underline(font, line);
  for (const TShapedGlyph& g : line.Glyphs) {
    TLoadedGlyph loaded;
    if (!FImpl->Load(g, line.Em, loaded)) continue;
    TInkRect box = GlyphInk(loaded);
    if (box.Empty()) continue;
    const std::int64_t penX = (g.X + 32) >> 6;
    const std::int64_t baseline = line.Ascent - ((g.Y + 32) >> 6);
    ink.Add({penX + box.Left, baseline + box.Top, penX + box.Right, baseline + box.Bottom});
  }
  m.HasInk = !ink.Empty();
  if (m.HasInk) {
    m.InkLeft = ink.Left;
    m.InkTop = ink.Top;
    m.InkRight = ink.Right;
    m.InkBottom = ink.Bottom;
  }
  return m;
}

std::vector<TShapedRunInfo> TTextRenderer::ShapedRuns(const TFontRequest& font,
                                                      std::string_view text) {
  return FImpl->Shape(font, text, 1).Runs;
}

namespace {

// Adds full coverage over the raster rectangle, clipped to the window.
void AddRect(const TInkRect& rect, int shift, TCoverageWindow& window) {
  const std::int64_t x0 = std::max<std::int64_t>(rect.Left, std::int64_t{window.Left} << shift);
  const std::int64_t y0 = std::max<std::int64_t>(rect.Top, std::int64_t{window.Top} << shift);
  const std::int64_t x1 =
      std::min<std::int64_t>(rect.Right, std::int64_t{window.Left + window.Width} << shift);
  const std::int64_t y1 =
      std::min<std::int64_t>(rect.Bottom, std::int64_t{window.Top + window.Height} << shift);
  for (std::int64_t y = y0; y < y1; ++y) {
    std::uint32_t* dst =
        window.Sums.data() + static_cast<std::size_t>((y >> shift) - window.Top) * window.Width;
    for (std::int64_t x = x0; x < x1; ++x) dst[(x >> shift) - window.Left] += 255;
  }
}

}  // namespace

void TTextRenderer::Rasterise(const TFontRequest& font, std::string_view text, int shift,
                              TCoverageWindow& window) {
  if (window.Width <= 0 || window.Height <= 0) return;
  shift = std::clamp(shift, 0, 8);
  const TShapedLine line = FImpl->Shape(font, text, 1 << shift);
  for (const TShapedGlyph& g : line.Glyphs) {
    TLoadedGlyph loaded;
    if (!FImpl->Load(g, line.Em, loaded)) continue;
    AddGlyph(loaded, (g.X + 32) >> 6, line.Ascent - ((g.Y + 32) >> 6), shift, window);
  }
  const TInkRect underline = FImpl->Underline(font, line);
  if (!underline.Empty()) AddRect(underline, shift, window);
}

}  // namespace quillfen
