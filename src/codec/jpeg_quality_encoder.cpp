#include "codec/jpeg_quality_encoder.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <map>

#include "codec/jpeg_forward.h"
#include "codec/jpeg_libjpeg.h"
#include "codec/jpeg_quantiser.h"
#include "codec/jpeg_size_counter.h"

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

// Our encoder settings on a fresh compress object: YCbCr, 2x2 luma sampling (4:2:0), JFIF
// header, baseline quantisation tables at `quality`.
void ApplySettings(j_compress_ptr info, int width, int height, int quality) {
  info->image_width = static_cast<JDIMENSION>(width);
  info->image_height = static_cast<JDIMENSION>(height);
  info->input_components = 3;
  info->in_color_space = JCS_RGB;
  jpeg_set_defaults(info);
  jpeg_set_quality(info, quality, TRUE);
}

// The quantisation tables libjpeg uses at one quality, and its standard Huffman tables.
struct TQualityTables {
  std::uint16_t Luma[64];
  std::uint16_t Chroma[64];
  jpeg::TEntropyTables Standard;
};

void CopyHuffman(const JHUFF_TBL& from, jpeg::THuffmanTable& to) {
  std::copy(std::begin(from.bits), std::end(from.bits), to.Bits.begin());
  std::copy(std::begin(from.huffval), std::end(from.huffval), to.Values.begin());
}

void CopyHuffman(const jpeg::THuffmanTable& from, JHUFF_TBL& to) {
  std::copy(from.Bits.begin(), from.Bits.end(), std::begin(to.bits));
  std::copy(from.Values.begin(), from.Values.end(), std::begin(to.huffval));
}

struct TTablesJob {
  int Quality;
  TQualityTables* Out;
  jpeg_compress_struct* Info;
};

void TablesStep(void* context) {
  auto* job = static_cast<TTablesJob*>(context);
  j_compress_ptr info = job->Info;
  ApplySettings(info, 8, 8, job->Quality);
  std::copy_n(info->quant_tbl_ptrs[0]->quantval, 64, job->Out->Luma);
  std::copy_n(info->quant_tbl_ptrs[1]->quantval, 64, job->Out->Chroma);
  for (int t = 0; t < 2; ++t) {
    CopyHuffman(*info->dc_huff_tbl_ptrs[t], job->Out->Standard.Table[2 * t]);
    CopyHuffman(*info->ac_huff_tbl_ptrs[t], job->Out->Standard.Table[2 * t + 1]);
  }
}

TQualityTables TablesAt(int quality) {
  TQualityTables tables{};
  jpeg::TCompressor compressor;
  if (!compressor.Create()) jpeg::ThrowFailure(compressor.Failure(), kStageInit, "");
  TTablesJob job{quality, &tables, &compressor.Info()};
  if (!jpeg::GuardedCall(compressor.Common(), TablesStep, &job))
    jpeg::ThrowFailure(compressor.Failure(), kStageSave, "");
  return tables;
}

struct TEncodeJob {
  jpeg_compress_struct* Info;
  const jpeg::TForwardTransform* Dct;
  jvirt_barray_ptr* Arrays;
  int Quality;
  const jpeg::TEntropyTables* Huffman;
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
  ApplySettings(info, job->Dct->Width, job->Dct->Height, job->Quality);
  // The tables the count built are the ones libjpeg's optimising pass would build (or its
  // standard ones), so libjpeg codes with them directly.
  info->optimize_coding = FALSE;
  for (int t = 0; t < 2; ++t) {
    CopyHuffman(job->Huffman->Table[2 * t], *info->dc_huff_tbl_ptrs[t]);
    CopyHuffman(job->Huffman->Table[2 * t + 1], *info->ac_huff_tbl_ptrs[t]);
  }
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
  std::unique_ptr<jpeg::TSizeCounter> Counter;
  struct TCounted {
    jpeg::TSizeCount Size;  // exact, or a bound above the limit it was counted for
    jpeg::TEntropyTables Huffman;
  };
  std::map<int, TCounted> Counted;

  // The count at `quality`, exact unless the file is certainly larger than `limit`. A
  // quality is counted again only when a bound was kept and a larger limit asks for more.
  const TCounted& CountAt(int quality, std::size_t limit) {
    const auto found = Counted.find(quality);
    if (found != Counted.end() && (found->second.Size.Exact || found->second.Size.Bytes > limit))
      return found->second;
    const TQualityTables tables = TablesAt(quality);
    TCounted counted{};
    const jpeg::TEntropyTables* fixed = Codec == TJpegCodec::Library ? nullptr : &tables.Standard;
    counted.Size = Counter->Count(tables.Luma, tables.Chroma, fixed, counted.Huffman, limit);
    return Counted.insert_or_assign(quality, counted).first->second;
  }
};

TJpegQualityEncoder::TJpegQualityEncoder(const TBitmap32& picture, TJpegCodec codec)
    : F(std::make_unique<TState>()) {
  if (picture.Empty()) throw Error("No image to save");
  F->Codec = codec;
  F->Dct = jpeg::ForwardTransform(picture);
  F->Counter = std::make_unique<jpeg::TSizeCounter>(F->Dct);
  F->InitialBuffer = picture.PixelCount() / 4 + 16384;
  if (!F->Holder.Create()) jpeg::ThrowFailure(F->Holder.Failure(), kStageInit, "");
  TArrayJob job{F->Holder.Common(), &F->Dct, F->Arrays};
  if (!jpeg::GuardedCall(F->Holder.Common(), MakeArraysStep, &job))
    jpeg::ThrowFailure(F->Holder.Failure(), kStageInit, "");
}

TJpegQualityEncoder::~TJpegQualityEncoder() = default;

std::size_t TJpegQualityEncoder::Size(int quality) {
  return SizeWithin(quality, std::numeric_limits<std::size_t>::max());
}

std::size_t TJpegQualityEncoder::SizeWithin(int quality, std::size_t limit) {
  return F->CountAt(std::clamp(quality, 1, 100), limit).Size.Bytes;
}

int TJpegQualityEncoder::CountedQualities() const { return static_cast<int>(F->Counted.size()); }

TJpegBytes TJpegQualityEncoder::Encode(int quality) {
  quality = std::clamp(quality, 1, 100);
  const TState::TCounted& counted = F->CountAt(quality, std::numeric_limits<std::size_t>::max());
  TJpegBytes out;
  jpeg::TCompressor compressor;
  if (!compressor.Create()) jpeg::ThrowFailure(compressor.Failure(), kStageInit, "");
  jpeg::TByteDestination destination{};
  // The exact length is known: one buffer, never grown.
  jpeg::UseByteDestination(&compressor.Info(), destination, out, static_cast<std::size_t>(-1),
                           counted.Size.Bytes);
  TEncodeJob job{&compressor.Info(), &F->Dct, F->Arrays, quality, &counted.Huffman};
  if (!jpeg::GuardedCall(compressor.Common(), EncodeStep, &job))
    jpeg::ThrowFailure(compressor.Failure(), kStageSave, "");
  return out;
}

}  // namespace quillfen
