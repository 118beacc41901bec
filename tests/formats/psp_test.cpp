// Paint Shop Pro files: the shared samples against the reference renders beside them, and
// small files built here from the published block layout for each compression, for both
// header generations, and for layer compositing.
#include <gtest/gtest.h>
#include <zlib.h>

#include <string>
#include <vector>

#include "formats/picture_loader.h"
#include "formats/psp_decoder.h"
#include "support/test_support.h"

namespace quillfen {
namespace {

// Takes the largest absolute difference over all four channels, alpha included. Both pictures are
// indexed by a's pixel count, so b must hold at least as many pixels.
int LargestDifference(const TBitmap32& a, const TBitmap32& b) {
  int largest = 0;
  for (std::size_t i = 0; i < a.PixelCount(); ++i) {
    const TColor32 x = a.Bits()[i], y = b.Bits()[i];
    largest = std::max({largest, std::abs(RedOf(x) - RedOf(y)), std::abs(GreenOf(x) - GreenOf(y)),
                        std::abs(BlueOf(x) - BlueOf(y)), std::abs(AlphaOf(x) - AlphaOf(y))});
  }
  return largest;
}

// Decodes from memory under the kMaxPixels limit. By default a stored composite is used when
// present; ComposeLayers makes the decoder composite the layers itself.
TBitmap32 Decode(const std::string& bytes,
                 formats::TPspPicture which = formats::TPspPicture::PreferStoredComposite) {
  return formats::DecodePspPicture(
      formats::TByteSpan(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()),
      formats::TDecodeContext{"test.psp", kMaxPixels}, which);
}

// Samples go through LoadPicture, so the decoder is chosen by the extension: ".pspimage" and
// ".psp" for the files, ".png" for the reference renders.
TBitmap32 LoadSample(const std::string& file) {
  TBitmap32 picture;
  LoadPicture(test::TestData("psp/" + file), picture);
  return picture;
}

// --- The shared samples ------------------------------------------------------------------

TEST(PspSamples, MatchTheirReferenceRenders) {
  // A difference of zero is required, so the decode must match the reference PNG exactly, alpha
  // included.
  EXPECT_EQ(LargestDifference(LoadSample("00_multi_colors.pspimage"),
                              LoadSample("00_multi_colors_good.png")),
            0);
  EXPECT_EQ(
      LargestDifference(LoadSample("01_quadrants.pspimage"), LoadSample("01_quadrants_good.png")),
      0);
  // Version 4 (Paint Shop Pro 6) and RLE channels show the same picture as the first file.
  EXPECT_EQ(LargestDifference(LoadSample("11_version_six.pspimage"),
                              LoadSample("00_multi_colors_good.png")),
            0);
  EXPECT_EQ(
      LargestDifference(LoadSample("10_rle_comp.pspimage"), LoadSample("00_multi_colors_good.png")),
      0);
}

TEST(PspSamples, SevenLayersComposeLikeTheStoredComposite) {
  // The reference render and Paint Shop Pro's stored composite round differently by a step
  // or two; our own compositing of the layers must stay as close.
  const TBitmap32 reference = LoadSample("02_layered_good.png");
  const TBitmap32 stored = LoadSample("02_layered.pspimage");
  const std::string bytes = test::ReadFile(test::TestData("psp/02_layered.pspimage"));
  const TBitmap32 layers = Decode(bytes, formats::TPspPicture::ComposeLayers);
  // All three pairs are held to a tolerance of 2, so the layer compositing cannot drift further
  // from either the reference or the stored composite than those two differ from each other.
  EXPECT_LE(LargestDifference(stored, reference), 2);
  EXPECT_LE(LargestDifference(layers, reference), 2);
  EXPECT_LE(LargestDifference(layers, stored), 2);
}

TEST(PspSamples, Version5FilesAgreeAcrossCompressions) {
  // The three compressions of one 200 × 286 picture must decode to identical pixels, and the
  // uncompressed one must also equal a TIFF of the same picture.
  const TBitmap32 plain = LoadSample("devil_PSP_Uncompressed.psp");
  ASSERT_EQ(plain.Width(), 200);
  ASSERT_EQ(plain.Height(), 286);
  EXPECT_TRUE(LoadSample("devil_PSP_RLE.psp").SamePixels(plain));
  EXPECT_TRUE(LoadSample("devil_PSP_LZ77.psp").SamePixels(plain));
  // The same picture as DevIL's other samples of it.
  EXPECT_TRUE(LoadSample("devil_PSP_Uncompressed.psp").SamePixels([] {
    TBitmap32 tiff;
    LoadPicture(test::TestData("tiff/devil_TIF_packed_bits.tif"), tiff);
    return tiff;
  }()));
}

// --- Files built from the block layout ----------------------------------------------------

enum class TCompression : std::uint16_t { None = 0, Rle = 1, Lz77 = 2 };

// With None the bytes are returned unchanged. With Lz77 the result is a zlib stream from compress,
// written into a buffer sized by compressBound and then trimmed to the real length.
std::string Pack(const std::vector<std::uint8_t>& channel, TCompression compression) {
  std::string out;
  if (compression == TCompression::None) return std::string(channel.begin(), channel.end());
  if (compression == TCompression::Lz77) {
    uLongf size = compressBound(channel.size());
    out.resize(size);
    compress(reinterpret_cast<Bytef*>(out.data()), &size, channel.data(), channel.size());
    out.resize(size);
    return out;
  }
  // RLE: runs of three or more equal bytes as (128 + n, byte), the rest as literal groups.
  for (std::size_t i = 0; i < channel.size();) {
    std::size_t run = 1;
    while (i + run < channel.size() && run < 127 && channel[i + run] == channel[i]) ++run;
    if (run >= 3) {
      out += static_cast<char>(128 + run);
      out += static_cast<char>(channel[i]);
      i += run;
      continue;
    }
    std::size_t literal = 0;
    // A literal group ends after 128 bytes or where three equal bytes begin, so that repetition is
    // left for the next pass to encode as a run.
    while (i + literal < channel.size() && literal < 128 &&
           !(i + literal + 2 < channel.size() && channel[i + literal] == channel[i + literal + 1] &&
             channel[i + literal] == channel[i + literal + 2]))
      ++literal;
    out += static_cast<char>(literal);
    out.append(channel.begin() + static_cast<std::ptrdiff_t>(i),
               channel.begin() + static_cast<std::ptrdiff_t>(i + literal));
    i += literal;
  }
  return out;
}

// Writes Paint Shop Pro files of file version 3 (Paint Shop Pro 5) or 6 (Paint Shop Pro 8).
class TPspBuilder {
 public:
  // Left and Top place the layer on the canvas, and the size of Pixels gives the layer's width and
  // height.
  struct TLayer {
    int Left = 0, Top = 0;
    TBitmap32 Pixels;       // colour, and alpha for the transparency mask
    bool WithMask = false;  // write a transparency mask channel
    std::uint8_t Opacity = 255;
    bool Visible = true;
  };

