#include "codec/exif_save.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "codec/exif_writer.h"

namespace quillfen {
namespace {

// Closes a descriptor and, unless released, removes the temporary file behind it.
class TTemporaryFile {
 public:
  explicit TTemporaryFile(std::string pathTemplate) : FPath(std::move(pathTemplate)) {
    FHandle = mkstemp(FPath.data());
  }
  ~TTemporaryFile() {
    if (FHandle >= 0) close(FHandle);
    if (!FKept && FHandle >= 0) unlink(FPath.c_str());
  }
  TTemporaryFile(const TTemporaryFile&) = delete;
  TTemporaryFile& operator=(const TTemporaryFile&) = delete;

  bool Valid() const { return FHandle >= 0; }
  const std::string& Path() const { return FPath; }
  bool Write(const std::uint8_t* data, std::size_t size) {
    while (size > 0) {
      const ssize_t n = write(FHandle, data, size);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) return false;
      data += n;
      size -= static_cast<std::size_t>(n);
    }
    return true;
  }
  bool Close() {
    const int rc = close(FHandle);
    FHandle = -1;
    return rc == 0;
  }
  void Keep() { FKept = true; }

 private:
  std::string FPath;
  int FHandle = -1;
  bool FKept = false;
};

[[noreturn]] void WriteFailed(const std::string& fileName, int error) {
  throw Error("Cannot write the file " + fileName + ": " + std::strerror(error));
}

}  // namespace

void WriteFileReplacing(const std::string& fileName, const TJpegBytes& bytes) {
  TTemporaryFile temp(fileName + ".XXXXXX");
  if (!temp.Valid()) WriteFailed(fileName, errno);
  if (!temp.Write(bytes.data(), bytes.size())) {
    const int error = errno;
    unlink(temp.Path().c_str());
    WriteFailed(fileName, error);
  }
  if (!temp.Close()) {
    const int error = errno;
    unlink(temp.Path().c_str());
    WriteFailed(fileName, error);
  }
  // mkstemp creates the file readable by its owner only; give it the usual permissions.
  std::error_code ec;
  std::filesystem::permissions(
      temp.Path(),
      std::filesystem::perms::owner_read | std::filesystem::perms::owner_write |
          std::filesystem::perms::group_read | std::filesystem::perms::others_read,
      ec);
  if (std::rename(temp.Path().c_str(), fileName.c_str()) != 0) {
    const int error = errno;
    unlink(temp.Path().c_str());
    WriteFailed(fileName, error);
  }
  temp.Keep();
}

void SaveBitmapWithMetadata(TimgData& Container, const TBitmap32& Bitmap, std::uint8_t Quality,
                            bool AdjustSize, const std::string& FileName) {
  TJpegBytes encoded;
  SaveJpegStream(Bitmap, encoded, Quality);
  if (AdjustSize) UpdatePixelSize(Container, Bitmap.Height(), Bitmap.Width());
  WriteFileReplacing(FileName, SpliceMetadata(Container, encoded));
}

void SaveJpegImageWithMetadata(TimgData& Container, TJPEGImage& Image, const std::string& FileName,
                               bool AdjustSize) {
  TJpegBytes encoded;
  Image.WriteToStream(encoded);
  if (AdjustSize) UpdatePixelSize(Container, Image.Height(), Image.Width());
  WriteFileReplacing(FileName, SpliceMetadata(Container, encoded));
}

}  // namespace quillfen
