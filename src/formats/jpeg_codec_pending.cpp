// Stand-in for the JPEG codec's DecodeJpegBytes until the codec branch is merged: a weak
// definition that the codec's real one replaces at link time. Delete this file on merge.
#include "codec/jpeg_codec.h"

namespace quillfen {

[[gnu::weak]] void DecodeJpegBytes(TBitmap32&, const TJpegBytes&, const std::string& name) {
  throw Error("Cannot read picture " + name + ": the JPEG decoder is not built in");
}

}  // namespace quillfen
