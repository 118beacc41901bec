// ReadMetadata: the scan of a JPEG file's head segments and the read of a TIFF file's first
// directory into the metadata container.
#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <memory>

#include "base/ascii_text.h"
#include "codec/exif_data.h"
#include "codec/exif_iptc.h"
#include "codec/exif_walk.h"

namespace quillfen {
namespace {

constexpr std::int32_t kApp0 = 0xE0, kApp1 = 0xE1, kApp13 = 0xED, kComment = 0xFE;
constexpr std::int32_t kEndOfImage = 0xD9, kStartOfScan = 0xDA;
// The EXIF block's TIFF header starts at position 9 of the segment bytes.
constexpr std::int64_t kExifBase = 9;
// A TIFF file is read from offset 8, and at most this many bytes of it.
constexpr std::size_t kTiffBlockLimit = 256000;
constexpr std::int64_t kTiffBase = -7;
// Only the first few segments may hold the EXIF block.
constexpr int kExifSegmentLimit = 5;

// A source of bytes read in order: a file or a block of memory.
class TByteInput {
 public:
  virtual ~TByteInput() = default;
  /// Reads up to `count` bytes and returns how many were read (fewer only at the end).
  virtual std::size_t Read(std::uint8_t* target, std::size_t count) = 0;
  bool ReadByte(std::uint8_t& value) { return Read(&value, 1) == 1; }
};

class TFileInput : public TByteInput {
 public:
  explicit TFileInput(std::FILE* file) : FFile(file) {}
  std::size_t Read(std::uint8_t* target, std::size_t count) override {
    return std::fread(target, 1, count, FFile.get());
  }

 private:
  struct TClose {
    void operator()(std::FILE* f) const { std::fclose(f); }
  };
  std::unique_ptr<std::FILE, TClose> FFile;
};

class TMemoryInput : public TByteInput {
 public:
  explicit TMemoryInput(std::span<const std::uint8_t> data) : FData(data) {}
  std::size_t Read(std::uint8_t* target, std::size_t count) override {
    const std::size_t n = std::min(count, FData.size() - FPos);
    if (n > 0) std::memcpy(target, FData.data() + FPos, n);
    FPos += n;
    return n;
  }

 private:
  std::span<const std::uint8_t> FData;
  std::size_t FPos = 0;
};

enum class TFileKind { Jpeg, Tiff, Other };

TFileKind KindOf(const std::string& fileName) {
  const std::string ext = LowerAscii(std::string(FileExtension(fileName)));
  if (ext == ".jpg" || ext == ".jpeg" || ext == ".jpe") return TFileKind::Jpeg;
  if (ext == ".tif" || ext == ".tiff" || ext == ".nef") return TFileKind::Tiff;
  return TFileKind::Other;
}

}  // namespace

// Fills a TimgData from one input. Friend of TimgData.
class TMetadataReader {
 public:
  explicit TMetadataReader(TimgData& container) : FData(container) {}

  bool Read(TByteInput& input, TFileKind kind) {
    FData.StatusText = "Not an EXIF file";
    bool ok = false;
    try {
      ok = kind == TFileKind::Jpeg ? ScanJpeg(input) : ReadTiff(input);
    } catch (...) {
      ok = false;  // a damaged file, or memory exhausted: no metadata, never an exception
    }
    FData.FromTiff = false;
    if (ok) FData.StatusText = "<none>";
    return ok;
  }

 private:
  bool ScanJpeg(TByteInput& input);
  bool ReadSegment(TByteInput& input, std::int32_t code);
  void DecodeExifBlock();
  bool ReadTiff(TByteInput& input);

