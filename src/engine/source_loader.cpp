#include "engine/source_loader.h"

#include "codec/exif_orientation.h"
#include "codec/jpeg_codec.h"
#include "engine/render_stages.h"
#include "formats/picture_loader.h"
#include "image/flatten.h"

namespace quillfen {

std::string UpperExtension(const std::string& FileName) { return PictureExtension(FileName); }

void LoadSourceImage(TRenderContext& ctx, const std::string& FileName, TFrontEnd& frontEnd) {
  ClearDecorations(ctx);
  ctx.FHasExif = ctx.FExifData.ReadMetadata(FileName);
  const std::string ext = UpperExtension(FileName);
  if (ext == ".JPG" || ext == ".JPEG") {
    if (ctx.Recipe.InternalJPG)
      LoadPicture(FileName, ctx.FSource);
    else
      LoadJpegFile(ctx.FSource, FileName);
    ApplyExifOrientation(ctx.FSource, ctx.FExifData);
    return;
  }
  for (const char* known : {".BMP", ".PNG", ".TIF", ".TIFF", ".PSD", ".PDD", ".PSP", ".PSPIMAGE"}) {
    if (ext == known) {
      LoadPicture(FileName, ctx.FSource);
      // Everything after loading sees an opaque picture: transparent parts take the
      // background colour instead of whatever colour the file keeps under them. Opaque
      // pictures pass unchanged.
      FlattenOnto(ctx.FSource, ctx.Recipe.Background);
      return;
    }
  }
  frontEnd.ShowMessage(ctx.Messages.Text(TMessage::Str1) + ext);
}

}  // namespace quillfen
