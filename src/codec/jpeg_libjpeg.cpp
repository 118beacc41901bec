#include "codec/jpeg_libjpeg.h"

#include <algorithm>
#include <cstdio>
#include <new>

namespace quillfen::jpeg {
namespace {

// The error number of a file past the scan budget: after libjpeg's own message codes.
constexpr int kTooManyScansCode = JMSG_LASTMSGCODE + 1;

// Warnings after which libjpeg goes on with made-up data: the end of the file came early and
// the rest of the picture is grey, or entropy-coded data was damaged. A picture decoded past
// one of these has lost part of its content, so they end the job like errors. Other warnings
// (extraneous bytes before a marker, an unknown JFIF revision) leave the picture intact.
bool LosesPictureData(int code) {
  switch (code) {
    case JWRN_JPEG_EOF:
    case JWRN_HIT_MARKER:
    case JWRN_HUFF_BAD_CODE:
    case JWRN_ARITH_BAD_CODE:
    case JWRN_MUST_RESYNC:
      return true;
    default:
      return false;
  }
}

void ErrorExit(j_common_ptr cinfo) {
  TErrorManager& manager = ErrorManagerOf(cinfo);
  manager.Code = manager.Pub.msg_code;
  (*manager.Pub.format_message)(cinfo, manager.Text);
  std::longjmp(manager.Jump, 1);
}

void EmitMessage(j_common_ptr cinfo, int level) {
  if (level >= 0) return;  // trace output: never wanted
  const int code = cinfo->err->msg_code;
  const bool tolerated = code == JWRN_JPEG_EOF && !ErrorManagerOf(cinfo).EarlyEndLosesData;
  if (LosesPictureData(code) && !tolerated) (*cinfo->err->error_exit)(cinfo);
  cinfo->err->num_warnings++;
}

// Called between the steps of a decode, also after each scan's header: past the scan budget
// the job ends like a fatal error.
void WatchScans(j_common_ptr cinfo) {
  if (!cinfo->is_decompressor) return;
  if (reinterpret_cast<j_decompress_ptr>(cinfo)->input_scan_number <= kMaxScans) return;
  TErrorManager& manager = ErrorManagerOf(cinfo);
  manager.Code = kTooManyScansCode;
  std::snprintf(manager.Text, sizeof manager.Text,
                "The JPEG data has more than %d scans; no picture has that many", kMaxScans);
  std::longjmp(manager.Jump, 1);
}

void OutputMessage(j_common_ptr) {}  // the engine prints nothing; failures become exceptions

void InstallErrorManager(TErrorManager& manager) {
  jpeg_std_error(&manager.Pub);
  manager.Pub.error_exit = ErrorExit;
  manager.Pub.emit_message = EmitMessage;
  manager.Pub.output_message = OutputMessage;
}

TByteDestination& DestinationOf(j_compress_ptr cinfo) {
  return *reinterpret_cast<TByteDestination*>(cinfo->dest);
}

void InitDestination(j_compress_ptr cinfo) {
  TByteDestination& dest = DestinationOf(cinfo);
  dest.Pub.next_output_byte = dest.Out->data();
  dest.Pub.free_in_buffer = dest.Out->size();
}

// Called when the buffer is full: grow it within the limit, or end the job.
boolean EmptyOutputBuffer(j_compress_ptr cinfo) {
  TByteDestination& dest = DestinationOf(cinfo);
  const std::size_t used = dest.Out->size();
  if (used >= dest.Limit) ERREXIT(cinfo, JERR_BUFFER_SIZE);
  const std::size_t grown = std::min(dest.Limit, std::max<std::size_t>(used * 2, 4096));
  bool allocated = true;
  try {
    dest.Out->resize(grown);
  } catch (const std::bad_alloc&) {
    allocated = false;
  }
  if (!allocated) ERREXIT1(cinfo, JERR_OUT_OF_MEMORY, 0);
  dest.Pub.next_output_byte = dest.Out->data() + used;
  dest.Pub.free_in_buffer = grown - used;
  return TRUE;
}

// Cuts the buffer to the data written (shrinking a vector never allocates).
void TermDestination(j_compress_ptr cinfo) {
  TByteDestination& dest = DestinationOf(cinfo);
  dest.Out->resize(dest.Out->size() - dest.Pub.free_in_buffer);
}

struct TCreateContext {
  j_common_ptr Info;
  bool Compress;
};

void CreateStep(void* context) {
  auto* c = static_cast<TCreateContext*>(context);
  if (c->Compress)
    jpeg_create_compress(reinterpret_cast<j_compress_ptr>(c->Info));
  else
    jpeg_create_decompress(reinterpret_cast<j_decompress_ptr>(c->Info));
}

}  // namespace

TErrorManager& ErrorManagerOf(j_common_ptr cinfo) {
  // Pub is the first member, so libjpeg's pointer is the manager's address.
  return *reinterpret_cast<TErrorManager*>(cinfo->err);
}

bool GuardedCall(j_common_ptr cinfo, TStep step, void* context) noexcept {
  TErrorManager& manager = ErrorManagerOf(cinfo);
  if (setjmp(manager.Jump)) return false;
  step(context);
  return true;
}

std::string LibjpegMessage(int code) {
  jpeg_error_mgr table;
  jpeg_std_error(&table);
  if (code < 0 || code > table.last_jpeg_message) return "Unknown libjpeg message";
  return table.jpeg_message_table[code];
}

void ThrowFailure(const TErrorManager& error, const std::string& stage,
                  const std::string& fileName) {
  throw EIJLError(stage, fileName, error.Text, error.Code);
}

TDecompressor::TDecompressor() {
  InstallErrorManager(FError);
  FInfo.err = &FError.Pub;
}

TDecompressor::~TDecompressor() {
  if (FCreated) jpeg_destroy_decompress(&FInfo);
}

bool TDecompressor::Create() noexcept {
  TCreateContext context{Common(), false};
  // Once created (even half-way), jpeg_destroy_decompress releases whatever was made.
  FCreated = true;
  if (!GuardedCall(Common(), CreateStep, &context)) return false;
  // Set after the object is made, which clears every field but the error manager.
  FProgress.progress_monitor = WatchScans;
  FInfo.progress = &FProgress;
  return true;
}

TCompressor::TCompressor() {
  InstallErrorManager(FError);
  FInfo.err = &FError.Pub;
}

TCompressor::~TCompressor() {
  if (FCreated) jpeg_destroy_compress(&FInfo);
}

bool TCompressor::Create() noexcept {
  TCreateContext context{Common(), true};
  FCreated = true;
  return GuardedCall(Common(), CreateStep, &context);
}

void UseByteDestination(j_compress_ptr cinfo, TByteDestination& dest, TJpegBytes& out,
                        std::size_t limit, std::size_t initialSize) {
  out.resize(std::min(limit, initialSize));
  dest.Out = &out;
  dest.Limit = limit;
  dest.Pub.init_destination = InitDestination;
  dest.Pub.empty_output_buffer = EmptyOutputBuffer;
  dest.Pub.term_destination = TermDestination;
  cinfo->dest = &dest.Pub;
}

}  // namespace quillfen::jpeg