  TimgData& FData;
};

bool TMetadataReader::ScanJpeg(TByteInput& input) {
  FData.FromTiff = false;
  std::uint8_t soi[2];
  if (input.Read(soi, 2) != 2 || soi[0] != 0xFF || soi[1] != 0xD8) return false;
  auto& segments = FData.FSegments;
  const auto anyKept = [this] {
    return FData.FExifIndex != TimgData::kNone || FData.FCommentIndex != TimgData::kNone ||
           FData.FIptcIndex != TimgData::kNone;
  };
  while (static_cast<int>(segments.size()) < TimgData::kMaxSegments) {
    std::uint8_t code = 0xFF;
    while (code == 0xFF)
      if (!input.ReadByte(code)) return anyKept();  // end of file: keep what was found
    if (!ReadSegment(input, code)) return false;
    const int n = static_cast<int>(segments.size());  // 1-based number of this segment
    if (n == kExifSegmentLimit && !anyKept()) break;
    const int index = n - 1;
    switch (code) {
      case kEndOfImage:
      case kStartOfScan:
        return anyKept();
      case kApp0:
        FData.FHeaderIndex = index;
        break;
      case kApp1:
        if (n <= kExifSegmentLimit && FData.FExifIndex == TimgData::kNone) {
          FData.FExifIndex = index;
          FData.ExifInfo.emplace();
          FData.ExifInfo->BuildMode = FData.BuildMode;
          FData.BlockBytes = segments[index].SegmentBytes;
          DecodeExifBlock();
        } else {
          segments.pop_back();  // a later APP1 (XMP and the like) is not kept
        }
        break;
      case kApp13:
        if (FData.FIptcIndex == TimgData::kNone) {
          FData.FIptcIndex = index;
          FData.IptcInfo = DecodeIptc(segments[index]);
        }
        break;
      case kComment:
        FData.FCommentIndex = index;
        break;
      default:
        break;
    }
  }
  return anyKept();
}

// Appends the segment whose marker code was just read. False when its length is below 2 or
// reaches beyond the end of the input.
bool TMetadataReader::ReadSegment(TByteInput& input, std::int32_t code) {
  std::uint8_t lengthBytes[2];
  if (input.Read(lengthBytes, 2) != 2) return false;
  const std::int32_t length = lengthBytes[0] * 256 + lengthBytes[1];
  if (length < 2) return false;
  tSection section;
  section.MarkerCode = code;
  section.SegmentLength = length;
  section.SegmentBytes.resize(static_cast<std::size_t>(length));
  section.SegmentBytes[0] = lengthBytes[0];
  section.SegmentBytes[1] = lengthBytes[1];
  const std::size_t payload = static_cast<std::size_t>(length - 2);
  if (input.Read(section.SegmentBytes.data() + 2, payload) != payload) return false;
  FData.FSegments.push_back(std::move(section));
  return true;
}

// Decodes the kept APP1 segment held in FData.BlockBytes. A damaged first directory throws
// (the caller ends the read with false); a wrong header only sets StatusText.
void TMetadataReader::DecodeExifBlock() {
  const TByteString& block = FData.BlockBytes;
  static constexpr std::uint8_t kExifId[] = {'E', 'x', 'i', 'f', 0};
  if (block.size() < 7 || !std::equal(std::begin(kExifId), std::end(kExifId), block.begin() + 2)) {
    FData.StatusText = "Incorrect Exif header";
    return;
  }
  if (block.size() >= 10 && block[8] == 'I' && block[9] == 'I') {
    FData.BigEndian = false;
  } else if (block.size() >= 10 && block[8] == 'M' && block[9] == 'M') {
    FData.BigEndian = true;
  } else {
    FData.StatusText = "Invalid Exif alignment marker";
    return;
  }
  TImageInfo& info = *FData.ExifInfo;
  info.BlockBytes = block;
  info.BigEndian = FData.BigEndian;
  const std::uint32_t offset = info.ReadLong32(13);
  const std::int64_t start = offset == 0 ? 17 : std::int64_t{offset} + kExifBase;
  const std::int64_t blockLength = FData.FSegments[FData.FExifIndex].SegmentLength - 6;
  WalkDirectories(info, start, kExifBase, blockLength, FData.StatusText);
}

// A TIFF file's directories stand in for the EXIF block: the bytes from file offset 8 (at
// most kTiffBlockLimit of them) are held as the EXIF segment, position 1 being offset 8.
bool TMetadataReader::ReadTiff(TByteInput& input) {
  FData.FromTiff = true;
  std::uint8_t header[8];
  if (input.Read(header, 2) != 2) return false;
  const bool intel = header[0] == 'I' && header[1] == 'I';
  const bool motorola = header[0] == 'M' && header[1] == 'M';
  if (!intel && !motorola) return false;
  const std::size_t headerRest = input.Read(header + 2, 6);

  tSection section;
  section.SegmentBytes.resize(kTiffBlockLimit);
  section.SegmentBytes.resize(input.Read(section.SegmentBytes.data(), kTiffBlockLimit));
  section.SegmentLength = static_cast<std::int32_t>(section.SegmentBytes.size());
  FData.FSegments.push_back(std::move(section));
  FData.FExifIndex = 0;
  FData.BigEndian = motorola;
  FData.BlockBytes = FData.FSegments[0].SegmentBytes;
  TImageInfo& info = FData.ExifInfo.emplace();
  info.BuildMode = FData.BuildMode;
  info.BlockBytes = FData.BlockBytes;
  info.BigEndian = motorola;

  // The first directory is walked where the header puts it, when it lies in the bytes read;
  // a BigTIFF header (43) or a directory further into the file is not walked.
  if (headerRest < 6) return true;
  const std::span<const std::uint8_t> rest(header + 2, 6);
  const std::uint32_t magic = CombineBytes(rest.subspan(0, 2), motorola);
  const std::int64_t start = std::int64_t{CombineBytes(rest.subspan(2, 4), motorola)} + kTiffBase;
  if (magic != 42 || start < 1 || start > static_cast<std::int64_t>(info.BlockBytes.size()))
    return true;
  WalkDirectories(info, start, kTiffBase, static_cast<std::int64_t>(kTiffBlockLimit),
                  FData.StatusText);
  return true;
}

bool TimgData::ReadMetadata(const std::string& FileName) {
  try {
    Reset();
    StatusText = "Not an EXIF file";
    std::error_code ec;
    if (!std::filesystem::is_regular_file(FileName, ec)) return false;
    SourceName = FileName;
    SourceDate = std::filesystem::last_write_time(FileName, ec);
    SourceSize = static_cast<std::int64_t>(std::filesystem::file_size(FileName, ec));
    if (ec) SourceSize = 0;
    const TFileKind kind = KindOf(FileName);
    if (kind == TFileKind::Other) return false;
    std::FILE* file = std::fopen(FileName.c_str(), "rb");
    if (!file) {
      StatusText = "Illegal Exif construction";
      return false;
    }
    TFileInput input(file);
    return TMetadataReader(*this).Read(input, kind);
  } catch (...) {
    return false;
  }
}

bool TimgData::ReadMetadataFromBytes(std::span<const std::uint8_t> Data,
                                     const std::string& FileName) {
  try {
    Reset();
    StatusText = "Not an EXIF file";
    SourceName = FileName;
    SourceSize = static_cast<std::int64_t>(Data.size());
    const TFileKind kind = KindOf(FileName);
    if (kind == TFileKind::Other) return false;
    TMemoryInput input(Data);
    return TMetadataReader(*this).Read(input, kind);
  } catch (...) {
    return false;
  }
}

bool TimgData::ReadExifBlock(std::span<const std::uint8_t> Tiff, const std::string& FileName) {
  // FF D8, then FF E1 with its length, "Exif\0\0" and the block; the scan ends at the
  // end of the bytes and keeps what it found.
  static constexpr std::uint8_t kExifHeader[] = {'E', 'x', 'i', 'f', 0, 0};
  const std::size_t length = 2 + sizeof(kExifHeader) + Tiff.size();
  try {
    if (Tiff.empty() || length > 0xFFFF) {
      Reset();
      StatusText = "Not an EXIF file";
      return false;
    }
    TByteString jpeg = {0xFF,
                        0xD8,
                        0xFF,
                        0xE1,
                        static_cast<std::uint8_t>(length >> 8),
                        static_cast<std::uint8_t>(length & 0xFF)};
    jpeg.insert(jpeg.end(), std::begin(kExifHeader), std::end(kExifHeader));
    jpeg.insert(jpeg.end(), Tiff.begin(), Tiff.end());
    const auto date = SourceDate;
    const auto size = SourceSize;
    Reset();
    StatusText = "Not an EXIF file";
    SourceName = FileName;
    SourceDate = date;
    SourceSize = size;
    TMemoryInput input(jpeg);
    return TMetadataReader(*this).Read(input, TFileKind::Jpeg) && ExifInfo.has_value();
  } catch (...) {
    return false;
  }
}

}  // namespace quillfen
