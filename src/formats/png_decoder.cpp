// PNG through libpng. Every colour type and bit depth becomes 8-bit blue, green, red, alpha:
// palettes and low bit depths are expanded, tRNS becomes alpha, 16-bit samples are scaled
// with rounding, interlaced files are assembled by libpng. Gamma and colour chunks are left
// alone: the samples are delivered as stored. Alpha is straight, as PNG stores it.
#include <csetjmp>
#include <vector>

#include "formats/decoder.h"
#include "formats/png_reading.h"
#include "formats/png_rows.h"

namespace quillfen::formats {

namespace {

// Decodes every row into `rows`; libpng reports errors by longjmp to here, so nothing in
// this function needs a destructor.
bool ReadPixels(png_structp png, png_bytepp rows) {
  if (setjmp(png_jmpbuf(png))) return false;
  png_read_image(png, rows);
  png_read_end(png, nullptr);
  return true;
}

}  // namespace

TBitmap32 DecodePng(TByteSpan data, const TDecodeContext& context) {
  TPngSource source{data.data(), data.size(), 0, {}, {}};
  TPngReader reader(source);
  ReadPngHeader(reader, source, context, true);
  SetUpPngRows(reader, source, context);
  const png_uint_32 width = png_get_image_width(reader.Png(), reader.Info());
  const png_uint_32 height = png_get_image_height(reader.Png(), reader.Info());
  TBitmap32 picture(static_cast<int>(width), static_cast<int>(height));
  std::vector<png_bytep> rows(height);
  for (png_uint_32 y = 0; y < height; ++y)
    rows[y] = reinterpret_cast<png_bytep>(picture.ScanLine(static_cast<int>(y)));
  if (!ReadPixels(reader.Png(), rows.data())) throw DecodeError(context, source.Message);
  return picture;
}

struct TPngRows::TState {
  TDecodeContext Context;
  TPngSource Source;
  TPngReader Reader;
  std::vector<TColor32> Row;
  int Width = 0, Height = 0, Next = 0;
  bool Interlaced = false;

  TState(const TPictureBytes& data, const std::string& name, std::int64_t maxPixels)
      : Context(name, maxPixels), Source{data.data(), data.size(), 0, {}, {}}, Reader(Source) {}
};

TPngRows::TPngRows(const TPictureBytes& data, const std::string& name, std::int64_t maxPixels)
    : F(std::make_unique<TState>(data, name, maxPixels)) {
  ReadPngHeader(F->Reader, F->Source, F->Context, false);
  F->Width = static_cast<int>(png_get_image_width(F->Reader.Png(), F->Reader.Info()));
  F->Height = static_cast<int>(png_get_image_height(F->Reader.Png(), F->Reader.Info()));
  F->Interlaced = png_get_interlace_type(F->Reader.Png(), F->Reader.Info()) != PNG_INTERLACE_NONE;
}

TPngRows::~TPngRows() = default;

int TPngRows::Width() const { return F->Width; }
int TPngRows::Height() const { return F->Height; }
bool TPngRows::Interlaced() const { return F->Interlaced; }
const std::vector<std::uint8_t>& TPngRows::IccProfile() const { return F->Context.Info.IccProfile; }

const TColor32* TPngRows::NextRow() {
  if (F->Interlaced || F->Next >= F->Height)
    throw DecodeError(F->Context, "no further row to decode one at a time");
  if (F->Next == 0) {
    SetUpPngRows(F->Reader, F->Source, F->Context);
    F->Row.resize(static_cast<std::size_t>(F->Width));
  }
  ++F->Next;
  ReadPngRow(F->Reader, F->Source, F->Context, reinterpret_cast<png_bytep>(F->Row.data()),
             F->Next == F->Height);
  return F->Row.data();
}

}  // namespace quillfen::formats
