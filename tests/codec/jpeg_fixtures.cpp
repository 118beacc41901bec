/*
 * Builds JPEG inputs and checks for the codec tests: a seeded pattern picture, libjpeg-encoded
 * files made from raw component bytes or from an in-memory picture, a progressive file whose scan
 * count is stretched by copying one scan, a djpeg decode used as a reference, a per-channel image
 * difference, and a walk over header markers. Both encoders drive libjpeg in the order it
 * requires: create, set the destination and image fields, call jpeg_set_defaults, apply overrides,
 * start, write one row at a time, finish and destroy. ScanRepeatingJpeg builds on EncodeCodedJpeg.
 * The tests use the offsets from MarkersBeforeScan to patch header bytes. Failures surface as
 * std::runtime_error.
 */
#include "jpeg_fixtures.h"

#include <jpeglib.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <stdexcept>

#include "support/test_support.h"

namespace quillfen::test {

// The noise seed is fixed, so each call with the same size yields identical pixels and encoded
// bytes can be compared across runs.
TBitmap32 PatternPicture(int width, int height) {
  TBitmap32 image(width, height);
  std::uint32_t noise = 12345;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      noise = noise * 1103515245u + 12345u;
      // Bits 16 to 20 of the state give 0..31, so n lies in -16..15; for example, 0 gives -16 and
      // 31 gives 15.
      const int n = static_cast<int>((noise >> 16) & 31) - 16;
      const auto channel = [n](int v) {
        return static_cast<std::uint8_t>(std::clamp(v + n, 0, 255));
      };
      // Red rises across x and green down y, each reaching 255 at the last column or row (width
      // 75, x 74: 74*255/74 = 255). The std::max keeps a one-pixel side from dividing by zero.
      // Blue alternates 200 and 40 in 8x8 cells.
      image.SetPixel(x, y,
                     Color32(channel(x * 255 / std::max(1, width - 1)),
                             channel(y * 255 / std::max(1, height - 1)),
                             channel(((x / 8 + y / 8) % 2) ? 200 : 40)));
    }
  }
  return image;
}

void WriteComponentJpeg(const std::string& path, int width, int height, int components,
                        TRawSpace space, const std::vector<std::uint8_t>& bytes) {
  FILE* file = std::fopen(path.c_str(), "wb");
  if (!file) throw std::runtime_error("cannot write " + path);
  jpeg_compress_struct info{};
  jpeg_error_mgr errors{};
  info.err = jpeg_std_error(&errors);  // fixtures are valid: libjpeg's default exit suffices
  jpeg_create_compress(&info);
  jpeg_stdio_dest(&info, file);
  info.image_width = static_cast<JDIMENSION>(width);
  info.image_height = static_cast<JDIMENSION>(height);
  info.input_components = components;
  // jpeg_set_defaults picks the stored colour space from in_color_space, so CMYK input gets CMYK
  // storage with Adobe's marker. JCS_UNKNOWN gets no transform at all.
  info.in_color_space = space == TRawSpace::Unknown ? JCS_UNKNOWN : JCS_CMYK;
  jpeg_set_defaults(&info);
  // This must come after jpeg_set_defaults, which would otherwise reset the colour space back to
  // CMYK.
  if (space == TRawSpace::AdobeYcck) jpeg_set_colorspace(&info, JCS_YCCK);
  // Sampling 1x1 for every component keeps each component at full resolution, so flat blocks are
  // not averaged with their neighbours.
  for (int c = 0; c < info.num_components; ++c) {
    info.comp_info[c].h_samp_factor = 1;
    info.comp_info[c].v_samp_factor = 1;
  }
  jpeg_set_quality(&info, 100, TRUE);
  jpeg_start_compress(&info, TRUE);
  std::vector<std::uint8_t> row;
  while (info.next_scanline < info.image_height) {
    // bytes must hold at least height * stride values; each row is copied out because libjpeg
    // takes a non-const row pointer.
    const std::size_t stride = static_cast<std::size_t>(width) * components;
    row.assign(bytes.begin() + info.next_scanline * stride,
               bytes.begin() + (info.next_scanline + 1) * stride);
    JSAMPROW rows[1] = {row.data()};
    jpeg_write_scanlines(&info, rows, 1);
  }
  jpeg_finish_compress(&info);
  jpeg_destroy_compress(&info);
  std::fclose(file);
}

TJpegBytes EncodeCodedJpeg(const TBitmap32& picture, bool progressive, bool arithmetic) {
  jpeg_compress_struct info{};
  jpeg_error_mgr errors{};
  info.err = jpeg_std_error(&errors);
  jpeg_create_compress(&info);
  unsigned char* buffer = nullptr;
  unsigned long size = 0;
  // libjpeg allocates the buffer and grows it as needed; it is copied into out and then released
  // with std::free.
  jpeg_mem_dest(&info, &buffer, &size);
  info.image_width = static_cast<JDIMENSION>(picture.Width());
  info.image_height = static_cast<JDIMENSION>(picture.Height());
  info.input_components = 3;
  info.in_color_space = JCS_RGB;
  jpeg_set_defaults(&info);
  jpeg_set_quality(&info, 90, TRUE);
  if (progressive) jpeg_simple_progression(&info);
  // This is set after jpeg_set_defaults, which resets arith_code.
  info.arith_code = arithmetic ? TRUE : FALSE;
  jpeg_start_compress(&info, TRUE);
  std::vector<std::uint8_t> row(static_cast<std::size_t>(picture.Width()) * 3);
  while (info.next_scanline < info.image_height) {
    // next_scanline counts the rows written so far, so it is also the index of the next row to
    // send.
    const int y = static_cast<int>(info.next_scanline);
    for (int x = 0; x < picture.Width(); ++x) {
      const TColor32 c = picture.Pixel(x, y);
      row[x * 3u] = RedOf(c);
      row[x * 3u + 1] = GreenOf(c);
      row[x * 3u + 2] = BlueOf(c);
    }
    JSAMPROW rows[1] = {row.data()};
    jpeg_write_scanlines(&info, rows, 1);
  }
  jpeg_finish_compress(&info);
  jpeg_destroy_compress(&info);
  TJpegBytes out(buffer, buffer + size);
  std::free(buffer);
  return out;
}

