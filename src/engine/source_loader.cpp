#include "engine/source_loader.h"

#include <algorithm>

#include "codec/jpeg_codec.h"

namespace quillfen {

std::string UpperExtension(const std::string& FileName) {
  const std::size_t slash = FileName.find_last_of('/');
  const std::size_t dot = FileName.find_last_of('.');
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return {};
  std::string ext = FileName.substr(dot);
  std::transform(ext.begin(), ext.end(), ext.begin(),
                 [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
  return ext;
}

void LoadSourceImage(TRenderContext& ctx, const std::string& FileName, TFrontEnd& frontEnd) {
  ctx.View.Layers.Clear();
  const std::string ext = UpperExtension(FileName);
  if (ext == ".JPG" || ext == ".JPEG") {
    LoadJpegFile(ctx.FSource, FileName);
    return;
  }
  frontEnd.ShowMessage(ctx.Messages.Text(TMessage::Str1) + ext);
}

}  // namespace quillfen
