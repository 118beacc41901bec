// Photoshop (PSD, and PhotoDeluxe's PDD, which is the same format), our own reader. The
// picture is the merged image Photoshop stores after the layers: bitmap, greyscale, duotone
// (shown as its grey channel), indexed, RGB, CMYK, Lab and multichannel (its first three
// channels as red, green and blue), 1, 8, 16 and 32 (float) bits per channel, raw, RLE
// (PackBits) or ZIP compressed. A file saved without "maximise compatibility" says so in its
// version resource; its merged image holds no real picture, and its layers are composed instead
// (psd_layers.cpp). CMYK is converted plainly: red = (255 - cyan) * (255 - black) / 255 and
// likewise for green and blue. When the layer section says so (a negative layer count), the
// first extra channel is the merged image's transparency and becomes straight alpha; the
// colours Photoshop stores for partly transparent pixels are blended with white, which is
// taken out again. Every length and offset is checked against the file.
#include "formats/psd_decoder.h"

#include "formats/inflate.h"
#include "formats/psd_channels.h"
#include "formats/psd_layers.h"

namespace quillfen::formats {

namespace {

constexpr std::uint16_t kVersionInfoResource = 0x0421;

// Whether the layer section declares that the first extra channel holds the merged image's
// transparency (Photoshop writes a negative layer count for that).
bool MergedAlphaDeclared(TByteReader section) {
  if (section.Remaining() < 6) return false;
  const std::uint32_t layerInfoLength = section.U32BE();
  if (layerInfoLength < 2) return false;
  return section.I16BE() < 0;
}

// Whether the image resources hold the version resource with "has real merged data" off.
bool MergedImageIsBlank(TByteReader resources) {
  while (resources.Remaining() >= 12) {
    if (resources.U32BE() != 0x3842494D) return false;  // "8BIM"
    const std::uint16_t id = resources.U16BE();
    const std::uint8_t nameLength = resources.U8();
    resources.Skip(nameLength + ((nameLength + 1u) % 2));  // name padded to even
    const std::uint32_t size = resources.U32BE();
    TByteReader data = resources.Sub(size);
    if (size % 2 != 0 && resources.Remaining() > 0) resources.Skip(1);
    if (id == kVersionInfoResource && data.Remaining() >= 5) {
      data.Skip(4);  // version
      return data.U8() == 0;
    }
  }
  return false;
}

// The ICC profile resource of the image resources; empty when there is none or the
// resources are damaged before it.
std::vector<std::uint8_t> IccProfileResource(TByteReader resources) {
  constexpr std::uint16_t kIccProfileResource = 0x040F;
  try {
    while (resources.Remaining() >= 12) {
      if (resources.U32BE() != 0x3842494D) return {};  // "8BIM"
      const std::uint16_t id = resources.U16BE();
      const std::uint8_t nameLength = resources.U8();
      resources.Skip(nameLength + ((nameLength + 1u) % 2));
      const std::uint32_t size = resources.U32BE();
      const TByteSpan data = resources.Bytes(size);
      if (id == kIccProfileResource) return {data.begin(), data.end()};
      if (size % 2 != 0 && resources.Remaining() > 0) resources.Skip(1);
    }
  } catch (const Error&) {
  }
  return {};
}

void CheckMode(const TPsdHeader& h, const TDecodeContext& context) {
  const bool known = h.Mode <= kPsdCmyk || h.Mode == kPsdMultichannel || h.Mode == kPsdDuotone ||
                     h.Mode == kPsdLab;
  if (!known) throw DecodeError(context, "unknown colour mode " + std::to_string(h.Mode));
  const bool depthOk =
      h.Mode == kPsdBitmap ? h.Depth == 1 : (h.Depth == 8 || h.Depth == 16 || h.Depth == 32);
  if (!depthOk)
    throw DecodeError(context, "unsupported depth of " + std::to_string(h.Depth) + " bits");
  if (h.Mode == kPsdIndexed && h.Depth != 8)
    throw DecodeError(context, "indexed colour needs 8 bits per channel");
  if (h.Channels < PsdColorChannels(h))
    throw DecodeError(context, "too few channels for the colour mode");
}

// The first `wanted` channels of the merged image as 8-bit planes.
std::vector<std::vector<std::uint8_t>> ReadMergedChannels(TByteReader& in, const TPsdHeader& h,
                                                          int wanted,
                                                          const TDecodeContext& context) {
  const std::uint16_t compression = in.U16BE();
  const std::size_t rows = h.Height;
  const std::size_t rowBytes = PsdRowBytes(h, h.Width);
  std::vector<std::vector<std::uint8_t>> planes(static_cast<std::size_t>(wanted));
  if (compression == 0) {
    for (auto& plane : planes) plane = PsdPlane8(in.Bytes(rowBytes * rows), h, h.Width, rows);
    return planes;
  }
  if (compression == 2 || compression == 3) {
    // One zlib stream holds every channel, one after the other.
    const std::size_t planeBytes = rowBytes * rows;
    std::vector<std::uint8_t> stored(planeBytes * h.Channels);
    InflateExactly(in.Bytes(in.Remaining()), stored, context);
    for (std::size_t c = 0; c < planes.size(); ++c) {
      const std::span<std::uint8_t> plane = std::span(stored).subspan(c * planeBytes, planeBytes);
      if (compression == 3) UndoPsdPrediction(plane, h, h.Width, rows);
      planes[c] = PsdPlane8(plane, h, h.Width, rows);
    }
    return planes;
  }
  if (compression != 1) throw DecodeError(context, "unknown compression of the merged image");
  // Row byte counts of every channel come first, then the rows one after the other.
  TByteReader counts = in.Sub(std::size_t{h.Channels} * rows * 2);
  std::vector<std::uint8_t> stored(rowBytes * rows);
  for (auto& plane : planes) {
    for (std::size_t y = 0; y < rows; ++y) {
      const std::uint16_t length = counts.U16BE();
      UnpackBits(in.Bytes(length), std::span(stored).subspan(y * rowBytes, rowBytes), context);
    }
    plane = PsdPlane8(stored, h, h.Width, rows);
  }
  return planes;
}

}  // namespace

TBitmap32 DecodePsdPicture(TByteSpan data, const TDecodeContext& context, TPsdPicture which) {
  TByteReader in(data, context);
  if (in.Size() < 26 || in.U32BE() != 0x38425053)  // "8BPS"
    throw DecodeError(context, "not a Photoshop file");
  const std::uint16_t version = in.U16BE();
  if (version == 2) throw DecodeError(context, "large documents (PSB) are not supported");
  if (version != 1) throw DecodeError(context, "unknown Photoshop file version");
  in.Skip(6);
  TPsdHeader h;
  h.Channels = in.U16BE();
  h.Height = in.U32BE();
  h.Width = in.U32BE();
  h.Depth = in.U16BE();
  h.Mode = in.U16BE();
  CheckDecodeSize(context, h.Width, h.Height);
  if (h.Channels < 1 || h.Channels > 56) throw DecodeError(context, "invalid number of channels");
  CheckMode(h, context);

  TByteReader colorData = in.Sub(in.U32BE());
  TPsdPalette palette{};
  if (h.Mode == kPsdIndexed) {
    if (colorData.Size() < 768) throw DecodeError(context, "the colour table is missing");
    TByteSpan table = colorData.Bytes(768);
    for (std::size_t i = 0; i < 256; ++i)
      palette[i] = Color32(table[i], table[256 + i], table[512 + i]);
  }
  const TByteReader resources = in.Sub(in.U32BE());
  const bool blankMerged = MergedImageIsBlank(resources);
  context.Info.IccProfile = IccProfileResource(resources);
  const TByteReader layerSection = in.Sub(in.U32BE());
  const bool layersPossible = h.Mode != kPsdBitmap && h.Mode != kPsdIndexed;
  if (layersPossible && (blankMerged || which == TPsdPicture::ComposeLayers)) {
    TByteReader section = layerSection;
    TBitmap32 layers = ComposePsdLayers(section, h, context);
    if (!layers.Empty()) return layers;
  }

  const int colorChannels = PsdColorChannels(h);
  const bool hasAlpha = MergedAlphaDeclared(layerSection) && h.Channels > colorChannels;
  auto planes = ReadMergedChannels(in, h, colorChannels + (hasAlpha ? 1 : 0), context);
  std::vector<std::uint8_t> alpha;
  if (hasAlpha) {
    alpha = std::move(planes.back());
    planes.pop_back();
  }
  return PsdPixels(h, static_cast<int>(h.Width), static_cast<int>(h.Height), planes,
                   hasAlpha ? &alpha : nullptr, palette, true, context);
}

TBitmap32 DecodePsd(TByteSpan data, const TDecodeContext& context) {
  return DecodePsdPicture(data, context, TPsdPicture::PreferMerged);
}

}  // namespace quillfen::formats