// A flat grey picture keeps each AC scan to a few bytes.
TJpegBytes ScanRepeatingJpeg(int width, int height, int scans) {
  const TJpegBytes file =
      EncodeCodedJpeg(TBitmap32(width, height, Color32(128, 128, 128)), true, false);
  // Where each scan header (FF DA) starts; entropy-coded data never holds FF DA.
  std::vector<std::size_t> starts;
  for (std::size_t i = 0; i + 1 < file.size(); ++i)
    if (file[i] == 0xFF && file[i + 1] == 0xDA) starts.push_back(i);
  // Fewer than three scan headers means the file is not progressive, so there is no second scan to
  // copy.
  if (starts.size() < 3) throw std::runtime_error("expected a progressive scan script");
  // The second scan with whatever tables precede the third: a piece that reads as one scan.
  const TJpegBytes scan(file.begin() + static_cast<std::ptrdiff_t>(starts[1]),
                        file.begin() + static_cast<std::ptrdiff_t>(starts[2]));
  // This keeps the headers plus scans one and two; each copy adds one scan. For scans = 400, the
  // loop appends 398 copies, for 400 in all. Any scans value of 2 or less leaves exactly two
  // scans.
  TJpegBytes out(file.begin(), file.begin() + static_cast<std::ptrdiff_t>(starts[2]));
  for (int i = 2; i < scans; ++i) out.insert(out.end(), scan.begin(), scan.end());
  // The end-of-image marker FF D9 closes the file after the last copy.
  out.push_back(0xFF);
  out.push_back(0xD9);
  return out;
}

TBitmap32 DecodeWithDjpeg(const std::string& file) {
  // The subshell discards djpeg's warnings on stderr, so Output holds only the PNM stream.
  const CommandResult result = RunCommand("(djpeg -pnm " + ShellQuote(file) + " 2>/dev/null)");
  std::istringstream in(result.Output);
  std::string magic;
  int width = 0, height = 0, maxValue = 0;
  in >> magic >> width >> height >> maxValue;
  // This skips the single whitespace byte after the maximum value, where the binary pixel data
  // begins.
  in.get();
  // P6 is RGB with three bytes per pixel and P5 is grey with one; any other magic leaves 0, which
  // the next check refuses.
  const int channels = magic == "P6" ? 3 : magic == "P5" ? 1 : 0;
  // djpeg exits with 2 after a warning; its picture is still complete then.
  if ((result.ExitCode != 0 && result.ExitCode != 2) || channels == 0 || maxValue != 255)
    throw std::runtime_error("djpeg failed: " + file);
  const std::size_t start = static_cast<std::size_t>(in.tellg());
  // The pixel data must fill the rest exactly; for example, a 100 x 68 P6 image needs 20400 bytes
  // after the header.
  if (result.Output.size() - start != static_cast<std::size_t>(width) * height * channels)
    throw std::runtime_error("djpeg output truncated: " + file);
  TBitmap32 image(width, height);
  const auto* p = reinterpret_cast<const unsigned char*>(result.Output.data()) + start;
  for (std::size_t i = 0; i < image.PixelCount(); ++i, p += channels)
    image.Bits()[i] = channels == 3 ? Color32(p[0], p[1], p[2]) : Color32(p[0], p[0], p[0]);
  return image;
}

int MaxChannelDifference(const TBitmap32& a, const TBitmap32& b) {
  if (a.Width() != b.Width() || a.Height() != b.Height())
    throw std::runtime_error("images differ in size");
  int worst = 0;
  for (std::size_t i = 0; i < a.PixelCount(); ++i)
    for (int shift = 0; shift < 32; shift += 8) {
      const int d = static_cast<int>((a.Bits()[i] >> shift) & 255) -
                    static_cast<int>((b.Bits()[i] >> shift) & 255);
      worst = std::max(worst, std::abs(d));
    }
  return worst;
}

// Each entry's Content is at + 4, just past the marker and its two length bytes. The segment
// length counts those two bytes, so the next marker sits at at + 2 + length. For example, APP0 at
// 2 with length 16 has its content at 6, and the next marker is at 20.
std::vector<TMarker> MarkersBeforeScan(const TJpegBytes& jpeg) {
  std::vector<TMarker> markers;
  std::size_t at = 2;  // after FF D8
  // The walk stops at the first non-FF byte or when fewer than four bytes remain. The SOS entry
  // itself is kept before the break.
  while (at + 4 <= jpeg.size() && jpeg[at] == 0xFF) {
    const std::uint8_t code = jpeg[at + 1];
    const std::size_t length = (jpeg[at + 2] << 8) | jpeg[at + 3];
    markers.push_back({code, at + 4});
    if (code == 0xDA) break;
    at += 2 + length;
  }
  return markers;
}

TJpegBytes ToBytes(const std::string& text) { return TJpegBytes(text.begin(), text.end()); }

}  // namespace quillfen::test
