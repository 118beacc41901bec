/*
 * Checks that TFileList keeps only paths with a picture extension it knows, matching names and
 * extensions without regard to case so a second spelling of a listed file is dropped. It also
 * checks that selection flags set on rows drive FirstSelected and DeleteSelectedFiles.
 */
#include "engine/file_list.h"

#include <gtest/gtest.h>

namespace quillfen {
namespace {

// Captions come back in list order as first added, so they show which spelling of a duplicate was
// kept.
std::vector<std::string> Captions(const TFileList& list) {
  std::vector<std::string> out;
  for (const auto& row : list.Rows()) out.push_back(row.Caption);
  return out;
}

TEST(FileList, TakesKnownExtensionsOnceWithoutRegardToCase) {
  TFileList list;
  list.AddFiles({"/pics/a.jpg", "/PICS/A.JPG", "/pics/folder", "notes.txt", "scan.gif", "b.png",
                 "c.PNG", "photo.jpeg.bak", "x.Pspimage", "y.tiff", "b.png", "z.pdd"});
  // '/PICS/A.JPG' and the second 'b.png' count as files already listed; the folder, '.txt', '.gif'
  // and '.bak' entries are not taken.
  EXPECT_EQ(Captions(list), (std::vector<std::string>{"/pics/a.jpg", "b.png", "c.PNG", "x.Pspimage",
                                                      "y.tiff", "z.pdd"}));
  EXPECT_TRUE(list.IsInList("B.PNG"));
  EXPECT_FALSE(list.IsInList("b.pn"));
}

TEST(FileList, TakesPhotosOfTodaysPhonesAndTheWeb) {
  TFileList list;
  list.AddFiles({"a.HEIC", "b.heif", "c.Hif", "d.avif", "e.WebP", "f.jxl", "g.avifs", "h.heics"});
  EXPECT_EQ(Captions(list),
            (std::vector<std::string>{"a.HEIC", "b.heif", "c.Hif", "d.avif", "e.WebP", "f.jxl"}));
}

TEST(FileList, FirstSelectedIsTheTopmostAndDeleteRemovesSelectedRows) {
  TFileList list;
  list.AddFiles({"1.jpg", "2.jpg", "3.jpg", "4.jpg", "5.jpg", "6.jpg", "7.jpg"});
  // With no row selected the result is empty, not index 0.
  EXPECT_FALSE(list.FirstSelected());
  list.Rows()[6].Selected = true;
  list.Rows()[1].Selected = true;
  list.Rows()[4].Selected = true;
  // Rows are marked out of order (6, 1, 4), and the lowest index is returned.
  EXPECT_EQ(list.FirstSelected(), 1u);
  list.DeleteSelectedFiles();
  EXPECT_EQ(Captions(list), (std::vector<std::string>{"1.jpg", "3.jpg", "4.jpg", "6.jpg"}));
}

}  // namespace
}  // namespace quillfen
