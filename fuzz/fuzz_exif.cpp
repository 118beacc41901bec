// Fuzz target for the metadata reader: any bytes, read as a JPEG or (when they begin with a
// TIFF byte-order mark) as a TIFF file, then the orientation step, the thumbnail's cut, the
// rebuilds of the EXIF segment and the writer's splice on whatever was read.
#include <cstddef>
#include <cstdint>
#include <span>

#include "codec/exif_data.h"
#include "codec/exif_lean.h"
#include "codec/exif_orientation.h"
#include "codec/exif_rebuild.h"
#include "codec/exif_thumbnail.h"
#include "codec/exif_writer.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace quillfen;
  const std::span<const std::uint8_t> bytes(data, size);
  const bool tiff =
      size >= 2 && ((data[0] == 'I' && data[1] == 'I') || (data[0] == 'M' && data[1] == 'M'));
  TimgData container;
  const bool kept = container.ReadMetadataFromBytes(bytes, tiff ? "input.tif" : "input.jpg");
  if (container.ExifInfo) {
    TBitmap32 picture(3, 2, 0xFF102030);
    ApplyExifOrientation(picture, container);
    UpdatePixelSize(container, picture.Height(), picture.Width());
  }
  // The thumbnail's cut on the segment that was read, and on the raw bytes as a segment.
  if (const tSection* exif = container.ExifRef()) (void)ExifWithoutThumbnail(exif->SegmentBytes);
  (void)ExifWithoutThumbnail(bytes);
  // The rebuilds on the raw bytes as a segment; a rebuilt segment must read back and be
  // rebuilt again to the same bytes.
  for (TExifKeep keep : {TExifKeep::AllButThumbnail, TExifKeep::Essential})
    if (const auto rebuilt = RebuildExif(bytes, keep)) {
      if (rebuilt->size() > 0xFFFF || (*rebuilt)[0] * 256u + (*rebuilt)[1] != rebuilt->size())
        __builtin_trap();
      if (keep == TExifKeep::Essential && RebuildExif(*rebuilt, keep) != rebuilt) __builtin_trap();
    }
  if (const auto essential = EssentialExif(container)) {
    TimgData lean = *essential;
    UpdatePixelSize(lean, 2, 3);
  }
  TimgData thumbless = container;
  DropExifThumbnail(thumbless);
  UpdatePixelSize(thumbless, 2, 3);
  if (kept) {
    static const TJpegBytes encoded = {0xFF, 0xD8, 0xFF, 0xE0, 0x00, 0x04, 0x00,
                                       0x00, 0xFF, 0xDB, 0x00, 0x02, 0xFF, 0xD9};
    const TJpegBytes out = SpliceMetadata(container, encoded);
    if (out.size() != SplicedSize(container, encoded)) __builtin_trap();
  }
  return 0;
}
