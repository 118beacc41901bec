#include "engine/source_loader.h"

#include "base/file_io.h"
#include "codec/exif_orientation.h"
#include "codec/jpeg_codec.h"
#include "codec/jpeg_rows.h"
#include "codec/jpeg_upright.h"
#include "colour/icc_jpeg.h"
#include "colour/source_colours.h"
#include "colour/srgb_conversion.h"
#include "engine/fit_size.h"
#include "formats/picture_loader.h"
#include "formats/png_rows.h"
#include "image/flatten.h"
#include "image/row_bands.h"
#include "image/turn.h"

namespace quillfen {
namespace {

// The pixel limit of the recipe: a header announcing more is refused before decoding.
TDecodeOptions DecodeOptionsOf(const TRenderSettings& recipe) {
  return TDecodeOptions{std::int64_t{recipe.MaxMegapixels} * 1'000'000};
}

// The turn of an EXIF orientation (3, 6, 8) as the decoder does it.
TDecodeTurn DecodeTurnOf(int orientation) {
  switch (orientation) {
    case 3:
      return TDecodeTurn::Half;
    case 6:
      return TDecodeTurn::Clockwise;
    case 8:
      return TDecodeTurn::CounterClockwise;
    default:
      return TDecodeTurn::None;
  }
}

void Turn(TBitmap32& picture, TDecodeTurn turn) {
  if (turn == TDecodeTurn::Half) Turn180(picture);
  if (turn == TDecodeTurn::Clockwise) TurnClockwise90(picture);
  if (turn == TDecodeTurn::CounterClockwise) TurnCounterClockwise90(picture);
}

// The profile a JPEG file's head names, as far as it describes the decoded picture: only a
// three-component picture is described by an RGB profile (one on a grey or CMYK file does
// not fit it), and a CMYK profile only serves the conversion of a CMYK file's inks.
TIccProfile JpegProfileOf(const TPictureBytes& bytes) {
  TIccProfile profile = ReadJpegIccProfile(bytes);
  if (IsCmykProfile(profile)) return profile;
  return JpegComponentCount(bytes) == 3 ? profile : TIccProfile();
}

// A JPEG file through the chosen codec, with its profile read from the file's head. In sRGB
// mode a CMYK file whose profile is a CMYK one converts its inks through that profile instead
// of the codec's plain CMYK formula. The library codec turns the picture upright by the
// EXIF orientation as it decodes (and marks `exif` upright); the internal one leaves that
// to the caller.
TIccProfile LoadJpegSource(TBitmap32& picture, const std::string& path,
                           const TRenderSettings& recipe, TimgData& exif) {
  const TDecodeOptions decode = DecodeOptionsOf(recipe);
  TDecodeTurn turn = TDecodeTurn::None;
  if (recipe.InternalJPG) {
    LoadPicture(path, picture, decode);
  } else {
    turn = DecodeTurnOf(ExifOrientationToApply(exif));
    LoadJpegFileTurned(picture, path, decode.MaxPixels, turn);
    if (turn != TDecodeTurn::None) MarkExifUpright(exif);
  }
  if (recipe.Colours == TColourMode::Drop) return {};
  TPictureBytes bytes;
  if (ReadWholeFile(path, bytes) != 0) return {};
  TIccProfile profile = JpegProfileOf(bytes);
  if (!IsCmykProfile(profile)) return profile;
  if (recipe.Colours != TColourMode::Srgb) return {};
  TBitmap32 inks;
  if (DecodeAdobeCmykInks(inks, bytes, path) && ConvertCmykInksToSrgb(inks, profile)) {
    Turn(inks, turn);  // as the picture they replace
    picture.SwapPixels(inks);
  }
  return {};
}

// Whether a render of `recipe` could take its source streamed (see TSourceUse).
bool RenderMayStream(const TRenderSettings& recipe) {
  return !recipe.InternalJPG && recipe.Resize && PictureThreads() == 1;
}

// Leaves a JPEG file's decode to the render: reads the file and its header (refusing a
// picture above the recipe's limit) and sets source.Streamed, the upright size and the
// profile. False, with `source` unchanged, when the whole picture is needed: four
// components, whose pixels get a pass of their own after the decode, or colours converted
// through the file's profile.
bool LeaveJpegToRender(TSourcePicture& source, const TRenderSettings& recipe) {
  auto file = std::make_shared<TStreamedJpeg>();
  file->Bytes = ReadJpegFileBytes(source.Path);
  file->MaxPixels = DecodeOptionsOf(recipe).MaxPixels;
  const TJpegRows header(file->Bytes, source.Path, file->MaxPixels);
  if (!header.RowsAreFinal()) return false;
  TIccProfile profile;
  if (recipe.Colours != TColourMode::Drop) profile = JpegProfileOf(file->Bytes);
  if (IsCmykProfile(profile)) profile = {};  // only a CMYK file's inks use it
  if (ConvertsSourceColours(profile, recipe.Colours)) return false;
  file->Turn = DecodeTurnOf(ExifOrientationToApply(source.Exif));
  const bool quarter =
      file->Turn == TDecodeTurn::Clockwise || file->Turn == TDecodeTurn::CounterClockwise;
  file->Upright =
      quarter ? TSize{header.Height(), header.Width()} : TSize{header.Width(), header.Height()};
  if (file->Turn != TDecodeTurn::None) MarkExifUpright(source.Exif);
  source.ColourProfile = CarriedSourceProfile(profile, recipe.Colours);
  source.Streamed = std::move(file);
  return true;
}

// Leaves a PNG file's decode to the render, as LeaveJpegToRender does a JPEG's: false, with
// `source` unchanged, for an interlaced file (its rows come only whole), one whose EXIF
// block turns it, and one whose colours are converted through its profile.
bool LeavePngToRender(TSourcePicture& source, const TRenderSettings& recipe) {
  const TDecodeOptions decode = DecodeOptionsOf(recipe);
  auto file = std::make_shared<TStreamedJpeg>();
  file->Format = TPictureFormat::Png;
  file->MaxPixels = decode.MaxPixels;
  file->Background = recipe.Background;
  file->Bytes = ReadPictureFile(source.Path, TPictureFormat::Png, decode);
  const formats::TPngRows header(file->Bytes, source.Path, decode.MaxPixels);
  if (header.Interlaced() || ExifOrientationToApply(source.Exif) > 1) return false;
  TIccProfile profile;
  if (recipe.Colours != TColourMode::Drop)
    profile = TIccProfile(header.IccProfile().begin(), header.IccProfile().end());
  if (ConvertsSourceColours(profile, recipe.Colours)) return false;
  file->Upright = TSize{header.Width(), header.Height()};
  source.ColourProfile = CarriedSourceProfile(profile, recipe.Colours);
  source.Streamed = std::move(file);
  return true;
}

// A HEIF, WebP or JPEG XL file: its EXIF block comes from the container, and a picture its
// decoder has turned already must not be turned again by the EXIF Orientation.
void LoadContainerPicture(TSourcePicture& source, TPictureInfo& info,
                          const TDecodeOptions& decode) {
  LoadPicture(source.Path, source.Picture, decode, info);
  source.HasExif = source.Exif.ReadExifBlock(info.Exif, source.Path);
  if (info.Oriented)
    MarkExifUpright(source.Exif);
  else
    ApplyExifOrientation(source.Picture, source.Exif);
}

}  // namespace

std::string UpperExtension(const std::string& FileName) { return PictureExtension(FileName); }

TSourcePicture LoadSource(const std::string& path, const TMessageTable& messages,
                          TFrontEnd& frontEnd, const TRenderSettings& recipe, TSourceUse use) {
  TSourcePicture source;
  source.Path = path;
  source.HasExif = source.Exif.ReadMetadata(path);
  const std::string ext = UpperExtension(path);
  TPictureInfo info;
  const std::optional<TPictureFormat> format = PictureFormatOfExtension(ext);
  if (ext == ".JPG" || ext == ".JPEG") {
    if (use == TSourceUse::RenderedOnce && RenderMayStream(recipe) &&
        LeaveJpegToRender(source, recipe)) {
      source.FileSize = FileSizeOf(path);
      return source;
    }
    info.IccProfile = LoadJpegSource(source.Picture, path, recipe, source.Exif);
    ApplyExifOrientation(source.Picture, source.Exif);
  } else if (format && IsContainerFormat(*format)) {
    LoadContainerPicture(source, info, DecodeOptionsOf(recipe));
    FlattenOnto(source.Picture, recipe.Background);
  } else if (format && *format != TPictureFormat::Jpeg) {
    if (*format == TPictureFormat::Png && use == TSourceUse::RenderedOnce &&
        RenderMayStream(recipe) && LeavePngToRender(source, recipe)) {
      source.FileSize = FileSizeOf(path);
      return source;
    }
    LoadPicture(path, source.Picture, DecodeOptionsOf(recipe), info);
    // Everything after loading sees an opaque picture: transparent parts take the background
    // colour instead of whatever colour the file keeps under them. Opaque pictures pass
    // unchanged.
    FlattenOnto(source.Picture, recipe.Background);
  } else {
    frontEnd.ShowMessage(messages.Text(TMessage::Str1) + ext);
    return source;
  }
  source.ColourProfile = ApplySourceColours(source.Picture, info.IccProfile, recipe.Colours);
  source.FileSize = FileSizeOf(path);
  return source;
}

TSourcePicture LoadSource(const std::string& path, const TMessageTable& messages,
                          TFrontEnd& frontEnd, bool internalJpg, TColor32 background) {
  TRenderSettings recipe;
  recipe.InternalJPG = internalJpg;
  recipe.Background = background;
  return LoadSource(path, messages, frontEnd, recipe);
}

}  // namespace quillfen