  // Major decides the header layout: version 3 puts chunk sizes in the block header, while 4 and
  // above prefix each chunk with its own length.
  TPspBuilder(std::uint16_t major, int width, int height, TCompression compression,
              bool greyscale = false)
      : FMajor(major),
        FWidth(width),
        FHeight(height),
        FCompression(compression),
        FGreyscale(greyscale) {}

  void AddLayer(const TLayer& layer) { FLayers.push_back(layer); }
  void SetComposite(const TBitmap32& composite) { FComposite = composite; }

  // The file is assembled in this order: a 32-byte signature, then the major version and a minor
  // version of 0, the image block, an optional composite bank, and finally block 3 wrapping every
  // layer block.
  std::string Build() const {
    // The signature contains NUL bytes, so its length is passed explicitly rather than taken from
    // the literal.
    std::string file("Paint Shop Pro Image File\n\x1a\0\0\0\0\0", 32);
    file += U16(FMajor) + U16(0);
    file += ImageBlock();
    // The bank is written only when a composite was set; without one, the decoder has only the
    // layers to work from.
    if (!FComposite.Empty()) file += CompositeBank();
    std::string layers;
    for (const TLayer& layer : FLayers) layers += LayerBlock(layer);
    file += Block(3, "", layers);
    return file;
  }

