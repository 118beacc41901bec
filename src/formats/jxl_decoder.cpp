// JPEG XL pictures through libjxl: the first frame, turned by the codestream's orientation,
// with its colour encoding as an ICC profile and the container's Exif box.
#include <jxl/decode.h>
#include <jxl/decode_cxx.h>

#include <cstring>
#include <vector>

#include "formats/container_exif.h"
#include "formats/decoder.h"
#include "formats/sample_scaling.h"

namespace quillfen::formats {

namespace {

// Metadata boxes larger than this are skipped (the EXIF block must fit a JPEG segment).
constexpr std::size_t kMaxBoxSize = 1u << 20;

bool IsSrgb(const JxlColorEncoding& c) {
  return c.color_space == JXL_COLOR_SPACE_RGB && c.white_point == JXL_WHITE_POINT_D65 &&
         c.primaries == JXL_PRIMARIES_SRGB && c.transfer_function == JXL_TRANSFER_FUNCTION_SRGB;
}

// The profile of the pixels libjxl delivers; empty for sRGB.
std::vector<std::uint8_t> ColourProfile(const JxlDecoder* dec) {
  JxlColorEncoding encoding;
  if (JxlDecoderGetColorAsEncodedProfile(dec, nullptr, JXL_COLOR_PROFILE_TARGET_DATA, &encoding) ==
          JXL_DEC_SUCCESS &&
      IsSrgb(encoding))
    return {};
  std::size_t size = 0;
  if (JxlDecoderGetICCProfileSize(dec, nullptr, JXL_COLOR_PROFILE_TARGET_DATA, &size) !=
          JXL_DEC_SUCCESS ||
      size == 0)
    return {};
  std::vector<std::uint8_t> icc(size);
  if (JxlDecoderGetColorAsICCProfile(dec, nullptr, JXL_COLOR_PROFILE_TARGET_DATA, icc.data(),
                                     icc.size()) != JXL_DEC_SUCCESS)
    return {};
  return icc;
}

// Collects the Exif box while the decoder walks the container.
class TExifBox {
 public:
  // At a new box: finishes the previous one and starts collecting when this one is Exif.
  void StartBox(JxlDecoder* dec) {
    Finish(dec);
    JxlBoxType type;
    if (FDone || JxlDecoderGetBoxType(dec, type, JXL_TRUE) != JXL_DEC_SUCCESS ||
        std::memcmp(type, "Exif", 4) != 0)
      return;
    FBytes.assign(4096, 0);
    FActive = JxlDecoderSetBoxBuffer(dec, FBytes.data(), FBytes.size()) == JXL_DEC_SUCCESS;
  }
  // The box buffer is full: gives it more room, or drops a box beyond kMaxBoxSize.
  void Grow(JxlDecoder* dec) {
    if (!FActive) return;
    const std::size_t used = FBytes.size() - JxlDecoderReleaseBoxBuffer(dec);
    if (FBytes.size() * 2 > kMaxBoxSize) {
      FActive = false;
      FBytes.clear();
      return;
    }
    FBytes.resize(FBytes.size() * 2);
    JxlDecoderSetBoxBuffer(dec, FBytes.data() + used, FBytes.size() - used);
  }
  void Finish(JxlDecoder* dec) {
    if (!FActive) return;
    FBytes.resize(FBytes.size() - JxlDecoderReleaseBoxBuffer(dec));
    FActive = false;
    FDone = true;
  }
  std::vector<std::uint8_t> Exif() const {
    return FDone ? ExifFromOffsetBlock(FBytes) : std::vector<std::uint8_t>{};
  }

