// The one table of picture extensions and the subsets its callers take from it.
#include "base/picture_extensions.h"

#include <gtest/gtest.h>

namespace quillfen {
namespace {

TEST(PictureExtensions, TheListedOnesAreAcceptedInAnyCase) {
  for (const TPictureExtension& entry : kPictureExtensions) {
    std::string lower(entry.Extension);
    for (char& c : lower) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c);
    EXPECT_EQ(IsListedPictureExtension(entry.Extension), entry.Listed) << entry.Extension;
    EXPECT_EQ(IsListedPictureExtension(lower), entry.Listed) << lower;
    EXPECT_EQ(PictureFormatOfExtension(lower), entry.Format) << lower;
  }
  // Read when named directly, but not listed.
  EXPECT_FALSE(IsListedPictureExtension(".jpe"));
  EXPECT_FALSE(IsListedPictureExtension(".JFIF"));
  for (const char* other : {".GIF", ".txt", "", ".", "JPG", ".JPG "})
    EXPECT_FALSE(IsListedPictureExtension(other)) << other;
}

TEST(PictureExtensions, DialogPatternsNameEveryListedExtensionOnce) {
  EXPECT_EQ(ListedPicturePatterns(),
            "*.jpg *.jpeg *.bmp *.png *.tif *.tiff *.psd *.pdd *.psp *.pspimage *.heic *.heif "
            "*.hif *.avif *.webp *.jxl");
}

}  // namespace
}  // namespace quillfen
