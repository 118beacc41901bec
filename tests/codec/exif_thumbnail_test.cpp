// The thumbnail's cut on hand-made EXIF segments: what is cut, and every shape of block that
// must be left alone.
#include "codec/exif_thumbnail.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "codec/exif_bytes.h"

namespace quillfen {
namespace {

using test::TBytes;

using test::Entry;
using test::Put16;
using test::Put32;

// An Intel-order segment: IFD0 at TIFF offset 8 with one entry (Make, 6 ASCII bytes at 26),
// then IFD1 at 32 with the thumbnail's offset (62) and length (6), then the thumbnail.
TBytes Segment() {
  TBytes b(8 + 68, 0);
  b[2] = 'E', b[3] = 'x', b[4] = 'i', b[5] = 'f';
  b[8] = 'I', b[9] = 'I', b[10] = 42;
  const std::size_t t = 8;
  Put32(b, t + 4, 8);
  Put16(b, t + 8, 1);
  Entry(b, t + 10, 0x010F, 2, 6, 26);
  Put32(b, t + 22, 32);  // link to IFD1
  for (int i = 0; i < 6; ++i) b[t + 26 + i] = static_cast<std::uint8_t>("Camra"[i]);
  Put16(b, t + 32, 2);
  Entry(b, t + 34, 0x0201, 4, 1, 62);
  Entry(b, t + 46, 0x0202, 4, 1, 6);
  for (int i = 0; i < 6; ++i) b[t + 62 + i] = 0xD0 + i;
  b[0] = 0, b[1] = static_cast<std::uint8_t>(b.size());
  return b;
}

TEST(ExifThumbnail, CutsIfdOneAndItsPictureAndUnlinksIt) {
  const TBytes in = Segment();
  const auto out = ExifWithoutThumbnail(in);
  ASSERT_TRUE(out);
  ASSERT_EQ(out->size(), 8u + 32u);
  EXPECT_EQ((*out)[0], 0);
  EXPECT_EQ((*out)[1], 40);  // the new length
  EXPECT_EQ(TBytes(out->begin() + 2, out->begin() + 30), TBytes(in.begin() + 2, in.begin() + 30));
  EXPECT_EQ(TBytes(out->begin() + 30, out->begin() + 34), TBytes(4, 0));  // no next directory
  EXPECT_EQ(TBytes(out->begin() + 34, out->end()), TBytes(in.begin() + 34, in.begin() + 40));
  EXPECT_FALSE(ExifWithoutThumbnail(*out)) << "nothing left to cut";
}

TEST(ExifThumbnail, BlocksThatCannotBeCutSafelyAreLeftAlone) {
  struct TCase {
    const char* Name;
    void (*Spoil)(TBytes&);
  };
  const TCase cases[] = {
      {"not EXIF", [](TBytes& b) { b[2] = 'X'; }},
      {"no byte order", [](TBytes& b) { b[8] = 'X'; }},
      {"IFD1 beyond the block", [](TBytes& b) { Put32(b, 8 + 22, 0xFFFFFFF0u); }},
      {"IFD1 entries run past the end", [](TBytes& b) { Put16(b, 8 + 32, 500); }},
      {"thumbnail beyond the block", [](TBytes& b) { Put32(b, 8 + 46 + 8, 0xFFFFFFFFu); }},
      {"a value lies behind the thumbnail",
       [](TBytes& b) {
         Entry(b, 8 + 10, 0x010F, 2, 5, 63);  // Make moved into the thumbnail's bytes
       }},
      {"IFD0 count past the end", [](TBytes& b) { Put16(b, 8 + 8, 0xFFFF); }},
      {"IFD0 beyond the block", [](TBytes& b) { Put32(b, 8 + 4, 0x7FFFFFFFu); }},
  };
  for (const TCase& c : cases) {
    TBytes b = Segment();
    c.Spoil(b);
    EXPECT_FALSE(ExifWithoutThumbnail(b)) << c.Name;
  }
  EXPECT_FALSE(ExifWithoutThumbnail(TBytes(10, 0))) << "too short";
}

}  // namespace
}  // namespace quillfen
