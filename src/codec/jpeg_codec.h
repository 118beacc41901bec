// The JPEG codec adapter: the library codec (LoadJpegFile, SaveJpegFile, SaveJpegStream) and
// the internal codec object TJPEGImage, both over libjpeg-turbo's libjpeg API, plus the
// in-memory encode that the quality search runs many times per picture.
//
// Every function here is reentrant: any thread may call them at the same time as long as each
// call works on its own images, buffers and files. Nothing is cached between calls.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "base/error.h"
#include "image/bitmap32.h"

namespace quillfen {

/// A codec failure, with the stage and libjpeg's message number. A failure while reading a
/// picture is of kind Damaged ("Cannot read <file>: the file is damaged (<libjpeg's text>)"),
/// or Unreadable when the file itself could not be read; any other stage gives
/// "Error <stage> image:\r<file>\rError: <libjpeg's text>".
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

/// The longest side a JPEG file holds: libjpeg refuses larger pictures, and its 16-bit size
/// fields cannot hold much more.
constexpr int kJpegMaxSide = 65500;

/// A JPEG file or stream in memory.
using TJpegBytes = std::vector<std::uint8_t>;

/// Which encoder settings to use.
/// - Library: the library codec's settings: baseline, 4:2:0 chroma, optimised Huffman tables.
/// - Internal: the internal codec's: libjpeg's defaults with baseline quantisation tables and
///   the standard Huffman tables.
/// Both write a JFIF (APP0) header and three YCbCr components.
enum class TJpegCodec { Library, Internal };

/// Decodes the JPEG file FileName (extension .jpg or .jpeg, any case) into Target at full
/// size. Greyscale spreads to red = green = blue; alpha is 255. Four-component files with
/// Adobe's marker (CMYK or YCCK) are turned into RGB as ImageMagick does; those without it are
/// read as Y, Cb, Cr, alpha and premultiplied (colour * alpha + 1) div 256.
/// Target is replaced only after a complete decode and keeps its drawing properties.
/// Throws Error for a missing file ("<file>\rdoes not exist"), a wrong extension
/// ("<file>\ris not a JPEG file"; also a folder, FIFO or device, which is never opened), a
/// picture above `maxPixels` or a file too short for the picture its header announces (both
/// refused before its memory is taken); EIJLError for a codec failure: stage "reading
/// parameters of" for an unreadable or non-JPEG file, "reading" for damaged picture data, a
/// truncated file included.
void LoadJpegFile(TBitmap32& Target, const std::string& FileName,
                  std::int64_t maxPixels = kDefaultPixelLimit);

/// Encodes Source at Quality (1..100; 0 counts as 1) with the library codec's settings into
/// the file FileName, created or replaced. Alpha is ignored. Throws Error("No image to save")
/// for an empty Source before any file is created, EIJLError with stage "Saving" when
/// encoding or writing fails; a failed save leaves no file behind and an existing FileName
/// untouched (the data are written beside it and renamed into place).
void SaveJpegFile(const TBitmap32& Source, const std::string& FileName, std::uint8_t Quality);

/// Replaces Stream's content with the complete JPEG (FF D8 .. FF D9) of Source at Quality,
/// library codec settings. The data must fit in width * height * 3 bytes; when they would
/// not, throws EIJLError with stage "Saving to stream" without writing past that limit, and
/// Stream is left empty. Throws Error("No image to save") for an empty Source.
void SaveJpegStream(const TBitmap32& Source, TJpegBytes& Stream, std::uint8_t Quality);

/// Encodes Source at Quality (clamped to 1..100) with the chosen settings into memory, with
/// no size limit. This is "the encoded size at quality q" of the quality search (the result's
/// size) and the data the saves write. Throws Error("No image to save") for an empty Source
/// and EIJLError (stage "Saving", no file name) when libjpeg fails.
TJpegBytes EncodeJpeg(const TBitmap32& Source, int Quality, TJpegCodec Codec);

/// Decodes JPEG data in memory as the internal codec's decoder: full size, 24-bit colour,
/// alpha 255 (four-component data are taken as CMYK, turned into RGB as ImageMagick does).
/// `name` only appears in messages. Target is replaced only after a complete decode. Throws
/// as LoadJpegFile (stages "reading parameters of" and "reading").
void DecodeJpegBytes(TBitmap32& Target, const TJpegBytes& data, const std::string& name,
                     std::int64_t maxPixels = kMaxPixels);

/// For a CMYK (or YCCK) JPEG with Adobe's marker: the ink values as stored, inverted as
/// Adobe writes them (255 = no ink), four bytes a pixel in C, M, Y, K order in place of the
/// B, G, R, A bytes, for a colour profile to convert. False, Target untouched, for any other
/// JPEG; throws as DecodeJpegBytes for a damaged one.
bool DecodeAdobeCmykInks(TBitmap32& Target, const TJpegBytes& data, const std::string& name);

/// The internal codec object: holds one picture, a quality and, after Encode, the JPEG data.
/// Encodes with the TJpegCodec::Internal settings. Owned by its user; not for sharing
/// between threads.
class TJPEGImage {
 public:
  /// Takes a copy of the picture and drops any encoded data held before.
  void AssignBitmap(const TBitmap32& Bitmap);
  /// The encoding quality, 1..100. Changing it keeps the data already encoded.
  std::uint8_t Quality = 75;
  /// Encodes the held picture at Quality and keeps the result. Throws as EncodeJpeg.
  void Encode();
  /// Writes the held data unchanged, encoding first when nothing is held. The file is created
  /// or replaced (never left half-written); throws Error naming the file when it cannot be.
  void WriteToFile(const std::string& FileName);
  /// Appends the held data (encoding first when nothing is held) at the stream's end, which
  /// is its current position.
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