 private:
  static std::string U8(unsigned v) { return std::string(1, static_cast<char>(v)); }
  // The writers are little-endian: U16(0x1234) gives the bytes 34 12.
  static std::string U16(unsigned v) { return U8(v & 0xFF) + U8(v >> 8); }
  static std::string U32(std::uint32_t v) { return U16(v & 0xFFFF) + U16(v >> 16); }
  static std::string Rect(int l, int t, int r, int b) { return U32(l) + U32(t) + U32(r) + U32(b); }
  // From version 4 on a chunk starts with its length; version 3 names it in the block header.
  std::string Chunk(const std::string& body) const {
    return FMajor >= 4 ? U32(static_cast<std::uint32_t>(body.size() + 4)) + body : body;
  }
  // Each block starts with "~BK\0" and the id. Version 3 then writes the chunk size and the total
  // size, so a 10-byte chunk with a 20-byte rest gets a 14-byte header holding 10 and 30.
  std::string Block(unsigned id, const std::string& chunk, const std::string& rest) const {
    std::string header = std::string("~BK\0", 4) + U16(id);
    if (FMajor <= 3) header += U32(static_cast<std::uint32_t>(chunk.size()));
    return header + U32(static_cast<std::uint32_t>(chunk.size() + rest.size())) + chunk + rest;
  }

  // Width, height, compression, the layer count and the greyscale choices (8 or 24, 256 or 2^24,
  // flag 1 or 0) are written into fixed positions. Only version 4 and above get the extra 32-bit
  // 1.
  std::string ImageBlock() const {
    std::string body =
        U32(FWidth) + U32(FHeight) + std::string(8, '\0') + U8(0) +
        U16(static_cast<unsigned>(FCompression)) + U16(FGreyscale ? 8 : 24) + U16(1) +
        U32(FGreyscale ? 256 : 1u << 24) + U8(FGreyscale ? 1 : 0) +
        U32(static_cast<std::uint32_t>(FWidth) * static_cast<std::uint32_t>(FHeight) * 3u) +
        U32(0) + U16(static_cast<unsigned>(FLayers.size()));
    if (FMajor >= 4) body += U32(1);
    return Block(0, Chunk(body), "");
  }

  // The info chunk holds the packed size, the unpacked size, the bitmap type and the channel type;
  // the packed bytes follow as the rest of block 5.
  std::string Channel(const std::vector<std::uint8_t>& data, unsigned bitmapType,
                      unsigned channelType, TCompression compression) const {
    const std::string packed = Pack(data, compression);
    const std::string info = U32(static_cast<std::uint32_t>(packed.size())) +
                             U32(static_cast<std::uint32_t>(data.size())) + U16(bitmapType) +
                             U16(channelType);
    return Block(5, Chunk(info), packed);
  }

  // The pixels are split into planes. Greyscale writes only the red plane, as channel type 0;
  // colour writes types 1 to 3. A mask writes the alpha plane with bitmap type imageType + 1, so
  // layers use 0 and 1 and the composite uses 8.
  std::string Channels(const TBitmap32& pixels, bool withMask, unsigned imageType,
                       TCompression compression) const {
    std::vector<std::uint8_t> r, g, b, a;
    for (std::size_t i = 0; i < pixels.PixelCount(); ++i) {
      r.push_back(RedOf(pixels.Bits()[i]));
      g.push_back(GreenOf(pixels.Bits()[i]));
      b.push_back(BlueOf(pixels.Bits()[i]));
      a.push_back(AlphaOf(pixels.Bits()[i]));
    }
    // Greyscale bitmaps have one colour channel, of channel type 0.
    std::string out = FGreyscale ? Channel(r, imageType, 0, compression)
                                 : Channel(r, imageType, 1, compression) +
                                       Channel(g, imageType, 2, compression) +
                                       Channel(b, imageType, 3, compression);
    if (withMask) out += Channel(a, imageType + 1, 0, compression);
    return out;
  }