 private:
  std::vector<std::uint8_t> FBytes;
  bool FActive = false;
  bool FDone = false;
};

TBitmap32 ToBitmap(const std::vector<std::uint8_t>& buffer, int width, int height, bool wide) {
  TBitmap32 picture(width, height);
  TColor32* out = picture.Bits();
  const std::size_t count = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
  for (std::size_t i = 0; i < count; ++i) {
    std::uint8_t c[4];
    for (std::size_t k = 0; k < 4; ++k) {
      const std::size_t at = i * 4 + k;
      c[k] = wide ? ScaleSample(
                        static_cast<std::uint32_t>(buffer[2 * at] | (buffer[2 * at + 1] << 8)), 16)
                  : buffer[at];
    }
    out[i] = Color32(c[0], c[1], c[2], c[3]);
  }
  return picture;
}

// The decoder set up for one file in memory: basic info, colour, the first frame and the
// container's boxes, alpha un-premultiplied.
JxlDecoderPtr MakeDecoder(TByteSpan data, const TDecodeContext& context) {
  JxlDecoderPtr dec = JxlDecoderMake(nullptr);
  if (!dec) throw DecodeError(context, "out of memory");
  const bool ready = JxlDecoderSubscribeEvents(
                         dec.get(), JXL_DEC_BASIC_INFO | JXL_DEC_COLOR_ENCODING |
                                        JXL_DEC_FULL_IMAGE | JXL_DEC_BOX) == JXL_DEC_SUCCESS &&
                     JxlDecoderSetDecompressBoxes(dec.get(), JXL_TRUE) == JXL_DEC_SUCCESS &&
                     JxlDecoderSetUnpremultiplyAlpha(dec.get(), JXL_TRUE) == JXL_DEC_SUCCESS &&
                     JxlDecoderSetInput(dec.get(), data.data(), data.size()) == JXL_DEC_SUCCESS;
  if (!ready) throw DecodeError(context, "libjxl refused the file");
  JxlDecoderCloseInput(dec.get());
  return dec;
}

// The picture being decoded: its size after orientation and the buffer libjxl fills.
struct TJxlPicture {
  JxlPixelFormat Format{4, JXL_TYPE_UINT8, JXL_LITTLE_ENDIAN, 0};
  int Width = 0, Height = 0;
  std::vector<std::uint8_t> Buffer;
};

void ReadBasicInfo(JxlDecoder* dec, TJxlPicture& picture, const TDecodeContext& context) {
  JxlBasicInfo info{};
  if (JxlDecoderGetBasicInfo(dec, &info) != JXL_DEC_SUCCESS)
    throw DecodeError(context, "damaged JPEG XL header");
  // The delivered picture is turned by the orientation: 5..8 swap width and height.
  CheckDecodeSize(context, info.xsize, info.ysize);
  const bool swap = info.orientation >= JXL_ORIENT_TRANSPOSE;
  picture.Width = static_cast<int>(swap ? info.ysize : info.xsize);
  picture.Height = static_cast<int>(swap ? info.xsize : info.ysize);
  if (info.bits_per_sample > 8) picture.Format.data_type = JXL_TYPE_UINT16;
}

void SetOutputBuffer(JxlDecoder* dec, TJxlPicture& picture, const TDecodeContext& context) {
  std::size_t size = 0;
  const std::size_t expected = static_cast<std::size_t>(picture.Width) *
                               static_cast<std::size_t>(picture.Height) * 4 *
                               (picture.Format.data_type == JXL_TYPE_UINT16 ? 2 : 1);
  if (JxlDecoderImageOutBufferSize(dec, &picture.Format, &size) != JXL_DEC_SUCCESS ||
      size != expected)
    throw DecodeError(context, "unexpected JPEG XL frame size");
  picture.Buffer.assign(size, 0);
  if (JxlDecoderSetImageOutBuffer(dec, &picture.Format, picture.Buffer.data(), size) !=
      JXL_DEC_SUCCESS)
    throw DecodeError(context, "libjxl refused the output buffer");
}

}  // namespace

TBitmap32 DecodeJxl(TByteSpan data, const TDecodeContext& context) {
  const JxlDecoderPtr dec = MakeDecoder(data, context);
  TJxlPicture picture;
  TExifBox exif;
  for (;;) {
    switch (JxlDecoderProcessInput(dec.get())) {
      case JXL_DEC_ERROR:
        throw DecodeError(context, "damaged JPEG XL data");
      case JXL_DEC_NEED_MORE_INPUT:
        throw DecodeError(context, "the JPEG XL file is cut short");
      case JXL_DEC_BASIC_INFO:
        ReadBasicInfo(dec.get(), picture, context);
        break;
      case JXL_DEC_COLOR_ENCODING:
        context.Info.IccProfile = ColourProfile(dec.get());
        break;
      case JXL_DEC_NEED_IMAGE_OUT_BUFFER:
        SetOutputBuffer(dec.get(), picture, context);
        break;
      case JXL_DEC_BOX:
        exif.StartBox(dec.get());
        break;
      case JXL_DEC_BOX_NEED_MORE_OUTPUT:
        exif.Grow(dec.get());
        break;
      case JXL_DEC_FULL_IMAGE:
      case JXL_DEC_SUCCESS:
        // The first frame is the picture; boxes after it are not waited for.
        if (picture.Buffer.empty()) throw DecodeError(context, "the file holds no picture");
        exif.Finish(dec.get());
        context.Info.Exif = exif.Exif();
        context.Info.Oriented = true;
        return ToBitmap(picture.Buffer, picture.Width, picture.Height,
                        picture.Format.data_type == JXL_TYPE_UINT16);
      default:
        break;
    }
  }
}

}  // namespace quillfen::formats
