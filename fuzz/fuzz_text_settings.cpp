// Fuzzes the caption's way from a settings file to pixels: the bytes are a settings file
// whose TextMain section is read (caption text with "#CR", letters, numbers), then the caption
// is drawn on a small picture. Nothing may crash or read outside an image.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "base/error.h"
#include "effects/text_settings.h"

namespace {

// The renderer is made once per process: opening fonts for every input would be slow.
std::shared_ptr<quillfen::TTextRenderer>& Renderer() {
  static auto renderer = std::make_shared<quillfen::TTextRenderer>();
  return renderer;
}

}  // namespace

// fontconfig 2.14 loses a few hundred bytes while it parses its configuration files, once per
// process; that is not ours to find.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // Long inputs only make each run slower, not more varied.
  size = std::min<std::size_t>(size, 4096);
  const std::filesystem::path path = std::filesystem::temp_directory_path() /
                                     ("quillfen-fuzz-text-" + std::to_string(getpid()) + ".ini");
  {
    std::ofstream out(path, std::ios::binary);
    out << "[TextMain]\n";
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }
  quillfen::TTextOptions options(Renderer());
  options.LoadTextSettings(quillfen::TIniFile(path.string()));
  std::filesystem::remove(path);
  quillfen::TImageView view;
  const int w = size > 0 ? 1 + data[0] % 96 : 1;
  const int h = size > 1 ? 1 + data[1] % 64 : 1;
  view.Bitmap.SetSize(w, h);
  try {
    options.UpdateTextLayer(view);
  } catch (const quillfen::Error&) {
  }
  return 0;
}
