// The file list of the window: what a drop, the command line and the keyboard add, select
// and remove, which row a click shows, and what a file that cannot be read does.
#include <QDir>
#include <QDropEvent>
#include <QMessageBox>
#include <QMimeData>
#include <QTest>
#include <QUrl>
#include <filesystem>

#include "ui/list/file_list_model.h"
#include "ui/list/file_list_view.h"
#include "ui/main/result_bar.h"
#include "ui/preview/image_view.h"
#include "ui/preview/preview_controller.h"
#include "ui/window_harness.h"

namespace quillfen::ui::test {
namespace {

using quillfen::test::TestData;

// Adds to the window harness a drop that goes through real drag events, plus readers for the
// list's captions and for the path the preview last showed.
class FileListTest : public WindowTest {
 protected:
  /// Drops a text/uri-list as a file manager sends it: one URI per line, CRLF, non-ASCII
  /// bytes percent-encoded.
  void Drop(const std::vector<std::string>& paths) {
    QByteArray list;
    for (const std::string& p : paths)
      list += QUrl::fromLocalFile(QString::fromStdString(p)).toEncoded() + "\r\n";
    QMimeData mime;
    mime.setData(QStringLiteral("text/uri-list"), list);
    // Item views take drag and drop events on their viewport, not on the view itself.
    QWidget* target = FWindow->ListView()->viewport();
    const QPoint at(10, 10);
    QDragEnterEvent enter(at, Qt::CopyAction | Qt::LinkAction, &mime, Qt::LeftButton,
                          Qt::NoModifier);
    QApplication::sendEvent(target, &enter);
    // A drop only counts once the enter event has been accepted, as with a real drag. The ASSERT
    // ends Drop early if it is refused.
    ASSERT_TRUE(enter.isAccepted());
    QDropEvent drop(at, Qt::CopyAction | Qt::LinkAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &drop);
  }
  std::vector<std::string> Captions() const { return FWindow->ListModel()->Captions(); }
  // Returns an empty string while no preview has arrived yet.
  std::string Shown() const {
    auto last = FWindow->Preview()->LastResult();
    return last ? last->Path : std::string();
  }
};

// None of these files exist; only the folder named folder.jpg does, and it is left out. Also
// rejected: .txt, .gif, .bak and no extension, the second one.png, and PICS/A.JPG, which differs
// from a.jpg only in A..Z case.
TEST_F(FileListTest, DropTakesOnlyNewPicturesWhateverTheCaseOfAToZ) {
  Open();
  const std::string pics = FHome.File("Pics");
  std::filesystem::create_directories(pics + "/folder.jpg");
  Add({pics + "/a.jpg"});
  Drop({pics + "/folder.jpg", pics + "/notes.txt", pics + "/anim.gif", pics + "/one.png",
        FHome.File("PICS/A.JPG"), pics + "/two.PNG", pics + "/photo.jpeg.bak", pics + "/one.png",
        pics + "/Grüße déjà.Jpeg", pics + "/GRÜSSE DÉJÀ.JPEG", pics + "/noext"});
  const std::vector<std::string> expected = {pics + "/a.jpg", pics + "/one.png", pics + "/two.PNG",
                                             pics + "/Grüße déjà.Jpeg", pics + "/GRÜSSE DÉJÀ.JPEG"};
  // The last two differ outside A..Z (ü/Ü, é/É, ß/SS), so both are listed.
  EXPECT_EQ(Captions(), expected);
  EXPECT_EQ(Requests(), 0);  // adding renders nothing
}

// Comment lines and non-file URIs are skipped. Escapes are decoded: %C3%B6 gives ö, %20 a blank,
// and %25 a literal %.
TEST_F(FileListTest, DroppedUrisAreDecodedAndForeignOnesIgnored) {
  Open();
  QMimeData mime;
  mime.setData(QStringLiteral("text/uri-list"),
               "# a comment line\r\n"
               "file:///home/me/Bilder/K%C3%B6ln%20am%20Rhein.jpg\r\n"
               "https://example.org/remote.jpg\r\n"
               "file:///home/me/100%25.tif\r\n");
  EXPECT_EQ(FileListView::DroppedFiles(mime),
            QStringList({QString::fromUtf8("/home/me/Bilder/Köln am Rhein.jpg"),
                         QStringLiteral("/home/me/100%.tif")}));
}

TEST_F(FileListTest, AllAcceptedExtensionsInAnyCase) {
  Open();
  std::vector<std::string> names;
  for (const char* ext : {".bmp", ".JPG", ".jpeg", ".Png", ".tif", ".TIFF", ".psd", ".pdd", ".psp",
                          ".PspImage", ".gif", ".webp", ".jpg.bak", ".", ""})
    names.push_back(FHome.File(std::string("x") + ext));
  // Of the 15 names, 11 are accepted: .bmp, .JPG, .jpeg, .Png, .tif, .TIFF, .psd, .pdd, .psp,
  // .PspImage and .webp.
  Add(names);
  EXPECT_EQ(Captions().size(), 11u);  // all but .gif, .jpg.bak, "." and no extension
}

TEST_F(FileListTest, ClickShowsTheFirstSelectedRowAndKeyboardMovesRenderNothing) {
  Open();
  std::vector<std::string> files;
  for (const char* name : {"Canon_40D.jpg", "Nikon_D70.jpg", "Pentax_K10D.jpg",
                           "Canon_DIGITAL_IXUS_400.jpg", "Fujifilm_FinePix6900ZOOM.jpg",
                           "Konica_Minolta_DiMAGE_Z3.jpg", "devil_grey.jpg", "ExifTool.jpg"})
    files.push_back(TestData(std::string("exif/") + name));
  Add(files);
  ClickRow(2);
  // Ctrl-clicks add rows 5 and 7 to the selection, but the row shown stays the first selected one,
  // row 2.
  ClickRow(5, Qt::ControlModifier);
  ASSERT_TRUE(WaitForPreview());
  ClickRow(7, Qt::ControlModifier);
  ASSERT_TRUE(WaitForPreview());
  EXPECT_EQ(Shown(), files[2]);
  EXPECT_EQ(FWindow->ListView()->SelectedRows(), (std::vector<int>{2, 5, 7}));
  // The row shown has its size columns; rows never shown have none.
  auto* model = FWindow->ListModel();
  // Column 1 holds the pixel size and column 2 a further size value. Both are filled only once the
  // row has been shown.
  EXPECT_EQ(model->data(model->index(2, 1), Qt::DisplayRole).toString(), "100 x 72");
  EXPECT_FALSE(model->data(model->index(2, 2), Qt::DisplayRole).toString().isEmpty());
  EXPECT_TRUE(model->data(model->index(5, 1), Qt::DisplayRole).toString().isEmpty());

  const int before = Requests();
  // From the last clicked row, 7, Up selects row 6 alone and Home selects row 0. Neither move asks
  // for a render.
  QTest::keyClick(FWindow->ListView(), Qt::Key_Up);
  EXPECT_EQ(FWindow->ListView()->SelectedRows(), (std::vector<int>{6}));
  QTest::keyClick(FWindow->ListView(), Qt::Key_Home);
  EXPECT_EQ(FWindow->ListView()->SelectedRows(), (std::vector<int>{0}));
  EXPECT_EQ(Requests(), before);

  // A click below the rows leaves nothing selected and shows nothing new.
  QWidget* viewport = FWindow->ListView()->viewport();
  // The point is 3 pixels above the viewport's bottom, below the eight rows.
  QTest::mouseClick(viewport, Qt::LeftButton, Qt::NoModifier, QPoint(10, viewport->height() - 3));
  EXPECT_TRUE(FWindow->ListView()->SelectedRows().empty());
  EXPECT_EQ(Requests(), before);
}

// Row 0 is a large photo that is still loading when row 1 is clicked. Only the small photo's
// result may arrive, and the view ends at its 100 x 68 size.
TEST_F(FileListTest, NewerClickSupersedesARenderInHand) {
  Open();
  const std::string large = Photo("mei_Issue_266.jpg"), small = TestData("exif/Canon_40D.jpg");
  Add({large, small});
  std::vector<std::string> delivered;
  QObject::connect(FWindow->Preview(), &PreviewController::Done, FWindow.get(),
                   [&](std::shared_ptr<const TPreviewResult> r) { delivered.push_back(r->Path); });
  ClickRow(0);
  QTest::qWait(50);  // the large photo is being loaded
  ClickRow(1);
  ASSERT_TRUE(WaitForPreview());
  // Waits long enough that a late result for the large photo would be seen.
  QTest::qWait(300);  // anything still queued would arrive now
  EXPECT_EQ(delivered, std::vector<std::string>{small});
  EXPECT_EQ(FWindow->View()->Image().size(), QSize(100, 68));
}

TEST_F(FileListTest, DeletingTheShownRowKeepsThePicture) {
  Open();
  Add({TestData("exif/Canon_40D.jpg"), TestData("exif/Nikon_D70.jpg"),
       TestData("exif/Pentax_K10D.jpg")});
  ClickRow(1);
  ASSERT_TRUE(WaitForPreview());
  const QImage shown = FWindow->View()->Image();
  ASSERT_FALSE(shown.isNull());
  // Deleting the shown row removes it from the list, while the view and the size text keep what
  // they showed.
  QTest::keyClick(FWindow->ListView(), Qt::Key_Delete);
  EXPECT_EQ(Captions(), (std::vector<std::string>{TestData("exif/Canon_40D.jpg"),
                                                  TestData("exif/Pentax_K10D.jpg")}));
  EXPECT_EQ(FWindow->View()->Image(), shown);
  EXPECT_NE(FWindow->Results()->SizeText(), "...");

  // Ctrl+A and Backspace empty the list.
  QTest::keyClick(FWindow->ListView(), Qt::Key_A, Qt::ControlModifier);
  // Ctrl+A selects the two remaining rows.
  EXPECT_EQ(FWindow->ListView()->SelectedRows().size(), 2u);
  QTest::keyClick(FWindow->ListView(), Qt::Key_Backspace);
  EXPECT_TRUE(Captions().empty());
  EXPECT_EQ(FWindow->View()->Image(), shown);
}

TEST_F(FileListTest, BareNameFromTheCommandLineLoadsFromTheCurrentFolder) {
  std::filesystem::copy_file(TestData("exif/Nikon_D70.jpg"), FHome.File("photo.jpg"));
  const QString previous = QDir::currentPath();
  // A bare name is resolved against the current folder, so the folder is switched before the
  // window opens and the preview loads.
  QDir::setCurrent(QString::fromStdString(FHome.Path().string()));
  Open({"photo.jpg"});
  EXPECT_EQ(Captions(), std::vector<std::string>{"photo.jpg"});
  ClickRow(0);
  ASSERT_TRUE(WaitForPreview());
  // Restored only after the preview has loaded, so the load still sees the temporary folder.
  QDir::setCurrent(previous);
  EXPECT_EQ(OpenBox("errorBox"), nullptr);
  EXPECT_EQ(Shown(), "photo.jpg");
  EXPECT_EQ(
      FWindow->ListModel()->data(FWindow->ListModel()->index(0, 1), Qt::DisplayRole).toString(),
      "100 x 66");
}

// One file is damaged and one is missing. Each gives a critical error box, yet the row stays, its
// size column stays empty, and the view and size text keep the last good picture.
TEST_F(FileListTest, FileThatCannotBeReadGivesTheLoadersMessageAndTheRowStays) {
  Open();
  const std::string damaged = TestData("corrupt/ianare_corrupted.jpg");
  const std::string missing = FHome.File("gone.jpg");
  Add({TestData("exif/Nikon_D70.jpg"), damaged, missing});
  ClickRow(0);
  ASSERT_TRUE(WaitForPreview());
  const QImage good = FWindow->View()->Image();
  const QString size = FWindow->Results()->SizeText();

  for (int row : {1, 2}) {
    ClickRow(row);
    ASSERT_TRUE(WaitForPreview());
    QMessageBox* box = OpenBox("errorBox");
    ASSERT_NE(box, nullptr) << "row " << row;
    EXPECT_FALSE(box->text().isEmpty());
    EXPECT_EQ(box->icon(), QMessageBox::Critical);
    // Closes the box before the next click, so the next row's box is found fresh.
    CloseBoxes();
    EXPECT_EQ(Captions().size(), 3u);
    auto* model = FWindow->ListModel();
    EXPECT_TRUE(model->data(model->index(row, 1), Qt::DisplayRole).toString().isEmpty());
    EXPECT_EQ(FWindow->View()->Image(), good);  // the view keeps what it showed
    EXPECT_EQ(FWindow->Results()->SizeText(), size);
  }
  // The window goes on working.
  ClickRow(0);
  ASSERT_TRUE(WaitForPreview());
  EXPECT_EQ(OpenBox("errorBox"), nullptr);
  EXPECT_EQ(Shown(), TestData("exif/Nikon_D70.jpg"));
}

}  // namespace
}  // namespace quillfen::ui::test
