/*
 * Keeps decoded colour strike glyphs in one process-wide map behind a mutex. Keep copies a
 * FreeType bitmap into pixels the glyph owns, then inserts it under the lock. Find only looks a
 * key up. Callers hold glyphs by shared_ptr, so clearing the map never frees a glyph still in use.
 * Bytes tracks only inserted pixel data; once an insert would pass kGlyphCacheBytes, the whole map
 * is dropped rather than single entries.
 */
#include "effects/glyph_cache.h"

#include <cstring>
#include <functional>
#include <mutex>
#include <unordered_map>

#include "effects/text_renderer.h"

namespace quillfen {
namespace {

struct TKeyHash {
  std::size_t operator()(const TStrikeGlyphKey& key) const {
    const std::size_t face = std::hash<std::string>()(key.Face);
    // The face's hash is mixed with the glyph index and the strike size. Equal keys hash alike
    // because operator== compares exactly these three fields.
    return face ^ (std::size_t{key.Glyph} * 0x9E3779B97F4A7C15ull) ^
           (static_cast<std::size_t>(key.StrikePpem) << 40);
  }
};

}  // namespace

struct TGlyphCache::TImpl {
  mutable std::mutex Lock;
  std::unordered_map<TStrikeGlyphKey, std::shared_ptr<const TStrikeGlyph>, TKeyHash> Glyphs;
  std::size_t Bytes = 0;
  std::uint64_t Decoded = 0;
};

TGlyphCache::TGlyphCache() : F(std::make_unique<TImpl>()) {}
TGlyphCache::~TGlyphCache() = default;

TGlyphCache& TGlyphCache::Shared() {
  static TGlyphCache cache;
  return cache;
}

std::shared_ptr<const TStrikeGlyph> TGlyphCache::Find(const TStrikeGlyphKey& key) const {
  std::lock_guard lock(F->Lock);
  const auto it = F->Glyphs.find(key);
  return it == F->Glyphs.end() ? nullptr : it->second;
}

std::shared_ptr<const TStrikeGlyph> TGlyphCache::Keep(const TStrikeGlyphKey& key,
                                                      FT_GlyphSlot slot) {
  auto glyph = std::make_shared<TStrikeGlyph>();
  const FT_Bitmap& from = slot->bitmap;
  // A bottom-up bitmap has a negative pitch, so its absolute value times the rows gives the
  // buffer's byte count.
  const std::size_t pitch = static_cast<std::size_t>(from.pitch < 0 ? -from.pitch : from.pitch);
  const std::size_t size = pitch * from.rows;
  // This copies every field, including FreeType's buffer pointer, which the branch below replaces
  // with the owned copy or null.
  glyph->Bitmap = from;
  if (from.buffer != nullptr && size > 0) {
    glyph->Pixels.resize(size);
    // A negative pitch (rows bottom-up) keeps its meaning: the buffer starts at the same row.
    std::memcpy(glyph->Pixels.data(), from.buffer, size);
    glyph->Bitmap.buffer = glyph->Pixels.data();
  } else {
    glyph->Bitmap.buffer = nullptr;
  }
  glyph->Left = slot->bitmap_left;
  glyph->Top = slot->bitmap_top;
  // The copy above runs outside the lock, so only the map update blocks other threads.
  std::lock_guard lock(F->Lock);
  // This counts every call, including one that loses the race below.
  ++F->Decoded;
  if (F->Bytes + size > kGlyphCacheBytes) {
    F->Glyphs.clear();
    F->Bytes = 0;
  }
  // When another thread kept the same key first, emplace keeps and returns that glyph, the new
  // copy is dropped and Bytes stays unchanged.
  const auto [it, added] = F->Glyphs.emplace(key, std::move(glyph));
  if (added) F->Bytes += size;
  return it->second;
}

std::uint64_t TGlyphCache::Decoded() const {
  std::lock_guard lock(F->Lock);
  return F->Decoded;
}

std::uint64_t DecodedColourGlyphs() { return TGlyphCache::Shared().Decoded(); }

}  // namespace quillfen
