#include "engine/source_loader.h"

#include "codec/exif_orientation.h"
#include "codec/jpeg_codec.h"
#include "engine/render_stages.h"
#include "formats/picture_loader.h"

namespace quillfen {

std::string UpperExtension(const std::string& FileName) { return PictureExtension(FileName); }

void LoadSourceImage(TRenderContext& ctx, const std::string& FileName, TFrontEnd& frontEnd) {
  ClearDecorations(ctx);
  ctx.FHasExif = ctx.FExifData.ReadMetadata(FileName);
  const std::string ext = UpperExtension(FileName);
  const TDecodeOptions decode{std::int64_t{ctx.Recipe.MaxMegapixels} * 1'000'000};
  if (ext == ".JPG" || ext == ".JPEG") {
    if (ctx.Recipe.InternalJPG)
      LoadPicture(FileName, ctx.FSource, decode);
    else
      LoadJpegFile(ctx.FSource, FileName, decode.MaxPixels);
    ApplyExifOrientation(ctx.FSource, ctx.FExifData);
    return;
  }
  for (const char* known : {".BMP", ".PNG", ".TIF", ".TIFF", ".PSD", ".PDD", ".PSP", ".PSPIMAGE"}) {
    if (ext == known) {
      LoadPicture(FileName, ctx.FSource, decode);
      return;
    }
  }
  frontEnd.ShowMessage(ctx.Messages.Text(TMessage::Str1) + ext);
}

}  // namespace quillfen
