/*
 * Builds the output JPEG in memory from the container's kept segments and the encoder's stream.
 * WriteKeptSegments writes FF D8 and the kept segments. PictureDataStart finds where the encoder's
 * own head segments end, and SpliceMetadata joins the two parts. KeptSegmentsSize makes the same
 * choices as WriteKeptSegments, so the reserve and SplicedSize match the real output.
 * UpdatePixelSize patches the EXIF segment in place and must run before splicing.
 */
#include "codec/exif_writer.h"

namespace quillfen {
namespace {

constexpr std::uint8_t kMarkerPrefix = 0xFF;
// After an optional APP0, these are skipped only in this order; a head segment out of this order
// stays in the picture data.
constexpr std::uint8_t kHeadSkipOrder[] = {0xE1, 0xED, 0xFE};

// A segment that can stand in a JPEG file: read from one (marker code set) and with its
// length bytes matching its size.
bool IsJpegSegment(const tSection* s) {
  // Marker codes 1..0xFE only. The big-endian length must count the whole SegmentBytes, its own
  // two bytes included: 00 10 for 16 bytes.
  if (!s || s->MarkerCode <= 0 || s->MarkerCode >= 0xFF) return false;
  const TByteString& b = s->SegmentBytes;
  return b.size() >= 2 && b.size() <= 0xFFFF && std::size_t{b[0]} * 256 + b[1] == b.size();
}

// Returns the two marker bytes plus the segment's bytes.
std::size_t AppendSegment(const tSection& s, TJpegBytes& stream) {
  stream.push_back(kMarkerPrefix);
  stream.push_back(static_cast<std::uint8_t>(s.MarkerCode));
  stream.insert(stream.end(), s.SegmentBytes.begin(), s.SegmentBytes.end());
  return 2 + s.SegmentBytes.size();
}

std::size_t SegmentSize(const tSection* s) {
  return IsJpegSegment(s) ? 2 + s->SegmentBytes.size() : 0;
}

// Must pick the same first segment as WriteKeptSegments; the leading 2 is FF D8.
std::size_t KeptSegmentsSize(const TimgData& c) {
  std::size_t first = SegmentSize(c.ExifRef());
  if (first == 0) first = SegmentSize(c.HeaderRef());
  if (first == 0) first = kFixedJfifHeader.size();
  return 2 + first + SegmentSize(c.IptcRef()) + SegmentSize(c.CommentRef());
}

}  // namespace

std::int32_t WriteKeptSegments(const TimgData& Container, TJpegBytes& Stream) {
  Stream.push_back(0xFF);
  Stream.push_back(0xD8);
  std::size_t written = 0;
  if (IsJpegSegment(Container.ExifRef())) {
    written += AppendSegment(*Container.ExifRef(), Stream);
  } else if (IsJpegSegment(Container.HeaderRef())) {
    written += AppendSegment(*Container.HeaderRef(), Stream);
  } else {
    Stream.insert(Stream.end(), kFixedJfifHeader.begin(), kFixedJfifHeader.end());
    written += kFixedJfifHeader.size();
  }
  if (IsJpegSegment(Container.IptcRef())) written += AppendSegment(*Container.IptcRef(), Stream);
  if (IsJpegSegment(Container.CommentRef()))
    written += AppendSegment(*Container.CommentRef(), Stream);
  return static_cast<std::int32_t>(written);
}

void UpdatePixelSize(TimgData& Container, std::int32_t Height, std::int32_t Width) {
  if (!Container.ExifInfo || !Container.ExifRef()) return;
  const TImageInfo& info = *Container.ExifInfo;
  // Without a source size the value positions were never set, so nothing is written.
  if (info.PixelHeight <= 0 || info.PixelWidth <= 0) return;
  // Written also when the size equals the source's: an earlier render of the same container
  // may have written another size, and writing the source's value gives its bytes back.
  tSection& segment = *Container.ExifRef();
  const auto put = [&](std::int32_t value, std::int32_t pos, std::uint16_t type) {
    // SHORT (type 3) takes two bytes; LONG and SLONG take all four.
    if (type == 3)
      Container.PutWord16(segment, static_cast<std::uint16_t>(value), pos);
    else
      Container.PutLong32(segment, static_cast<std::uint32_t>(value), pos);
  };
  put(Height, info.HeightValuePos, info.HeightValueType);
  put(Width, info.WidthValuePos, info.WidthValueType);
}

std::size_t PictureDataStart(const TJpegBytes& EncoderOutput) {
  const TJpegBytes& m = EncoderOutput;
  if (m.size() < 4 || m[0] != 0xFF || m[1] != 0xD8)
    throw Error("The encoder's output is not a JPEG stream");
  const auto skipIfAt = [&m](std::size_t pos, std::uint8_t code) {
    // The expected marker is absent, so nothing is skipped. The length counts itself: FF E0 00 10
    // at offset 2 gives next = 2 + 2 + 16 = 20.
    if (pos + 4 > m.size() || m[pos] != kMarkerPrefix || m[pos + 1] != code) return pos;
    const std::size_t next = pos + 2 + std::size_t{m[pos + 2]} * 256 + m[pos + 3];
    if (next > m.size()) throw Error("The encoder's output ends inside a head segment");
    return next;
  };
  std::size_t pos = skipIfAt(2, 0xE0);
  for (std::uint8_t code : kHeadSkipOrder) pos = skipIfAt(pos, code);
  return pos;
}

TJpegBytes SpliceMetadata(const TimgData& Container, const TJpegBytes& EncoderOutput) {
  const std::size_t start = PictureDataStart(EncoderOutput);
  TJpegBytes out;
  // start never exceeds the output's size, because skipIfAt refuses a segment that runs past the
  // end.
  out.reserve(KeptSegmentsSize(Container) + EncoderOutput.size() - start);
  WriteKeptSegments(Container, out);
  out.insert(out.end(), EncoderOutput.begin() + static_cast<std::ptrdiff_t>(start),
             EncoderOutput.end());
  return out;
}

std::size_t SplicedSize(const TimgData& Container, const TJpegBytes& EncoderOutput) {
  return KeptSegmentsSize(Container) + EncoderOutput.size() - PictureDataStart(EncoderOutput);
}

}  // namespace quillfen