  // From version 4 the name is length-prefixed; version 3 pads it with zeros to 256 bytes. The
  // first rectangle places the layer on the canvas and the second gives its own extent. A mask
  // raises the counts from 1 bitmap and 3 channels to 2 and 4.
  std::string LayerBlock(const TLayer& layer) const {
    const int w = layer.Pixels.Width(), h = layer.Pixels.Height();
    const std::string name = "layer";
    std::string info = FMajor >= 4 ? U16(static_cast<unsigned>(name.size())) + name
                                   : name + std::string(256 - name.size(), '\0');
    info += U8(FMajor >= 4 ? 1 : 0);  // raster layer (version 3: normal layer)
    info += Rect(layer.Left, layer.Top, layer.Left + w, layer.Top + h) + Rect(0, 0, w, h);
    info += U8(layer.Opacity) + U8(0) + U8(layer.Visible ? 1 : 0) + U8(0) + U8(0);
    info += Rect(0, 0, 0, 0) + Rect(0, 0, 0, 0) + U8(0) + U8(0) + U8(0) + U16(0) +
            std::string(40, '\0');
    const unsigned bitmaps = layer.WithMask ? 2 : 1, channels = layer.WithMask ? 4 : 3;
    std::string chunk = Chunk(info);
    if (FMajor >= 4)
      chunk += Chunk(U16(bitmaps) + U16(channels));
    else
      chunk += U16(bitmaps) + U16(channels);
    return Block(4, chunk, Channels(layer.Pixels, layer.WithMask, 0, FCompression));
  }

  // Block 16, carrying a count of 1, wraps two blocks: attribute block 17 with the canvas size and
  // compression, and block 9 holding the composite's colour channels with no mask.
  std::string CompositeBank() const {
    const std::string attributes =
        Block(17,
              Chunk(U32(FWidth) + U32(FHeight) + U16(24) +
                    U16(static_cast<unsigned>(FCompression)) + U16(1) + U32(1u << 24) + U16(0)),
              "");
    const std::string image =
        Block(9, Chunk(U16(1) + U16(3)), Channels(FComposite, false, 8, FCompression));
    return Block(16, Chunk(U32(1)), attributes + image);
  }

