#include "codec/jpeg_quality_encoder.h"

#include <algorithm>
#include <limits>
#include <map>
#include <utility>

#include "codec/jpeg_forward.h"
#include "codec/jpeg_libjpeg.h"
#include "codec/jpeg_markers.h"
#include "codec/jpeg_size_counter.h"

namespace quillfen {
namespace {

constexpr char kStageInit[] = "initialising for";
constexpr char kStageSave[] = "Saving";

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

}  // namespace

struct TJpegQualityEncoder::TState {
  jpeg::TForwardTransform Dct;
  TJpegCodec Codec = TJpegCodec::Library;
  std::unique_ptr<jpeg::TSizeCounter> Counter;
  struct TCounted {
    jpeg::TSizeCount Size;  // exact, or a bound above the limit it was counted for
    jpeg::TEntropyTables Huffman;
  };
  std::map<int, TCounted> Counted;
  // Entropy-coded bytes of exact counts: [0] of the latest one within its limit, [1] of the
  // one within its limit before it, [2] of any other (Quality 0: none); [2] is also where
  // the next count packs. The search's result is the last quality it found within the
  // limit (kept even when the next quality up had to be packed to learn that it is too big),
  // or, when quality 100 fits too, the one before it.
  struct TPacked {
    int Quality = 0;
    jpeg::TPackedBytes Bytes;
  };
  TPacked Kept[3];

  // The count at `quality`, exact unless the file is certainly larger than `limit`. A
  // quality is counted again only when a bound was kept and a larger limit asks for more.
  const TCounted& CountAt(int quality, std::size_t limit) {
    const auto found = Counted.find(quality);
    if (found != Counted.end() && (found->second.Size.Exact || found->second.Size.Bytes > limit))
      return found->second;
    const TQualityTables tables = TablesAt(quality);
    TCounted counted{};
    const jpeg::TEntropyTables* fixed = Codec == TJpegCodec::Library ? nullptr : &tables.Standard;
    // A count that is not exact leaves the bytes it was given as they were.
    counted.Size =
        Counter->Count(tables.Luma, tables.Chroma, fixed, counted.Huffman, limit, Kept[2].Bytes);
    if (counted.Size.Exact) {
      Kept[2].Quality = quality;
      if (counted.Size.Bytes <= limit) {
        std::swap(Kept[1], Kept[2]);
        std::swap(Kept[0], Kept[1]);
      }
    }
    return Counted.insert_or_assign(quality, counted).first->second;
  }

  // The complete file at `quality`: the markers, then the entropy-coded bytes, counted
  // again when they were not kept.
  TJpegBytes FileAt(int quality) {
    const TQualityTables tables = TablesAt(quality);
    const TCounted& counted = CountAt(quality, std::numeric_limits<std::size_t>::max());
    const TPacked* packed = nullptr;
    for (const TPacked& p : Kept)
      if (p.Quality == quality) packed = &p;
    if (!packed) {
      const jpeg::TEntropyTables* fixed = Codec == TJpegCodec::Library ? nullptr : &tables.Standard;
      jpeg::TEntropyTables huffman;
      Counter->Count(tables.Luma, tables.Chroma, fixed, huffman,
                     std::numeric_limits<std::size_t>::max(), Kept[2].Bytes);
      Kept[2].Quality = quality;
      packed = &Kept[2];
    }
    TJpegBytes out;
    out.reserve(counted.Size.Bytes);
    jpeg::AppendHeaders(out, Dct.Width, Dct.Height, tables.Luma, tables.Chroma, counted.Huffman);
    out.insert(out.end(), packed->Bytes.Data.Data(),
               packed->Bytes.Data.Data() + packed->Bytes.Size);
    jpeg::AppendEnd(out);
    return out;
  }
};

TJpegQualityEncoder::TJpegQualityEncoder(const TBitmap32& picture, TJpegCodec codec)
    : F(std::make_unique<TState>()) {
  if (picture.Empty()) throw Error("No image to save");
  // The file's head stores each side in 16 bits; a larger side would be written wrapped.
  if (picture.Width() > kJpegMaxSide || picture.Height() > kJpegMaxSide)
    throw EIJLError(kStageSave, "", "Maximum supported image dimension is 65500 pixels",
                    JERR_IMAGE_TOO_BIG);
  F->Codec = codec;
  F->Dct = jpeg::ForwardTransform(picture);
  F->Counter = std::make_unique<jpeg::TSizeCounter>(F->Dct);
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
  return F->FileAt(std::clamp(quality, 1, 100));
}

}  // namespace quillfen
