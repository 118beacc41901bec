// Paint Shop Pro's block format, file versions 3 (Paint Shop Pro 5) and later, our own reader.
// The file is a list of blocks ("~BK\0", a block id, lengths); the picture comes from the
// composite image bank when it holds an uncompressed, RLE or LZ77 composite, otherwise from
// the visible raster layers of the layer bank laid over each other with their opacity and
// transparency masks (the "normal" blend for every layer; user masks are not applied).
// 24-bit colour and 8-bit greyscale are read; alpha comes from transparency masks and is
// straight. Every length and offset is checked against the file.
#include "formats/psp_decoder.h"

#include <array>
#include <cstring>
#include <optional>

#include "formats/byte_reader.h"
#include "formats/layer_compose.h"
#include "formats/psp_channels.h"

namespace quillfen::formats {

namespace {

constexpr char kSignature[] = "Paint Shop Pro Image File\n\x1a\0\0\0\0\0";
constexpr std::array<std::uint8_t, 4> kBlockMarker{'~', 'B', 'K', 0};

enum TPspBlock : std::uint16_t {
  kImageBlock = 0,
  kColorBlock = 2,
  kLayerStartBlock = 3,
  kLayerBlock = 4,
  kChannelBlock = 5,
  kCompositeImageBlock = 9,
  kCompositeBankBlock = 16,
  kCompositeAttributesBlock = 17,
  kJpegBlock = 18,
};

enum TPspBitmapType : std::uint16_t {
  kLayerImage = 0,
  kLayerTransparency = 1,
  kCompositeImage = 8,
  kCompositeTransparency = 9,
};

struct TBlock {
  std::uint16_t Id = 0;
  std::uint32_t InitialLength = 0;  // version 3 only: the length of the block's first chunk
  TByteReader Body;
};

struct TImageAttributes {
  std::int32_t Width = 0;
  std::int32_t Height = 0;
  TPspCompression Compression = TPspCompression::None;
  bool Greyscale = false;
};

struct TCompositeAttributes {
  std::int32_t Width = 0;
  std::int32_t Height = 0;
  std::uint16_t BitDepth = 0;
  TPspCompression Compression = TPspCompression::None;
  std::uint16_t Type = 0;  // 0 composite, 1 thumbnail
};

class TPspReader {
 public:
  TPspReader(TByteSpan data, const TDecodeContext& context)
      : FIn(data, context), FContext(context) {}

  TBitmap32 Decode(TPspPicture which);

 private:
  TBlock NextBlock(TByteReader& in);
  void ReadImageAttributes(TByteReader body);
  void ReadLayerBank(TByteReader body);
  void ReadLayer(const TBlock& block);
  void ReadCompositeBank(TByteReader body);
  void ReadChannels(TByteReader& in, TPspCompression compression, TPspBitmap& bitmap);
  TByteReader SkipChunk(TByteReader& in);

