// Decoding: LoadJpegFile (the library codec) and DecodeJpegBytes (the internal decoder).
#include "codec/jpeg_decode.h"

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <new>
#include <system_error>

#include "base/ascii_text.h"
#include "base/file_io.h"
#include "base/memory_budget.h"
#include "codec/jpeg_codec.h"
#include "codec/jpeg_libjpeg.h"
#include "codec/jpeg_pixels.h"
#include "codec/jpeg_upright.h"

namespace quillfen {
namespace {

// What happens to the four bytes per pixel libjpeg leaves in the image's memory.
enum class TPixelFix {
  None,        // libjpeg wrote blue, green, red, 255
  AdobeCmyk,   // C, M, Y, K inverted as Adobe stores them
  YCbCrAlpha,  // Y, Cb, Cr, alpha, to be premultiplied
};

struct THeaderJob {
  jpeg_decompress_struct* Info;
  const TJpegBytes* Data;
};

void ReadHeaderStep(void* context) {
  auto* job = static_cast<THeaderJob*>(context);
  jpeg_mem_src(job->Info, job->Data->data(), static_cast<unsigned long>(job->Data->size()));
  jpeg_read_header(job->Info, TRUE);
}

struct TPixelJob {
  jpeg_decompress_struct* Info;
  std::uint8_t* Pixels;  // first byte of the target rows
  std::size_t RowBytes;  // width * 4
  JDIMENSION Width;
  JDIMENSION Height;
  TDecodeTurn Turn = TDecodeTurn::None;
  std::uint8_t* Batch = nullptr;  // with a turn: room for kBatchRows decoded rows
};

constexpr int kBatchRows = 16;

// Decoded rows first .. first + count - 1 (in `rows`, four bytes a pixel) into their turned
// places of the target, whose rows are as long as the picture is high for a quarter turn.
void PlaceTurnedRows(const TPixelJob& job, JDIMENSION first, JDIMENSION count,
                     const JSAMPROW* rows) {
  const std::size_t w = job.Width, h = job.Height;
  auto* target = reinterpret_cast<TColor32*>(job.Pixels);
  for (JDIMENSION i = 0; i < count; ++i) {
    const auto* row = reinterpret_cast<const TColor32*>(rows[i]);
    const std::size_t y = first + i;
    switch (job.Turn) {
      case TDecodeTurn::Half:  // (x, y) to (w - 1 - x, h - 1 - y)
        std::reverse_copy(row, row + w, target + (h - 1 - y) * w);
        break;
      case TDecodeTurn::Clockwise:  // (x, y) to (h - 1 - y, x)
        for (std::size_t x = 0; x < w; ++x) target[x * h + (h - 1 - y)] = row[x];
        break;
      case TDecodeTurn::CounterClockwise:  // (x, y) to (y, w - 1 - x)
        for (std::size_t x = 0; x < w; ++x) target[(w - 1 - x) * h + y] = row[x];
        break;
      case TDecodeTurn::None:
        break;
    }
  }
}

void ReadPixelsStep(void* context) {
  auto* job = static_cast<TPixelJob*>(context);
  j_decompress_ptr info = job->Info;
  jpeg::StartDecompress(info);
  JSAMPROW rows[kBatchRows];
  const bool turned = job->Turn != TDecodeTurn::None;
  while (info->output_scanline < info->output_height) {
    const JDIMENSION first = info->output_scanline;
    const JDIMENSION count = std::min<JDIMENSION>(kBatchRows, info->output_height - first);
    for (JDIMENSION i = 0; i < count; ++i)
      rows[i] = turned ? job->Batch + i * job->RowBytes : job->Pixels + (first + i) * job->RowBytes;
    // libjpeg may deliver fewer rows than asked for; only those are placed.
    const JDIMENSION got = jpeg_read_scanlines(info, rows, count);
    if (turned) PlaceTurnedRows(*job, first, got, rows);
  }
  // jpeg_finish_decompress is left out on purpose: every pixel is in, and a file that only
  // lacks its end marker has lost nothing. The decompressor's owner releases the rest.
}

// Chooses libjpeg's output colour space for the header just read.
TPixelFix ChooseOutput(jpeg_decompress_struct& info, jpeg::TDecoder decoder) {
  if (info.num_components != 4) {
    // One or three components come out as blue, green, red, 255; any other count is
    // refused by libjpeg ("Unsupported color conversion request").
    info.out_color_space = JCS_EXT_BGRA;
    return TPixelFix::None;
  }
  if (info.saw_Adobe_marker || decoder == jpeg::TDecoder::Internal) {
    // CMYK as is, or YCCK turned into CMYK by libjpeg.
    info.out_color_space = JCS_CMYK;
    return TPixelFix::AdobeCmyk;
  }
  // No Adobe marker: the four components are taken as Y, Cb, Cr and alpha, unconverted.
  info.jpeg_color_space = JCS_CMYK;
  info.out_color_space = JCS_CMYK;
  return TPixelFix::YCbCrAlpha;
}

void ApplyPixelFix(TBitmap32& image, TPixelFix fix) {
  switch (fix) {
    case TPixelFix::None:
      break;
    case TPixelFix::AdobeCmyk:
      jpeg::ConvertAdobeCmykPixels(image.Bits(), image.PixelCount());
      break;
    case TPixelFix::YCbCrAlpha:
      jpeg::ConvertYCbCrAlphaPixels(image.Bits(), image.PixelCount());
      break;
  }
}

// Sizes `scratch` for the picture announced in the header, refusing oversized pictures
// before any pixel memory is taken. The memory is not cleared first: the decode writes every
// row (libjpeg makes up what a damaged file lacks), and a failed decode throws the scratch
// picture away.
void MakeRaster(TBitmap32& scratch, const jpeg_decompress_struct& info, const std::string& name,
                std::int64_t maxPixels, std::size_t fileBytes, bool quarterTurn = false) {
  jpeg::CheckRaster(info, name, maxPixels, fileBytes);
  const int width = static_cast<int>(info.image_width);
  const int height = static_cast<int>(info.image_height);
  try {
    if (quarterTurn)
      scratch.SetSizeUncleared(height, width);
    else
      scratch.SetSizeUncleared(width, height);
  } catch (const std::bad_alloc&) {
    throw Error(name + "\rNot enough memory for a picture of " + std::to_string(width) + " x " +
                std::to_string(height) + " pixels");
  }
}

// A JPEG file starts with its start-of-image marker.
bool StartsLikeJpeg(const std::uint8_t* head, std::size_t size) {
  return size >= 2 && head[0] == 0xFF && head[1] == 0xD8;
}

}  // namespace

namespace jpeg {

void ReadHeader(TDecompressor& decompressor, const TJpegBytes& data, const std::string& name) {
  if (!decompressor.Create()) ThrowFailure(decompressor.Failure(), jpeg::kStageInit, name);
  THeaderJob header{&decompressor.Info(), &data};
  if (!GuardedCall(decompressor.Common(), ReadHeaderStep, &header))
    ThrowFailure(decompressor.Failure(), jpeg::kStageParams, name);
}

void CheckRaster(const jpeg_decompress_struct& info, const std::string& name,
                 std::int64_t maxPixels, std::size_t fileBytes) {
  const std::int64_t width = info.image_width;
  const std::int64_t height = info.image_height;
  try {
    CheckPictureSize(width, height, maxPixels);
  } catch (const Error& e) {
    throw Error(TErrorKind::Unreadable, name, e.what());
  }
  // Huffman coding spends at least one bit on every 8 x 8 block of the first component, so
  // a file shorter than that ends before its picture does: refused before the memory for
  // a picture it cannot hold is taken. (Arithmetic coding has no such floor.)
  const std::uint64_t blocks =
      static_cast<std::uint64_t>((width + 7) / 8) * static_cast<std::uint64_t>((height + 7) / 8);
  if (!info.arith_code && fileBytes < blocks / 8)
    throw Error(TErrorKind::Damaged, name,
                "the file ends before its picture of " + std::to_string(width) + " x " +
                    std::to_string(height) + " pixels does");
}

void StartDecompress(j_decompress_ptr info) {
  // In a single Huffman-coded scan, the decoder warns by itself (JWRN_HIT_MARKER) when bits
  // it needs are missing; reaching the end of the data is then harmless as long as it does
  // not: the file merely lacks its end marker. Elsewhere the early end is the only sign of
  // what was lost (refinement scans of a progressive file, arithmetic-coded data).
  ErrorManagerOf(reinterpret_cast<j_common_ptr>(info)).EarlyEndLosesData =
      info->progressive_mode || info->arith_code || jpeg_has_multiple_scans(info);
  jpeg_start_decompress(info);
  if (info->output_components != 4 || info->output_width != info->image_width ||
      info->output_height != info->image_height)
    ERREXIT(info, JERR_CONVERSION_NOTIMPL);
}

void DecodeJpegData(TBitmap32& Target, const TJpegBytes& data, const std::string& name,
                    TDecoder decoder, std::int64_t maxPixels) {
  DecodeJpegTurned(Target, data, name, decoder, maxPixels, TDecodeTurn::None);
}

void DecodeJpegTurned(TBitmap32& Target, const TJpegBytes& data, const std::string& name,
                      TDecoder decoder, std::int64_t maxPixels, TDecodeTurn turn) {
  jpeg::TDecompressor decompressor;
  ReadHeader(decompressor, data, name);
  jpeg_decompress_struct& info = decompressor.Info();
  const TPixelFix fix = ChooseOutput(info, decoder);
  TBitmap32 scratch;
  const bool quarter = turn == TDecodeTurn::Clockwise || turn == TDecodeTurn::CounterClockwise;
  CheckRaster(info, name, maxPixels, data.size());
  // What the picture will cost, as a worker's claim on the shared budget.
  ClaimDecodeMemory(std::uint64_t{info.image_width} * info.image_height * kClaimPerPixel);
  MakeRaster(scratch, info, name, maxPixels, data.size(), quarter);
  std::vector<std::uint8_t> batch;
  if (turn != TDecodeTurn::None) {
    try {
      batch.resize(static_cast<std::size_t>(info.image_width) * 4 * kBatchRows);
    } catch (const std::bad_alloc&) {
      throw Error(name + "\rNot enough memory for decoding the picture");
    }
  }
  TPixelJob pixels{&info,
                   reinterpret_cast<std::uint8_t*>(scratch.Bits()),
                   static_cast<std::size_t>(info.image_width) * 4,
                   info.image_width,
                   info.image_height,
                   turn,
                   batch.data()};
  if (!jpeg::GuardedCall(decompressor.Common(), ReadPixelsStep, &pixels))
    jpeg::ThrowFailure(decompressor.Failure(), jpeg::kStageRead, name);

  ApplyPixelFix(scratch, fix);
  Target.SwapPixels(scratch);
}

void ReadJpegFile(const std::string& FileName, TJpegBytes& data) {
  if (const std::string why = NotARegularFile(FileName); !why.empty())
    throw NotAFileError(FileName, why);
  const std::string_view extension = FileExtension(FileName);
  if (!SameText(extension, ".jpg") && !SameText(extension, ".jpeg"))
    throw Error(TErrorKind::Unreadable, FileName, "is not a JPEG file");

  const int error = ReadWholeFile(FileName, data, kMaxWholeFileBytes, StartsLikeJpeg);
  if (error == EBADMSG) {
    // Not read past its first bytes: libjpeg's own words for how the file starts.
    TDecompressor decompressor;
    ReadHeader(decompressor, data, FileName);
  }
  if (error != 0) {
    const std::string reason = std::error_code(error, std::generic_category()).message();
    throw EIJLError(jpeg::kStageParams, FileName,
                    jpeg::LibjpegMessage(JERR_FILE_READ) + " (" + reason + ")", JERR_FILE_READ);
  }
}

}  // namespace jpeg

void LoadJpegFile(TBitmap32& Target, const std::string& FileName, std::int64_t maxPixels) {
  TJpegBytes data;
  jpeg::ReadJpegFile(FileName, data);
  jpeg::DecodeJpegData(Target, data, FileName, jpeg::TDecoder::Library, maxPixels);
}

void LoadJpegFileTurned(TBitmap32& Target, const std::string& FileName, std::int64_t maxPixels,
                        TDecodeTurn turn) {
  if (turn == TDecodeTurn::None) return LoadJpegFile(Target, FileName, maxPixels);
  TJpegBytes data;
  jpeg::ReadJpegFile(FileName, data);
  jpeg::DecodeJpegTurned(Target, data, FileName, jpeg::TDecoder::Library, maxPixels, turn);
}

void DecodeJpegBytesTurned(TBitmap32& Target, const TJpegBytes& data, const std::string& name,
                           std::int64_t maxPixels, TDecodeTurn turn) {
  jpeg::DecodeJpegTurned(Target, data, name, jpeg::TDecoder::Library, maxPixels, turn);
}

void DecodeJpegBytes(TBitmap32& Target, const TJpegBytes& data, const std::string& name,
                     std::int64_t maxPixels) {
  jpeg::DecodeJpegData(Target, data, name, jpeg::TDecoder::Internal, maxPixels);
}

bool DecodeAdobeCmykInks(TBitmap32& Target, const TJpegBytes& data, const std::string& name) {
  jpeg::TDecompressor decompressor;
  jpeg::ReadHeader(decompressor, data, name);
  jpeg_decompress_struct& info = decompressor.Info();
  if (info.num_components != 4 || !info.saw_Adobe_marker) return false;
  info.out_color_space = JCS_CMYK;
  TBitmap32 scratch;
  // The same file was decoded under the recipe's pixel limit just before.
  MakeRaster(scratch, info, name, kMaxPixels, data.size());
  TPixelJob pixels{&info, reinterpret_cast<std::uint8_t*>(scratch.Bits()),
                   static_cast<std::size_t>(scratch.Width()) * 4, info.image_width,
                   info.image_height};
  if (!jpeg::GuardedCall(decompressor.Common(), ReadPixelsStep, &pixels))
    jpeg::ThrowFailure(decompressor.Failure(), jpeg::kStageRead, name);
  Target.SwapPixels(scratch);
  return true;
}

}  // namespace quillfen
