#include "engine/source_loader.h"

#include "codec/exif_orientation.h"
#include "codec/jpeg_codec.h"
#include "colour/icc_jpeg.h"
#include "colour/source_colours.h"
#include "colour/srgb_conversion.h"
#include "engine/render_stages.h"
#include "formats/picture_loader.h"
#include "image/file_io.h"

namespace quillfen {

namespace {

// A JPEG file through the chosen codec, with its profile read from the file's head. In sRGB
// mode a CMYK file whose profile is a CMYK one converts its inks through that profile instead
// of the codec's plain CMYK formula.
TIccProfile LoadJpegSource(TRenderContext& ctx, const std::string& FileName) {
  if (ctx.Recipe.InternalJPG)
    LoadPicture(FileName, ctx.FSource);
  else
    LoadJpegFile(ctx.FSource, FileName);
  if (ctx.Recipe.Colours == TColourMode::Drop) return {};
  TPictureBytes bytes;
  if (ReadWholeFile(FileName, bytes) != 0) return {};
  TIccProfile profile = ReadJpegIccProfile(bytes);
  // Only a three-component picture is described by an RGB profile: one on a grey or CMYK
  // file does not fit it.
  if (!IsCmykProfile(profile)) return JpegComponentCount(bytes) == 3 ? profile : TIccProfile();
  if (ctx.Recipe.Colours != TColourMode::Srgb) return {};
  TBitmap32 inks;
  if (DecodeAdobeCmykInks(inks, bytes, FileName) && ConvertCmykInksToSrgb(inks, profile))
    ctx.FSource.SwapPixels(inks);
  return {};
}

// A HEIF, WebP or JPEG XL file: its EXIF block comes from the container, and a picture its
// decoder has turned already must not be turned again by the EXIF Orientation.
void LoadContainerPicture(TRenderContext& ctx, const std::string& FileName, TPictureInfo& info) {
  LoadPicture(FileName, ctx.FSource, {}, info);
  ctx.FHasExif = ctx.FExifData.ReadExifBlock(info.Exif, FileName);
  if (info.Oriented)
    MarkExifUpright(ctx.FExifData);
  else
    ApplyExifOrientation(ctx.FSource, ctx.FExifData);
}

}  // namespace

std::string UpperExtension(const std::string& FileName) { return PictureExtension(FileName); }

void LoadSourceImage(TRenderContext& ctx, const std::string& FileName, TFrontEnd& frontEnd) {
  ClearDecorations(ctx);
  ctx.FHasExif = ctx.FExifData.ReadMetadata(FileName);
  const std::string ext = UpperExtension(FileName);
  TPictureInfo info;
  const std::optional<TPictureFormat> format = PictureFormatOfExtension(ext);
  if (ext == ".JPG" || ext == ".JPEG") {
    info.IccProfile = LoadJpegSource(ctx, FileName);
    ApplyExifOrientation(ctx.FSource, ctx.FExifData);
  } else if (format && IsContainerFormat(*format)) {
    LoadContainerPicture(ctx, FileName, info);
  } else if (format && *format != TPictureFormat::Jpeg) {
    LoadPicture(FileName, ctx.FSource, {}, info);
  } else {
    frontEnd.ShowMessage(ctx.Messages.Text(TMessage::Str1) + ext);
    return;
  }
  ctx.FColourProfile = ApplySourceColours(ctx.FSource, info.IccProfile, ctx.Recipe.Colours);
}

}  // namespace quillfen
