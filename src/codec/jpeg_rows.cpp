#include "codec/jpeg_rows.h"

#include <vector>

#include "base/error.h"
#include "codec/jpeg_decode.h"
#include "codec/jpeg_libjpeg.h"

namespace quillfen {
namespace {

void StartStep(void* context) { jpeg::StartDecompress(static_cast<j_decompress_ptr>(context)); }

struct TRowJob {
  j_decompress_ptr Info;
  JSAMPROW* Rows;
  JDIMENSION Count;
  JDIMENSION Got = 0;
};

void ReadRowsStep(void* context) {
  auto* job = static_cast<TRowJob*>(context);
  job->Got = jpeg_read_scanlines(job->Info, job->Rows, job->Count);
}

}  // namespace

struct TJpegRows::TState {
  jpeg::TDecompressor Decompressor;
  std::string Name;
  bool Final = false;
  bool Started = false;
  std::vector<TColor32> Rows;  // kMaxRows rows of the picture's width, and some slack
  JSAMPROW Pointers[kMaxRows] = {};
};

TJpegRows::TJpegRows(const TJpegBytes& data, const std::string& name, std::int64_t maxPixels)
    : F(std::make_unique<TState>()) {
  F->Name = name;
  jpeg::ReadHeader(F->Decompressor, data, name);
  jpeg_decompress_struct& info = F->Decompressor.Info();
  jpeg::CheckRaster(info, name, maxPixels, data.size());
  // As the whole-picture decode chooses: one or three components come out as blue, green,
  // red, 255 (any other count but four is refused by libjpeg when the decode starts).
  F->Final = info.num_components != 4;
  if (F->Final) info.out_color_space = JCS_EXT_BGRA;
}

TJpegRows::~TJpegRows() = default;

int TJpegRows::Width() const { return static_cast<int>(F->Decompressor.Info().image_width); }
int TJpegRows::Height() const { return static_cast<int>(F->Decompressor.Info().image_height); }
bool TJpegRows::RowsAreFinal() const { return F->Final; }

int TJpegRows::ReadRows(int count) {
  jpeg_decompress_struct& info = F->Decompressor.Info();
  if (!F->Final) throw Error(F->Name + "\rThe picture's rows need a pass over the whole picture");
  if (count < 1 || count > kMaxRows) throw Error(F->Name + "\rRows asked for out of range");
  if (!F->Started) {
    const std::size_t width = info.image_width;
    // libjpeg-turbo writes an output row that starts on a 32-byte boundary with
    // non-temporal stores, which send it past the caches to memory; the rows here are read
    // back at once, so they start one pixel past such a boundary and stay in the cache.
    // The rows are 32 bytes apart in whole multiples, so all of them share that offset.
    const std::size_t stride = (width + 7) / 8 * 8;
    F->Rows.resize(stride * kMaxRows + 8);
    const auto address = reinterpret_cast<std::uintptr_t>(F->Rows.data());
    const std::size_t skew = ((32 - address % 32) % 32 + 4) / sizeof(TColor32);  // 1 .. 8
    for (std::size_t i = 0; i < kMaxRows; ++i)
      F->Pointers[i] = reinterpret_cast<JSAMPROW>(F->Rows.data() + skew + i * stride);
    if (!jpeg::GuardedCall(F->Decompressor.Common(), StartStep, &info))
      jpeg::ThrowFailure(F->Decompressor.Failure(), jpeg::kStageRead, F->Name);
    F->Started = true;
  }
  if (info.output_scanline >= info.output_height)
    throw Error(F->Name + "\rNo rows left in the picture");
  TRowJob job{&info, F->Pointers, static_cast<JDIMENSION>(count)};
  // libjpeg may deliver fewer rows than asked for, even none from one call; it never gives
  // none twice for data in memory.
  for (int attempt = 0; job.Got == 0 && attempt < 2; ++attempt)
    if (!jpeg::GuardedCall(F->Decompressor.Common(), ReadRowsStep, &job))
      jpeg::ThrowFailure(F->Decompressor.Failure(), jpeg::kStageRead, F->Name);
  if (job.Got == 0) throw Error(F->Name + "\rThe decoder gave no row");
  return static_cast<int>(job.Got);
}

const TColor32* TJpegRows::Row(int i) const {
  return reinterpret_cast<const TColor32*>(F->Pointers[i]);
}

const TColor32* TJpegRows::NextRow() {
  ReadRows(1);
  return Row(0);
}

TJpegBytes ReadJpegFileBytes(const std::string& FileName) {
  TJpegBytes data;
  jpeg::ReadJpegFile(FileName, data);
  return data;
}

}  // namespace quillfen
