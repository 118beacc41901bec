// Decoding of the IPTC datasets kept in a JPEG's APP13 (Photoshop) segment.
#pragma once

#include "codec/exif_data.h"

namespace quillfen {

/// The IPTC datasets of the resource 0x0404 of an APP13 segment ("Photoshop 3.0", 8BIM
/// resources). Every length is checked against the segment; a damaged or foreign segment
/// gives the datasets read up to the damage (possibly none). Never throws.
TIPTCdata DecodeIptc(const tSection& segment);

}  // namespace quillfen
