#include "engine/render.h"

#include <algorithm>
#include <filesystem>

#include "codec/exif_writer.h"
#include "codec/jpeg_codec.h"
#include "engine/quality_search.h"
#include "engine/render_encoder.h"
#include "engine/render_stages.h"
#include "image/error.h"
#include "settings/ini_file.h"

namespace quillfen {

TRenderContext::TRenderContext(TMessageTable messages) : Messages(std::move(messages)) {}

void TRenderContext::SetLabels(int quality, std::size_t size) {
  NewSize = static_cast<std::int64_t>(size);
  NewSizeText = FormatDecimal(static_cast<double>(size) / 1024.0, 2, TNumberFormat::User(), true) +
                " " + Messages.Text(TMessage::Str2);
  JpgQualText = std::to_string(quality) + "%";
}

void TRenderContext::Encode() {
  if (View.Bitmap.Empty()) throw Error("No image to save");
  // The carried EXIF block describes the written picture's size.
  if (MetadataFor(*this)) UpdatePixelSize(FExifData, View.Bitmap.Height(), View.Bitmap.Width());
  TRenderEncoder encoder(View.Bitmap,
                         Recipe.InternalJPG ? TJpegCodec::Internal : TJpegCodec::Library,
                         MetadataFor(*this), FColourProfile);
  const auto observer = [this](int q, std::size_t size) { SetLabels(q, size); };
  int quality = 0;
  if (Recipe.Reduce && Recipe.ReduceToKB > 0) {
    quality = SearchQuality(encoder, static_cast<std::int64_t>(Recipe.ReduceToKB) * 1024, observer);
    Recipe.JPGQual = quality;
  } else {
    quality = std::clamp(Recipe.JPGQual, 1, 100);
    observer(quality, encoder.EncodedSize(quality));
  }
  Jpeg = encoder.Output(quality);
}

void TRenderContext::RenderImage(bool Preview) {
  if (FSource.Empty()) return;
  // The work copy is only read, so the source itself serves as one.
  TBitmap32 canvas = BuildCanvas(FSource, Recipe, FrameGeometryFor(*this));
  SharpenStage(*this, canvas);
  View.Bitmap.SwapPixels(canvas);
  DecorationStages(*this, Preview);
  Encode();
  const std::string temp = TempFileName();
  if (Preview) {
    std::error_code ec;
    std::filesystem::remove(temp, ec);
  } else {
    WriteFileAtomically(temp, Jpeg);
  }
  DecodeJpegBytes(View.Bitmap, Jpeg, temp);
}

}  // namespace quillfen
