/*
 * Builds picture files in memory whose headers announce sizes far beyond the data they carry. The
 * PNG and TIFF builders wrap deflated zero rows, the BMP holds only its end-of-bitmap code, and
 * one JPEG is a small real encode with its frame header rewritten. The last builder wraps a given
 * JPEG as an old-style JPEG-in-TIFF. Shared byte writers and a deflate helper in the anonymous
 * namespace produce the pieces, and each public function assembles one format's header around them
 * and returns the whole file as a string.
 */
#include "support/hostile_pictures.h"

#include <zlib.h>

#include <algorithm>
#include <stdexcept>
#include <vector>

#include "codec/jpeg_codec.h"

namespace quillfen::test {
namespace {

// Most significant byte first, as PNG chunk lengths and checksums need; e.g. 0x0102 gives 00 00 01
// 02.
void Put32BE(std::string& out, std::uint32_t v) {
  for (int shift = 24; shift >= 0; shift -= 8) out += static_cast<char>((v >> shift) & 0xFF);
}
// Least significant byte first, matching the "II" byte order of the TIFF builders and the BMP
// fields.
void Put32LE(std::string& out, std::uint32_t v) {
  for (int shift = 0; shift < 32; shift += 8) out += static_cast<char>((v >> shift) & 0xFF);
}
void Put16LE(std::string& out, std::uint16_t v) {
  out += static_cast<char>(v & 0xFF);
  out += static_cast<char>(v >> 8);
}

// Rows of `rowBytes` zero bytes, each led by `lead` lead bytes of 0 (PNG's filter byte), as
// one zlib stream; at most 64 MB of them.
std::string DeflatedZeroRows(std::uint64_t rowBytes, std::uint32_t rows, int lead) {
  const std::uint64_t cap = std::uint64_t{64} << 20;
  // Widened to 64 bits before multiplying so large widths times rows cannot wrap; e.g. 15000 x
  // 15000 at 1 bit with one lead byte gives (1875 + 1) * 15000 = 28,140,000 bytes, under the cap.
  std::uint64_t total = (rowBytes + static_cast<std::uint64_t>(lead)) * rows;
  if (total > cap) total = cap;
  z_stream z{};
  if (deflateInit(&z, 9) != Z_OK) throw std::runtime_error("deflateInit");
  // One 1 MB block of zeros is fed again and again, so memory stays near 1 MB plus the 64 KB
  // output buffer whatever the total.
  const std::vector<unsigned char> zeros(1 << 20, 0);
  std::string out;
  std::vector<unsigned char> buffer(1 << 16);
  // When total is 0 the first chunk is empty and already equals total, so the stream is finished
  // at once as a valid empty stream.
  for (std::uint64_t done = 0;;) {
    const std::uint64_t chunk = std::min<std::uint64_t>(zeros.size(), total - done);
    z.next_in = const_cast<unsigned char*>(zeros.data());
    z.avail_in = static_cast<uInt>(chunk);
    done += chunk;
    // Only the chunk that brings done up to total is sent with Z_FINISH; earlier ones let deflate
    // keep buffering.
    const int flush = done == total ? Z_FINISH : Z_NO_FLUSH;
    int rc = Z_OK;
    do {
      z.next_out = buffer.data();
      z.avail_out = static_cast<uInt>(buffer.size());
      rc = deflate(&z, flush);
      out.append(reinterpret_cast<char*>(buffer.data()), buffer.size() - z.avail_out);
    } while (z.avail_out == 0 || (flush == Z_FINISH && rc != Z_STREAM_END));
    if (flush == Z_FINISH) break;
  }
  deflateEnd(&z);
  return out;
}

void PngChunk(std::string& out, const char* type, const std::string& data) {
  Put32BE(out, static_cast<std::uint32_t>(data.size()));
  // The CRC covers the four type bytes and the data but not the length, so type must point at
  // exactly four characters.
  const std::string body = std::string(type, 4) + data;
  out += body;
  Put32BE(out, static_cast<std::uint32_t>(
                   crc32(0, reinterpret_cast<const Bytef*>(body.data()), body.size())));
}

}  // namespace

std::string HugePng(std::uint32_t width, std::uint32_t height, std::uint32_t rowsStored) {
  std::string png = "\x89PNG\r\n\x1a\n";
  std::string header;
  Put32BE(header, width);
  Put32BE(header, height);
  header += std::string("\x01\x00\x00\x00\x00", 5);  // 1-bit grey, no interlace
  PngChunk(png, "IHDR", header);
  PngChunk(png, "IDAT",
           DeflatedZeroRows((std::uint64_t{width} + 7) / 8, std::min(height, rowsStored), 1));
  PngChunk(png, "IEND", "");
  return png;
}

std::string HugeTiff(std::uint32_t width, std::uint32_t height, std::uint32_t rowsStored) {
  const std::string data =
      DeflatedZeroRows((std::uint64_t{width} + 7) / 8, std::min(height, rowsStored), 0);
  struct TEntry {
    std::uint16_t Tag, Type;
    std::uint32_t Value;
  };
  // The strip sits right after the directory: 8-byte header, 2-byte entry count, nine 12-byte
  // entries and a 4-byte next-directory offset make 122. The 9 must match the entries below.
  const std::uint32_t dataOffset = 8 + 2 + 9 * 12 + 4;
  // Entries are in ascending tag order; type 3 values are 16-bit and type 4 values 32-bit.
  const TEntry entries[] = {
      {256, 4, width},      {257, 4, height},
      {258, 3, 1},          {259, 3, 8},  // Adobe deflate
      {262, 3, 1},                        // black is zero
      {273, 4, dataOffset}, {277, 3, 1},
      {278, 4, height},     {279, 4, static_cast<std::uint32_t>(data.size())},
  };
  // Little-endian byte order mark followed by the magic 42 ('*' and a zero byte), then the
  // directory at offset 8.
  std::string tiff = "II*";
  tiff += '\0';
  Put32LE(tiff, 8);
  Put16LE(tiff, 9);
  for (const TEntry& e : entries) {
    Put16LE(tiff, e.Tag);
    Put16LE(tiff, e.Type);
    Put32LE(tiff, 1);
    // A 16-bit value fills the first two bytes of the four-byte value field, and the rest is zero.
    if (e.Type == 3) {
      Put16LE(tiff, static_cast<std::uint16_t>(e.Value));
      Put16LE(tiff, 0);
    } else {
      Put32LE(tiff, e.Value);
    }
  }
  // Zero as the next directory offset: the file holds one image.
  Put32LE(tiff, 0);
  return tiff + data;
}

std::string HugeRle8Bmp(std::int32_t width, std::int32_t height) {
  const std::string rle("\x00\x01", 2);  // end of bitmap
  // 14-byte file header, 40-byte info header and 256 four-byte palette entries put the pixel data
  // at 1078.
  const std::uint32_t offset = 14 + 40 + 256 * 4;
  std::string bmp = "BM";
  Put32LE(bmp, offset + static_cast<std::uint32_t>(rle.size()));
  Put32LE(bmp, 0);
  Put32LE(bmp, offset);
  Put32LE(bmp, 40);
  Put32LE(bmp, static_cast<std::uint32_t>(width));
  Put32LE(bmp, static_cast<std::uint32_t>(height));
  Put16LE(bmp, 1);
  Put16LE(bmp, 8);
  Put32LE(bmp, 1);  // RLE8
  Put32LE(bmp, static_cast<std::uint32_t>(rle.size()));
  Put32LE(bmp, 2835);
  Put32LE(bmp, 2835);
  Put32LE(bmp, 256);
  Put32LE(bmp, 0);
  // i * 0x010101 repeats i in each of the three low bytes, a grey ramp; e.g. i = 0x80 gives
  // 0x808080.
  for (int i = 0; i < 256; ++i) Put32LE(bmp, static_cast<std::uint32_t>(i * 0x010101));
  // The two data bytes end the bitmap at once, so whatever the header's size, no pixel is ever
  // written by the data.
  return bmp + rle;
}

std::string TruncatedJpeg(std::uint16_t width, std::uint16_t height) {
  // A real 16 x 16 encode through the library codec keeps every marker valid; only the announced
  // size is changed below.
  const TJpegBytes small =
      EncodeJpeg(TBitmap32(16, 16, Color32(90, 90, 90)), 90, TJpegCodec::Library);
  std::string jpeg(small.begin(), small.end());
  const std::size_t sof = jpeg.find("\xFF\xC0");
  if (sof == std::string::npos) throw std::runtime_error("no baseline frame header");
  // After the two marker bytes come a two-byte length and a one-byte precision, so height sits at
  // +5 and +6 and width at +7 and +8, both big-endian.
  jpeg[sof + 5] = static_cast<char>(height >> 8);
  jpeg[sof + 6] = static_cast<char>(height & 0xFF);
  jpeg[sof + 7] = static_cast<char>(width >> 8);
  jpeg[sof + 8] = static_cast<char>(width & 0xFF);
  jpeg.resize(jpeg.size() - 2);  // without its end marker, padded, then ended
  // E.g. 700 bytes left after the cut get 1998 zeros, so with the end marker the file is exactly
  // 2700 bytes. A longer encode is not padded.
  if (jpeg.size() < 2700 - 2) jpeg.append(2700 - 2 - jpeg.size(), '\0');
  return jpeg + "\xFF\xD9";
}

std::string OldJpegTiff(const std::string& jpeg, std::uint16_t width, std::uint16_t height) {
  struct TEntry {
    std::uint16_t Tag, Type;
    std::uint32_t Count, Value;
  };
  constexpr std::uint32_t kEntries = 13;
  // 8 + 2 + 13 * 12 + 4 = 170 for the directory. The three 16-bit sample sizes follow it, which
  // puts the JPEG at 176.
  const std::uint32_t bitsOffset = 8 + 2 + kEntries * 12 + 4;
  const std::uint32_t jpegOffset = bitsOffset + 6;
  const auto length = static_cast<std::uint32_t>(jpeg.size());
  // The strip and the JPEG interchange fields both point at the whole JPEG with the same length,
  // as an old-style reader may use either.
  const TEntry entries[kEntries] = {
      {256, 3, 1, width},      {257, 3, 1, height},
      {258, 3, 3, bitsOffset}, {259, 3, 1, 6},  // old-style JPEG
      {262, 3, 1, 6},                           // YCbCr
      {273, 4, 1, jpegOffset}, {277, 3, 1, 3},
      {278, 3, 1, height},     {279, 4, 1, length},
      {284, 3, 1, 1},          {513, 4, 1, jpegOffset},
      {514, 4, 1, length},     {530, 3, 2, 2 | (2u << 16)},  // 2x2 chroma subsampling
  };
  std::string tiff = "II*";
  tiff += '\0';
  Put32LE(tiff, 8);
  Put16LE(tiff, kEntries);
  // Every value is written as 32 bits whatever its type, relying on the little-endian layout noted
  // below; the 530 entry packs its two 16-bit values into one word.
  for (const TEntry& e : entries) {
    Put16LE(tiff, e.Tag);
    Put16LE(tiff, e.Type);
    Put32LE(tiff, e.Count);
    Put32LE(tiff, e.Value);  // a short's value sits in the first two bytes, little-endian
  }
  Put32LE(tiff, 0);
  // The three sample sizes of 8 that the count-3 entry for tag 258 points at through bitsOffset.
  for (int i = 0; i < 3; ++i) Put16LE(tiff, 8);
  return tiff + jpeg;
}

}  // namespace quillfen::test