  std::uint16_t FMajor;
  int FWidth, FHeight;
  TCompression FCompression;
  bool FGreyscale;
  std::vector<TLayer> FLayers;
  TBitmap32 FComposite;
};

// A picture with a different colour in every pixel and long runs for RLE.
TBitmap32 Pattern(int width, int height) {
  // Red is x * 40 modulo 256 (x = 7 gives 24). Green is 200 in the top two rows and 7 below, which
  // gives long runs. Blue is the low byte of x * y * 9.
  TBitmap32 picture(width, height);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      picture.SetPixel(x, y,
                       Color32(static_cast<std::uint8_t>(x * 40), y < 2 ? 200 : 7,
                               static_cast<std::uint8_t>(x * y * 9)));
  return picture;
}

struct TFormatCase {
  std::uint16_t Major;
  TCompression Compression;
};

class PspBuiltFile : public testing::TestWithParam<TFormatCase> {};

// Each of the six version and compression pairs must reproduce a single unmasked layer exactly.
TEST_P(PspBuiltFile, OneLayerDecodesExactly) {
  const TBitmap32 pattern = Pattern(7, 5);
  TPspBuilder builder(GetParam().Major, 7, 5, GetParam().Compression);
  builder.AddLayer({0, 0, pattern});
  EXPECT_TRUE(Decode(builder.Build()).SamePixels(pattern));
}

TEST_P(PspBuiltFile, EveryTruncationIsAnError) {
  TPspBuilder builder(GetParam().Major, 7, 5, GetParam().Compression);
  builder.AddLayer({0, 0, Pattern(7, 5)});
  const std::string bytes = builder.Build();
  // Every prefix shorter than the whole file must throw, including the empty one and one that
  // lacks only the last byte.
  for (std::size_t length = 0; length < bytes.size(); ++length)
    EXPECT_THROW(Decode(bytes.substr(0, length)), Error) << "cut at " << length;
}

INSTANTIATE_TEST_SUITE_P(
    VersionsAndCompressions, PspBuiltFile,
    testing::Values(TFormatCase{3, TCompression::None}, TFormatCase{3, TCompression::Rle},
                    TFormatCase{3, TCompression::Lz77}, TFormatCase{6, TCompression::None},
                    TFormatCase{6, TCompression::Rle}, TFormatCase{6, TCompression::Lz77}));

TEST(PspCompositing, LaysLayersOverEachOtherWithOpacityAndMask) {
  TPspBuilder builder(6, 4, 3, TCompression::Rle);
  // A fully red bottom layer means every uncovered pixel below must stay pure red.
  builder.AddLayer({0, 0, TBitmap32(4, 3, Color32(255, 0, 0))});
  // Half-opaque blue 2 x 2 at (1, 1), its bottom-right pixel cut away by the mask.
  TBitmap32 blue(2, 2, Color32(0, 0, 255));
  // This alpha of 0 goes into the mask channel, so canvas pixel (2, 2) shows only the red beneath
  // it.
  blue.SetPixel(1, 1, Color32(0, 0, 255, 0));
  builder.AddLayer({1, 1, blue, true, 128});
  // A hidden layer covers everything and must not show.
  builder.AddLayer({0, 0, TBitmap32(4, 3, Color32(0, 255, 0)), false, 255, false});
  const TBitmap32 picture = Decode(builder.Build());

  // Blue at opacity 128 over red gives red 255 × 127 / 255 = 127 and blue 128, which is the mixed
  // value.
  const TColor32 red = Color32(255, 0, 0), mixed = Color32(127, 0, 128);
  const TColor32 expected[3][4] = {
      {red, red, red, red}, {red, mixed, mixed, red}, {red, mixed, red, red}};
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 4; ++x)
      EXPECT_EQ(picture.Pixel(x, y), expected[y][x]) << "pixel (" << x << ", " << y << ")";
}

TEST(PspCompositing, TransparentAreasKeepStraightAlpha) {
  TPspBuilder builder(6, 2, 1, TCompression::None);
  TBitmap32 layer(1, 1, Color32(200, 100, 50, 64));
  // The layer sits at x = 1 only. Pixel (0, 0) receives nothing and must read 0, while pixel (1,
  // 0) keeps its colour with alpha 64 rather than having its colour scaled by the alpha.
  builder.AddLayer({1, 0, layer, true});
  const TBitmap32 picture = Decode(builder.Build());
  EXPECT_EQ(picture.Pixel(0, 0), 0u);  // nothing there: transparent
  EXPECT_EQ(picture.Pixel(1, 0), Color32(200, 100, 50, 64));
}

TEST(PspCompositing, StoredCompositeWinsOverTheLayers) {
  TPspBuilder builder(6, 3, 2, TCompression::Lz77);
  builder.AddLayer({0, 0, TBitmap32(3, 2, Color32(255, 0, 0))});
  builder.SetComposite(Pattern(3, 2));
  const std::string bytes = builder.Build();
  // The default decode returns the stored Pattern even though a red layer is present;
  // ComposeLayers ignores the composite and gives plain red.
  EXPECT_TRUE(Decode(bytes).SamePixels(Pattern(3, 2)));
  EXPECT_TRUE(Decode(bytes, formats::TPspPicture::ComposeLayers)
                  .SamePixels(TBitmap32(3, 2, Color32(255, 0, 0))));
}

TEST(PspDecoder, ReadsGreyscalePictures) {
  TPspBuilder builder(6, 3, 1, TCompression::Rle, true);
  TBitmap32 grey(3, 1);
  grey.SetPixel(0, 0, Color32(0, 0, 0));
  // Green and blue are never written, so only red 128 and the mask's alpha of 77 reach the file;
  // the decoder must spread the one channel to all three.
  grey.SetPixel(1, 0, Color32(128, 0, 0, 77));  // only the first channel is written
  grey.SetPixel(2, 0, Color32(255, 0, 0));
  builder.AddLayer({0, 0, grey, true});
  const TBitmap32 picture = Decode(builder.Build());
  EXPECT_EQ(picture.Pixel(0, 0), Color32(0, 0, 0));
  EXPECT_EQ(picture.Pixel(1, 0), Color32(128, 128, 128, 77));
  EXPECT_EQ(picture.Pixel(2, 0), Color32(255, 255, 255));
}

TEST(PspDecoder, RefusesAHugePictureBeforeAllocating) {
  // The file declares 100000 × 100000 = 10,000,000,000 pixels and holds no layers, so the refusal
  // must come from the declared size before any pixel memory is allocated.
  TPspBuilder builder(6, 100000, 100000, TCompression::None);
  try {
    Decode(builder.Build());
    ADD_FAILURE() << "no error";
  } catch (const Error& error) {
    EXPECT_NE(std::string(error.what()).find("too large"), std::string::npos) << error.what();
  }
}

}  // namespace
}  // namespace quillfen
