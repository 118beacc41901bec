#include "engine/source_loader.h"

#include "codec/exif_orientation.h"
#include "codec/jpeg_codec.h"
#include "engine/fit_size.h"
#include "formats/picture_loader.h"
#include "image/flatten.h"
#include "settings/ini_file.h"

namespace quillfen {
namespace {

bool IsOtherPictureExtension(const std::string& ext) {
  for (const char* known : {".BMP", ".PNG", ".TIF", ".TIFF", ".PSD", ".PDD", ".PSP", ".PSPIMAGE"})
    if (ext == known) return true;
  return false;
}

}  // namespace

std::string UpperExtension(const std::string& FileName) { return PictureExtension(FileName); }

TSourcePicture LoadSource(const std::string& path, const TMessageTable& messages,
                          TFrontEnd& frontEnd, bool internalJpg, TColor32 background) {
  TSourcePicture source;
  source.Path = path;
  source.HasExif = source.Exif.ReadMetadata(path);
  const std::string ext = UpperExtension(path);
  if (ext == ".JPG" || ext == ".JPEG") {
    if (internalJpg)
      LoadPicture(path, source.Picture);
    else
      LoadJpegFile(source.Picture, path);
    ApplyExifOrientation(source.Picture, source.Exif);
  } else if (IsOtherPictureExtension(ext)) {
    LoadPicture(path, source.Picture);
    // Everything after loading sees an opaque picture: transparent parts take the background
    // colour instead of whatever colour the file keeps under them. Opaque pictures pass
    // unchanged.
    FlattenOnto(source.Picture, background);
  } else {
    frontEnd.ShowMessage(messages.Text(TMessage::Str1) + ext);
    return source;
  }
  source.FileSize = FileSizeOf(path);
  return source;
}

}  // namespace quillfen
