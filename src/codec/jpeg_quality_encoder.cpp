#include "codec/jpeg_quality_encoder.h"

#include <algorithm>

#include "codec/jpeg_forward.h"
#include "codec/jpeg_libjpeg.h"

namespace quillfen {
namespace {

constexpr char kStageInit[] = "initialising for";
constexpr char kStageSave[] = "Saving";

// Luma is sampled 2x2 against chroma: an MCU holds 2x2 luma blocks and one of each chroma.
constexpr int kSampling[3] = {2, 1, 1};

struct TArrayJob {
  j_common_ptr Info;
  const jpeg::TForwardTransform* Dct;
  jvirt_barray_ptr* Arrays;
};

// Requests and realises one coefficient array per component, sized as libjpeg's own
// coefficient buffers are (whole MCUs), all rows reachable in one access.
void MakeArraysStep(void* context) {
  auto* job = static_cast<TArrayJob*>(context);
  for (int ci = 0; ci < 3; ++ci) {
    const jpeg::TDctPlane& plane = job->Dct->Plane[ci];
    const int s = kSampling[ci];
    const auto wide = static_cast<JDIMENSION>((plane.BlocksWide + s - 1) / s * s);
    const auto high = static_cast<JDIMENSION>((plane.BlocksHigh + s - 1) / s * s);
    job->Arrays[ci] =
        (*job->Info->mem->request_virt_barray)(job->Info, JPOOL_IMAGE, TRUE, wide, high, high);
  }
  (*job->Info->mem->realize_virt_arrays)(job->Info);
}

struct TEncodeJob {
  jpeg_compress_struct* Info;
  const jpeg::TForwardTransform* Dct;
  jvirt_barray_ptr* Arrays;
  int Quality;
  TJpegCodec Codec;
};

void QuantiseInto(j_compress_ptr info, const jpeg::TDctPlane& plane, jvirt_barray_ptr array,
                  const JQUANT_TBL& table) {
  const jpeg::TQuantiser quantiser(table.quantval);
  JBLOCKARRAY rows =
      (*info->mem->access_virt_barray)(reinterpret_cast<j_common_ptr>(info), array, 0,
                                       static_cast<JDIMENSION>(plane.BlocksHigh), TRUE);
  for (int r = 0; r < plane.BlocksHigh; ++r)
    quantiser.Quantise(plane.Block(r, 0), rows[r][0], plane.BlocksWide);
}

void EncodeStep(void* context) {
  auto* job = static_cast<TEncodeJob*>(context);
  j_compress_ptr info = job->Info;
  info->image_width = static_cast<JDIMENSION>(job->Dct->Width);
  info->image_height = static_cast<JDIMENSION>(job->Dct->Height);
  info->input_components = 3;
  info->in_color_space = JCS_RGB;
  jpeg_set_defaults(info);  // YCbCr, 2x2 luma sampling (4:2:0), JFIF header
  jpeg_set_quality(info, job->Quality, TRUE);
  info->optimize_coding = job->Codec == TJpegCodec::Library ? TRUE : FALSE;
  for (int ci = 0; ci < 3; ++ci) {
    const JQUANT_TBL* table = info->quant_tbl_ptrs[info->comp_info[ci].quant_tbl_no];
    QuantiseInto(info, job->Dct->Plane[ci], job->Arrays[ci], *table);
  }
  jpeg_write_coefficients(info, job->Arrays);
  jpeg_finish_compress(info);
}

}  // namespace

struct TJpegQualityEncoder::TState {
  jpeg::TForwardTransform Dct;
  TJpegCodec Codec = TJpegCodec::Library;
  // Owns the coefficient arrays that every encode quantises into and libjpeg writes from.
  jpeg::TCompressor Holder;
  jvirt_barray_ptr Arrays[3] = {};
  std::size_t InitialBuffer = 0;
};

TJpegQualityEncoder::TJpegQualityEncoder(const TBitmap32& picture, TJpegCodec codec)
    : F(std::make_unique<TState>()) {
  if (picture.Empty()) throw Error("No image to save");
  F->Codec = codec;
  F->Dct = jpeg::ForwardTransform(picture);
  F->InitialBuffer = picture.PixelCount() / 4 + 16384;
  if (!F->Holder.Create()) jpeg::ThrowFailure(F->Holder.Failure(), kStageInit, "");
  TArrayJob job{F->Holder.Common(), &F->Dct, F->Arrays};
  if (!jpeg::GuardedCall(F->Holder.Common(), MakeArraysStep, &job))
    jpeg::ThrowFailure(F->Holder.Failure(), kStageInit, "");
}

TJpegQualityEncoder::~TJpegQualityEncoder() = default;

TJpegBytes TJpegQualityEncoder::Encode(int quality) {
  TJpegBytes out;
  jpeg::TCompressor compressor;
  if (!compressor.Create()) jpeg::ThrowFailure(compressor.Failure(), kStageInit, "");
  jpeg::TByteDestination destination{};
  jpeg::UseByteDestination(&compressor.Info(), destination, out, static_cast<std::size_t>(-1),
                           F->InitialBuffer);
  TEncodeJob job{&compressor.Info(), &F->Dct, F->Arrays, std::clamp(quality, 1, 100), F->Codec};
  if (!jpeg::GuardedCall(compressor.Common(), EncodeStep, &job))
    jpeg::ThrowFailure(compressor.Failure(), kStageSave, "");
  return out;
}

}  // namespace quillfen
