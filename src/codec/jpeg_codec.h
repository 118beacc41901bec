// The JPEG codec adapter: the library codec (LoadJpegFile, SaveJpegFile, SaveJpegStream) and
// the internal codec object TJPEGImage, both over libjpeg-turbo's libjpeg API.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "image/bitmap32.h"
#include "image/error.h"

namespace quillfen {

/// A codec failure: the message is
/// "Error <stage> image:\r<file>\rError: <libjpeg's text>\rIJL Error number: <number>".
class EIJLError : public Error {
 public:
  EIJLError(const std::string& stage, const std::string& fileName, const std::string& text,
            int number);
  int Number() const { return FNumber; }
  const std::string& Stage() const { return FStage; }

 private:
  int FNumber;
  std::string FStage;
};

/// A JPEG file or stream in memory.
using TJpegBytes = std::vector<std::uint8_t>;

/// Decodes the JPEG file FileName (extension .jpg or .jpeg, any case) into Target at full
/// size. Greyscale spreads to red = green = blue; alpha is 255 except for four-component
/// files without an Adobe marker (Y, Cb, Cr, alpha, premultiplied). Target is replaced only
/// after a complete decode. Throws Error for a missing file or wrong extension and EIJLError
/// for a codec failure, a damaged file included.
void LoadJpegFile(TBitmap32& Target, const std::string& FileName);

/// Encodes Source at Quality (1..100) into the file FileName. Throws Error("No image to
/// save") for an empty Source before any file is created, EIJLError when encoding or
/// writing fails.
void SaveJpegFile(const TBitmap32& Source, const std::string& FileName, std::uint8_t Quality);

/// Replaces Stream's content with the complete JPEG (FF D8 .. FF D9) of Source at Quality.
/// The data must fit in width * height * 3 bytes; when it would not, throws EIJLError with
/// the stage "Saving to stream" and never writes past that limit.
void SaveJpegStream(const TBitmap32& Source, TJpegBytes& Stream, std::uint8_t Quality);

/// Which settings an encode uses: the library codec's (baseline, 4:2:0, optimised Huffman
/// tables) or the internal codec's (libjpeg's defaults, baseline, JFIF header).
enum class TJpegCodec { Library, Internal };

/// Encodes Source at Quality (1..100) into memory with the given codec's settings. No size
/// cap. Throws Error("No image to save") for an empty Source, EIJLError on codec failure.
TJpegBytes EncodeJpeg(const TBitmap32& Source, int Quality, TJpegCodec Codec);

/// Decodes JPEG data in memory as the picture loader does for the internal codec: full size,
/// 24-bit colour, alpha 255. `name` only appears in messages.
void DecodeJpegBytes(TBitmap32& Target, const TJpegBytes& data, const std::string& name);

/// The internal codec object: holds one picture, a quality and, after Encode, the JPEG data.
/// Encodes with jpeg_set_defaults and jpeg_set_quality(Quality, baseline) and a JFIF header.
class TJPEGImage {
 public:
  /// Takes a copy of the picture and drops any encoded data held before.
  void AssignBitmap(const TBitmap32& Bitmap);
  std::uint8_t Quality = 75;
  /// Encodes the held picture at Quality and keeps the result.
  void Encode();
  /// Write the held data unchanged, encoding first when nothing is held.
  void WriteToFile(const std::string& FileName);
  void WriteToStream(TJpegBytes& Stream);
  /// The encoded data (empty before Encode).
  const TJpegBytes& Data() const { return FData; }
  int Width() const { return FPicture.Width(); }
  int Height() const { return FPicture.Height(); }

 private:
  TBitmap32 FPicture;
  TJpegBytes FData;
};

}  // namespace quillfen
