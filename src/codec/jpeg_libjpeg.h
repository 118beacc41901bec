// The boundary to libjpeg: its error manager, the one function that holds its setjmp, owners
// of the compress and decompress objects, and a memory destination with a size limit.
// Private to the codec; nothing outside src/codec includes this.
#pragma once

// clang-format off
#include <csetjmp>
#include <cstddef>
#include <cstdio>   // jpeglib.h needs FILE and size_t declared before it
#include <jpeglib.h>
#include <jerror.h>
// clang-format on

#include <string>

#include "codec/jpeg_codec.h"

namespace quillfen::jpeg {

/// libjpeg's error manager extended by the jump target and the first fatal message. Fatal
/// errors, and the warnings that mean picture data was lost, jump back to GuardedCall.
struct TErrorManager {
  jpeg_error_mgr Pub;  // first member: libjpeg sees a jpeg_error_mgr*
  std::jmp_buf Jump;
  int Code = 0;
  char Text[JMSG_LENGTH_MAX] = {};
  /// Whether reaching the end of the data early (JWRN_JPEG_EOF) means lost picture data.
  /// True unless the decoder itself reports every missing bit (see TolerateEarlyEnd).
  bool EarlyEndLosesData = true;
};

/// The most scans a decoder reads, as libjpeg-turbo's own tools limit them: a progressive or
/// multi-scan file may repeat a scan of a few bytes without end, and each one costs a pass
/// over the whole picture's coefficients.
constexpr int kMaxScans = 500;

/// The extended error manager of a libjpeg object made by TDecompressor or TCompressor.
TErrorManager& ErrorManagerOf(j_common_ptr cinfo);

/// A step of a libjpeg job: a plain function over plain data. It must not own anything with
/// a destructor (a longjmp may leave it at any libjpeg call) and must not throw.
using TStep = void (*)(void* context);

/// Runs `step` under `cinfo`'s error manager: returns true when it completed, false when
/// libjpeg reported a fatal error (its code and text are then in the TErrorManager). The
/// only place that calls setjmp.
bool GuardedCall(j_common_ptr cinfo, TStep step, void* context) noexcept;

/// The text libjpeg's own message table has for `code` (parameters left unformatted).
std::string LibjpegMessage(int code);

/// Throws EIJLError for the failure recorded in `error`.
[[noreturn]] void ThrowFailure(const TErrorManager& error, const std::string& stage,
                               const std::string& fileName);

/// Owns one libjpeg decompress object with the quiet error manager. Create() makes the object
/// (may fail like any libjpeg call); the destructor releases it on every path.
class TDecompressor {
 public:
  TDecompressor();
  ~TDecompressor();
  TDecompressor(const TDecompressor&) = delete;
  TDecompressor& operator=(const TDecompressor&) = delete;

  /// Creates the libjpeg object; false (with the error recorded) when libjpeg fails. The
  /// object refuses a file past its kMaxScans-th scan as a fatal error.
  bool Create() noexcept;
  jpeg_decompress_struct& Info() { return FInfo; }
  j_common_ptr Common() { return reinterpret_cast<j_common_ptr>(&FInfo); }
  const TErrorManager& Failure() const { return FError; }

 private:
  jpeg_decompress_struct FInfo{};
  TErrorManager FError{};
  jpeg_progress_mgr FProgress{};  // holds the scan budget (kMaxScans)
  bool FCreated = false;
};

/// Owns one libjpeg compress object, as TDecompressor.
class TCompressor {
 public:
  TCompressor();
  ~TCompressor();
  TCompressor(const TCompressor&) = delete;
  TCompressor& operator=(const TCompressor&) = delete;

  bool Create() noexcept;
  jpeg_compress_struct& Info() { return FInfo; }
  j_common_ptr Common() { return reinterpret_cast<j_common_ptr>(&FInfo); }
  const TErrorManager& Failure() const { return FError; }

 private:
  jpeg_compress_struct FInfo{};
  TErrorManager FError{};
  bool FCreated = false;
};

/// A libjpeg destination that writes into a TJpegBytes, growing it as needed but never beyond
/// `Limit` bytes; when the data would need more, the encode fails with JERR_BUFFER_SIZE and
/// nothing is written past the limit. After a complete encode Out holds exactly the data.
struct TByteDestination {
  jpeg_destination_mgr Pub;  // first member: libjpeg sees a jpeg_destination_mgr*
  TJpegBytes* Out = nullptr;
  std::size_t Limit = 0;
};

/// Sets up `dest` for `out` (sized to `initialSize`, at most `limit`) and installs it on
/// `cinfo`. Throws std::bad_alloc like any allocation; call it outside GuardedCall.
void UseByteDestination(j_compress_ptr cinfo, TByteDestination& dest, TJpegBytes& out,
                        std::size_t limit, std::size_t initialSize);

}  // namespace quillfen::jpeg
