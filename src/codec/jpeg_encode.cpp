// Encoding: EncodeJpeg into memory, the library codec's SaveJpegFile and SaveJpegStream, and
// the internal codec object TJPEGImage.
#include <algorithm>
#include <bit>
#include <limits>
#include <system_error>

#include "base/file_io.h"
#include "codec/jpeg_codec.h"
#include "codec/jpeg_libjpeg.h"

namespace quillfen {
namespace {

// libjpeg reads the 32-bit image's rows as they are: blue, green, red and an ignored byte.
static_assert(std::endian::native == std::endian::little,
              "TColor32 rows are fed to libjpeg as JCS_EXT_BGRX");

constexpr char kStageInit[] = "initialising for";
constexpr char kStageSave[] = "Saving";
constexpr char kStageStreamInit[] = "initialising Intel JPEG unit";
constexpr char kStageStreamSave[] = "Saving to stream";
constexpr char kNoImage[] = "No image to save";

struct TCompressJob {
  jpeg_compress_struct* Info;
  const TBitmap32* Source;
  int Quality;
  TJpegCodec Codec;
};

void CompressStep(void* context) {
  auto* job = static_cast<TCompressJob*>(context);
  j_compress_ptr info = job->Info;
  const TBitmap32& source = *job->Source;
  info->image_width = static_cast<JDIMENSION>(source.Width());
  info->image_height = static_cast<JDIMENSION>(source.Height());
  info->input_components = 4;
  info->in_color_space = JCS_EXT_BGRX;
  jpeg_set_defaults(info);  // YCbCr, 2x2 luma sampling (4:2:0), JFIF header
  jpeg_set_quality(info, job->Quality, TRUE);
  // The library codec spends a second pass on Huffman tables fitted to the picture, which
  // makes the file smaller at the same quality; the internal codec keeps libjpeg's tables.
  info->optimize_coding = job->Codec == TJpegCodec::Library ? TRUE : FALSE;
  jpeg_start_compress(info, TRUE);
  constexpr int kBatch = 16;
  JSAMPROW rows[kBatch];
  while (info->next_scanline < info->image_height) {
    const JDIMENSION first = info->next_scanline;
    const JDIMENSION count = std::min<JDIMENSION>(kBatch, info->image_height - first);
    for (JDIMENSION i = 0; i < count; ++i) {
      // libjpeg never writes through its input rows; its API just lacks const.
      const TColor32* row = source.ScanLine(static_cast<int>(first + i));
      rows[i] = reinterpret_cast<JSAMPROW>(const_cast<TColor32*>(row));
    }
    jpeg_write_scanlines(info, rows, count);
  }
  jpeg_finish_compress(info);
}

// A first buffer that most encodes fill without growing: about two bits per pixel.
std::size_t InitialBufferSize(const TBitmap32& source) { return source.PixelCount() / 4 + 16384; }

// Encodes Source into Out (replacing its content), never letting Out grow past `limit`
// bytes. Failures are EIJLError with the given stages and file name.
void EncodeInto(const TBitmap32& Source, int Quality, TJpegCodec Codec, TJpegBytes& Out,
                std::size_t limit, const char* initStage, const char* saveStage,
                const std::string& fileName) {
  jpeg::TCompressor compressor;
  if (!compressor.Create()) jpeg::ThrowFailure(compressor.Failure(), initStage, fileName);
  jpeg::TByteDestination destination{};
  jpeg::UseByteDestination(&compressor.Info(), destination, Out, limit, InitialBufferSize(Source));
  TCompressJob job{&compressor.Info(), &Source, std::clamp(Quality, 1, 100), Codec};
  if (!jpeg::GuardedCall(compressor.Common(), CompressStep, &job))
    jpeg::ThrowFailure(compressor.Failure(), saveStage, fileName);
}

std::string ReasonOf(int error) {
  return std::error_code(error, std::generic_category()).message();
}

}  // namespace

TJpegBytes EncodeJpeg(const TBitmap32& Source, int Quality, TJpegCodec Codec) {
  if (Source.Empty()) throw Error(kNoImage);
  TJpegBytes out;
  EncodeInto(Source, Quality, Codec, out, std::numeric_limits<std::size_t>::max(), kStageInit,
             kStageSave, "");
  return out;
}

void SaveJpegFile(const TBitmap32& Source, const std::string& FileName, std::uint8_t Quality) {
  if (Source.Empty()) throw Error(kNoImage);
  TJpegBytes data;
  EncodeInto(Source, Quality, TJpegCodec::Library, data, std::numeric_limits<std::size_t>::max(),
             kStageInit, kStageSave, FileName);
  if (const int error = WriteFileReplacing(FileName, data.data(), data.size()); error != 0)
    throw EIJLError(kStageSave, FileName,
                    jpeg::LibjpegMessage(JERR_FILE_WRITE) + " (" + ReasonOf(error) + ")",
                    JERR_FILE_WRITE);
}

void SaveJpegStream(const TBitmap32& Source, TJpegBytes& Stream, std::uint8_t Quality) {
  if (Source.Empty()) throw Error(kNoImage);
  Stream.clear();
  const std::size_t limit = Source.PixelCount() * 3;
  try {
    EncodeInto(Source, Quality, TJpegCodec::Library, Stream, limit, kStageStreamInit,
               kStageStreamSave, "");
  } catch (...) {
    Stream.clear();
    throw;
  }
}

void TJPEGImage::AssignBitmap(const TBitmap32& Bitmap) {
  TBitmap32 copy;
  copy.SetSize(Bitmap.Width(), Bitmap.Height());
  std::copy_n(Bitmap.Bits(), Bitmap.PixelCount(), copy.Bits());
  FPicture.SwapPixels(copy);
  FData.clear();
}

void TJPEGImage::Encode() { FData = EncodeJpeg(FPicture, Quality, TJpegCodec::Internal); }

void TJPEGImage::WriteToFile(const std::string& FileName) {
  if (FData.empty()) Encode();
  if (const int error = WriteFileReplacing(FileName, FData.data(), FData.size()); error != 0)
    throw Error(FileName + "\rcannot be written: " + ReasonOf(error));
}

void TJPEGImage::WriteToStream(TJpegBytes& Stream) {
  if (FData.empty()) Encode();
  Stream.insert(Stream.end(), FData.begin(), FData.end());
}

}  // namespace quillfen
