// Fuzzes the frame decoration and the pixel filters with arbitrary settings: the input's
// first bytes give a small picture and filter parameters, the rest is read as the settings
// file. Every width, opacity and radius a file can hold must draw within the layers.
#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "base/error.h"
#include "effects/blur.h"
#include "effects/frame_layers.h"
#include "effects/frame_settings.h"
#include "effects/sharpen.h"
#include "image/layers.h"
#include "settings/ini_file.h"

namespace {

constexpr std::size_t kHeader = 8;

// A private settings file for this process, removed when the fuzzer exits.
struct TScratchFile {
  std::filesystem::path Path = std::filesystem::temp_directory_path() /
                               ("quillfen_fuzz_frame_" + std::to_string(getpid()) + ".ini");
  ~TScratchFile() {
    std::error_code ignored;
    std::filesystem::remove(Path, ignored);
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace quillfen;
  if (size < kHeader) return 0;
  static TScratchFile scratch;
  {
    std::ofstream out(scratch.Path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data + kHeader),
              static_cast<std::streamsize>(size - kHeader));
  }
  const int width = data[0] % 48;
  const int height = data[1] % 48;
  float amount = 0;
  std::memcpy(&amount, data + 2, sizeof amount);

  TFrameSettings settings;
  LoadFrameSettings(TIniFile(scratch.Path.string(), TNumberFormat::Plain()), settings);
  TImageView view;
  view.Bitmap = TBitmap32(width, height);
  for (std::size_t i = 0; i < view.Bitmap.PixelCount(); ++i)
    view.Bitmap.Bits()[i] = static_cast<TColor32>(i * 2654435761u) ^ data[i % size];
  UpdateFrameLayers(settings, view);
  TBitmap32 merged = MergeLayers(view);

  try {
    SharpenImage(merged, merged, amount);
  } catch (const Error&) {
    // an amount that is not a number is refused
  }
  BoxBlur(merged, data[6] % 40 - 5, data[7] % 4);
  GaussianBlur(merged, data[6]);
  return 0;
}