  TByteReader FIn;
  const TDecodeContext& FContext;
  std::uint16_t FMajor = 0;
  std::optional<TImageAttributes> FImage;
  std::optional<TBitmap32> FLayers;
  std::optional<TBitmap32> FComposite;
};

TBlock TPspReader::NextBlock(TByteReader& in) {
  TByteSpan marker = in.Bytes(4);
  if (!std::equal(marker.begin(), marker.end(), kBlockMarker.begin()))
    throw DecodeError(FContext, "damaged block structure");
  TBlock block{in.U16LE(), 0, TByteReader({}, FContext)};
  if (FMajor <= 3) block.InitialLength = in.U32LE();
  block.Body = in.Sub(in.U32LE());
  return block;
}

// From version 4 on, chunks begin with their own length; returns the chunk and moves past it.
TByteReader TPspReader::SkipChunk(TByteReader& in) {
  const std::size_t start = in.Position();
  const std::uint32_t length = in.U32LE();
  if (length < 4) throw DecodeError(FContext, "damaged chunk length");
  in.Seek(start);
  TByteReader chunk = in.Sub(length);
  chunk.Skip(4);
  return chunk;
}

void TPspReader::ReadImageAttributes(TByteReader body) {
  TByteReader chunk = FMajor >= 4 ? SkipChunk(body) : body;
  TImageAttributes image;
  image.Width = chunk.I32LE();
  image.Height = chunk.I32LE();
  chunk.Skip(9);  // resolution and its unit
  const std::uint16_t compression = chunk.U16LE();
  const std::uint16_t bitDepth = chunk.U16LE();
  chunk.Skip(6);  // plane and colour counts
  image.Greyscale = chunk.U8() != 0;
  CheckDecodeSize(FContext, image.Width, image.Height);
  if (compression > 2) throw DecodeError(FContext, "unknown compression");
  image.Compression = static_cast<TPspCompression>(compression);
  const bool supported = bitDepth == 24 || (bitDepth == 8 && image.Greyscale);
  if (!supported)
    throw DecodeError(FContext, "only 24-bit colour and 8-bit greyscale pictures are supported");
  FImage = image;
}

void TPspReader::ReadChannels(TByteReader& in, TPspCompression compression, TPspBitmap& bitmap) {
  const std::size_t size = static_cast<std::size_t>(bitmap.Width) * bitmap.Height;
  while (in.Remaining() > 0) {
    const TBlock block = NextBlock(in);
    if (block.Id != kChannelBlock) continue;  // e.g. a palette of a composite image
    TByteReader body = block.Body;
    TByteReader info = FMajor >= 4 ? SkipChunk(body) : body.Sub(block.InitialLength);
    const std::uint32_t packedLength = info.U32LE();
    info.Skip(4);  // uncompressed length: not reliable across versions
    const std::uint16_t bitmapType = info.U16LE();
    const std::uint16_t channelType = info.U16LE();
    TByteSpan packed = body.Bytes(packedLength);

    std::vector<std::uint8_t>* target = nullptr;
    if (bitmapType == kLayerImage || bitmapType == kCompositeImage) {
      std::array<std::vector<std::uint8_t>*, 4> byType{&bitmap.Grey, &bitmap.Red, &bitmap.Green,
                                                       &bitmap.Blue};
      if (channelType < byType.size()) target = byType[channelType];
    } else if (bitmapType == kLayerTransparency || bitmapType == kCompositeTransparency) {
      target = &bitmap.Transparency;
    }
    if (target != nullptr && size > 0)
      *target = UnpackPspChannel(packed, compression, size, FContext);
  }
}

void TPspReader::ReadLayer(const TBlock& block) {
  TByteReader body = block.Body;
  std::uint8_t type = 0;
  std::array<std::int32_t, 4> imageRect{}, savedRect{};
  std::uint8_t opacity = 255, flags = 0;
  const auto readRect = [](TByteReader& in, std::array<std::int32_t, 4>& rect) {
    for (std::int32_t& v : rect) v = in.I32LE();
  };
  bool raster = false;
  if (FMajor >= 4) {
    TByteReader info = SkipChunk(body);
    info.Skip(info.U16LE());  // name
    type = info.U8();
    readRect(info, imageRect);
    readRect(info, savedRect);
    opacity = info.U8();
    info.Skip(1);  // blend mode
    flags = info.U8();
    raster = type == 1 || type == 2;  // raster layer or floating raster selection
    if (!raster) return;
    // Newer files put an extension block before the bitmap chunk.
    if (FMajor > 8 && body.Remaining() >= 4 &&
        std::memcmp(body.Data().data() + body.Position(), kBlockMarker.data(), 4) == 0)
      NextBlock(body);
    SkipChunk(body);  // bitmap and channel counts: the channel blocks follow anyway
  } else {
    TByteReader info = body.Sub(block.InitialLength);
    info.Skip(256);  // name
    type = info.U8();
    readRect(info, imageRect);
    readRect(info, savedRect);
    opacity = info.U8();
    info.Skip(1);  // blend mode
    flags = info.U8();
  }
  if ((flags & 1) == 0) return;  // hidden

  TPspBitmap bitmap;
  const std::int64_t width = std::int64_t{savedRect[2]} - savedRect[0];
  const std::int64_t height = std::int64_t{savedRect[3]} - savedRect[1];
  if (width == 0 || height == 0) return;  // an empty layer
  CheckDecodeSize(FContext, width, height);
  bitmap.Width = static_cast<int>(width);
  bitmap.Height = static_cast<int>(height);
  ReadChannels(body, FImage->Compression, bitmap);
  const TBitmap32 pixels = PspBitmapPixels(bitmap, FImage->Greyscale, FContext);
  const std::int64_t left = std::int64_t{imageRect[0]} + savedRect[0];
  const std::int64_t top = std::int64_t{imageRect[1]} + savedRect[1];
  if (left >= FImage->Width || top >= FImage->Height || left + width <= 0 || top + height <= 0)
    return;  // entirely outside the canvas
  ComposeLayer(*FLayers, pixels, static_cast<int>(left), static_cast<int>(top), opacity);
}

void TPspReader::ReadLayerBank(TByteReader body) {
  if (!FLayers) FLayers.emplace(FImage->Width, FImage->Height);
  while (body.Remaining() > 0) {
    const TBlock block = NextBlock(body);
    if (block.Id == kLayerBlock) ReadLayer(block);
  }
}

void TPspReader::ReadCompositeBank(TByteReader body) {
  TByteReader info = SkipChunk(body);
  const std::uint32_t count = info.U32LE();
  std::vector<TCompositeAttributes> attributes;
  std::size_t image = 0;  // the images follow in the order of their attributes
  while (body.Remaining() > 0) {
    const TBlock block = NextBlock(body);
    TByteReader blockBody = block.Body;
    if (block.Id == kCompositeAttributesBlock && attributes.size() < count) {
      TByteReader chunk = SkipChunk(blockBody);
      TCompositeAttributes a;
      a.Width = chunk.I32LE();
      a.Height = chunk.I32LE();
      a.BitDepth = chunk.U16LE();
      a.Compression = static_cast<TPspCompression>(chunk.U16LE());
      chunk.Skip(6);  // plane and colour counts
      a.Type = chunk.U16LE();
      attributes.push_back(a);
      continue;
    }
    if (block.Id != kCompositeImageBlock && block.Id != kJpegBlock) continue;
    if (image >= attributes.size()) throw DecodeError(FContext, "damaged composite image bank");
    const TCompositeAttributes& a = attributes[image++];
    const bool usable = block.Id == kCompositeImageBlock && a.Type == 0 &&
                        a.Width == FImage->Width && a.Height == FImage->Height &&
                        a.Compression != TPspCompression::Jpeg &&
                        (a.BitDepth == 24 || (a.BitDepth == 8 && FImage->Greyscale));
    if (!usable || FComposite) continue;
    SkipChunk(blockBody);  // bitmap and channel counts
    TPspBitmap bitmap;
    bitmap.Width = a.Width;
    bitmap.Height = a.Height;
    ReadChannels(blockBody, a.Compression, bitmap);
    FComposite = PspBitmapPixels(bitmap, FImage->Greyscale, FContext);
  }
}

TBitmap32 TPspReader::Decode(TPspPicture which) {
  if (FIn.Size() < 36 || std::memcmp(FIn.Bytes(32).data(), kSignature, 32) != 0)
    throw DecodeError(FContext, "not a Paint Shop Pro file");
  FMajor = FIn.U16LE();
  FIn.Skip(2);  // minor version
  if (FMajor < 3)
    throw DecodeError(FContext, "file versions before Paint Shop Pro 5 are not supported");

  while (FIn.Remaining() > 0) {
    const TBlock block = NextBlock(FIn);
    if (block.Id == kImageBlock) {
      if (FImage) throw DecodeError(FContext, "two image attribute blocks");
      ReadImageAttributes(block.Body);
      continue;
    }
    if (!FImage) throw DecodeError(FContext, "the image attributes are missing");
    if (block.Id == kLayerStartBlock) ReadLayerBank(block.Body);
    if (block.Id == kCompositeBankBlock && FMajor >= 4 &&
        which == TPspPicture::PreferStoredComposite)
      ReadCompositeBank(block.Body);
  }
  if (FComposite) return std::move(*FComposite);
  if (FLayers) return std::move(*FLayers);
  throw DecodeError(FContext, "the file holds no layers");
}

}  // namespace

TBitmap32 DecodePspPicture(TByteSpan data, const TDecodeContext& context, TPspPicture which) {
  return TPspReader(data, context).Decode(which);
}

TBitmap32 DecodePsp(TByteSpan data, const TDecodeContext& context) {
  return DecodePspPicture(data, context, TPspPicture::PreferStoredComposite);
}

}  // namespace quillfen::formats
