/*
 * Tests reading and writing the whole settings file. Loading a partial file fills in defaults.
 * Saving and then loading brings back every section, and every row of every field table, compared
 * as text. inotify shows that a save creates one temporary file and renames it onto the target,
 * keeping unknown lines and CRLF endings. A save that fails under a file-size limit throws an
 * Error naming the path and leaves the old file untouched.
 */
#include "engine/all_settings.h"

#include <gtest/gtest.h>
#include <sys/inotify.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <map>
#include <sstream>

#include "base/error.h"
#include "settings/main_settings.h"
#include "support/test_support.h"

namespace quillfen {
namespace {

TEST(AllSettings, OnlyReduceStoredGivesDefaultsAndTheDesignedWindow) {
  test::TempDir dir;
  test::WriteFile(dir.File("a.ini"), "[Main]\nReduce=1\nReduceToKB=150\n");
  TAllSettings all;
  LoadAllSettings(dir.File("a.ini"), all);
  EXPECT_TRUE(all.Recipe.Render.Reduce);
  EXPECT_EQ(all.Recipe.Render.ReduceToKB, 150);
  EXPECT_FALSE(all.Recipe.Render.Frame);
  // The fields read as Width, Height, Top, Left (see StoredText). A file without [MainFormPos]
  // gives an 845 x 634 window at 0,0.
  EXPECT_EQ(all.MainPlace, (TWindowPlace{845, 634, 0, 0}));
  EXPECT_EQ(all.Recipe.Frame.BlurValue, TFrameSettings{}.BlurValue);
}

TEST(AllSettings, SaveThenLoadGivesEverySectionBack) {
  test::TempDir dir;
  TAllSettings all;
  all.Recipe.Render.Resize = true;
  all.Recipe.Render.ResizeWidth = 1024;
  all.Recipe.Render.InternalJPG = true;
  all.MainPlace = TWindowPlace{900, 700, 10, 20};
  all.Recipe.Frame.Inside = false;
  all.Recipe.Frame.BigColor = 0xFF123456;
  all.Recipe.Text.Text = "Line one\nLine two";
  SaveAllSettings(dir.File("b.ini"), all);

  TAllSettings back;
  LoadAllSettings(dir.File("b.ini"), back);
  EXPECT_TRUE(back.Recipe.Render.InternalJPG);
  EXPECT_EQ(back.Recipe.Render.ResizeWidth, 1024);
  EXPECT_EQ(back.MainPlace, all.MainPlace);
  EXPECT_FALSE(back.Recipe.Frame.Inside);
  EXPECT_EQ(back.Recipe.Frame.BigColor, 0xFF123456u);
  EXPECT_EQ(back.Recipe.Text.Text, "Line one\nLine two");
  const std::string text = test::ReadFile(dir.File("b.ini"));
  // A missing section gives npos, the largest size_t, so it fails whichever comparison puts it
  // first.
  EXPECT_LT(text.find("[Main]"), text.find("[MainFormPos]"));
  EXPECT_LT(text.find("[MainFormPos]"), text.find("[FrameMain]"));
  EXPECT_LT(text.find("[FrameMain]"), text.find("[TextMain]"));
}

// A row's value as text, so that rows of every kind compare alike.
template <class TOwner>
std::string StoredText(const TSettingsField<TOwner>& row, const TOwner& owner) {
  // Each field kind has its own branch. A radio row reads the member its On pointer names. Coded
  // rows go through Get. A window place becomes "Width,Height,Top,Left". Text is returned as it
  // stands.
  return std::visit(
      [&](const auto& value) -> std::string {
        using T = std::decay_t<decltype(value)>;
        if constexpr (std::is_same_v<T, TRadioField<TOwner>>) {
          return std::to_string(owner.*value.On);
        } else if constexpr (std::is_same_v<T, TCodedInteger<TOwner>>) {
          return std::to_string(value.Get(owner));
        } else if constexpr (std::is_same_v<T, TCodedText<TOwner>>) {
          return value.Get(owner);
        } else if constexpr (std::is_same_v<T, TWindowPlace TOwner::*>) {
          const TWindowPlace& p = owner.*value;
          return std::to_string(p.Width) + "," + std::to_string(p.Height) + "," +
                 std::to_string(p.Top) + "," + std::to_string(p.Left);
        } else if constexpr (std::is_same_v<T, std::string TOwner::*>) {
          return owner.*value;
        } else {
          // Plain numeric and bool members are streamed. The stream uses its default precision of
          // six significant digits, so 12.34 compares as "12.34" and 0.01 as "0.01".
          std::ostringstream text;
          text << owner.*value;
          return text.str();
        }
      },
      row.Value);
}

// Every written row holds a value other than its default in `saved` (so the check below
// cannot pass by default) and comes back from the file as it went in.
template <class TOwner>
void ExpectEveryRowComesBack(std::span<const TSettingsField<TOwner>> rows, const TOwner& saved,
                             const TOwner& loaded) {
  // Value-initialised, so a row counts as default when it equals what a new TOwner holds.
  const TOwner defaults{};
  for (const TSettingsField<TOwner>& row : rows) {
    // Read-only rows need not differ from the default or come back from the file.
    if (row.Rule.ReadOnly) continue;
    // Key may be null. It then prints as empty after the section.
    const std::string name = std::string("[") + row.Section + "] " + (row.Key ? row.Key : "");
    EXPECT_NE(StoredText(row, saved), StoredText(row, defaults)) << name << " left at default";
    EXPECT_EQ(StoredText(row, loaded), StoredText(row, saved)) << name;
  }
}

TEST(AllSettings, EveryRowOfEveryTableComesBackFromTheFile) {
  test::TempDir dir;
  const std::string path = dir.File("all.ini");
  // Every stored value differs from its default.
  TAllSettings all;
  // Designated initializers must follow declaration order. A member left out keeps its default,
  // and if it has a row the check below reports "left at default".
  all.Recipe.Render = {.Resize = true,
                       .ResizeWidth = 1600,
                       .ResizeHeight = 1200,
                       .Sharpen = 150,
                       .Reduce = true,
                       .ReduceToKB = 250,
                       .Frame = true,
                       .Text = true,
                       .Exif = false,
                       .InternalJPG = true,
                       .SmartFit = true,
                       .DropThumbnail = true,
                       .MinQuality = 45,
                       .Metadata = TMetadataMode::Essential,
                       .Background = 0xFF102030,
                       .Colours = TColourMode::Keep};
  all.Recipe.Frame = {.Inside = false,
                      .TransValue = 12,
                      .TransValueSmall = 250,
                      .Blur = true,
                      .BlurValue = 7,
                      .BigFrame = false,
                      .SmallFrame = false,
                      .InPixel = true,
                      .InPercent = false,
                      .BigColor = 0xFF00FF00,
                      .BigTop = 1.25,
                      .BigLeft = 2.5,
                      .BigRight = 10,
                      .BigBottom = 0.01,
                      .SmallColor = 0x80102030,
                      .SmallTop = 7.75,
                      .SmallLeft = 3,
                      .SmallRight = 0,
                      .SmallBottom = 12.34,
                      .SmallDistance = -1.5,
                      .FormPos = {600, 500, -10, 1920}};
  all.Recipe.Text = {.Text = "Summer\n2006",
                     .FontName = "DejaVu Serif",
                     .FontSize = 72,
                     .FontStyle = {true, true, true},
                     .FontColor = 0xFF0000FF,
                     .FontAlpha = 0,
                     .Align = {TTextAlign::THorz::Right, TTextAlign::TVert::Top},
                     .OffX = -40,
                     .OffY = 0,
                     .Shadow = false,
                     .ShadowColor = 0xFFFFFF00,
                     .ShadowAlpha = 255,
                     .ShadowOffX = 0,
                     .ShadowOffY = -2,
                     .ShadowBlur = 10,
                     .Smooth = false};
  all.MainPlace = {1000, 700, 5, 6};
  all.TextPlace = {300, 200, 7, 8};
  // Destination settings are not part of TAllSettings. They are written through their own call on
  // a TIniFile opened on the same path.
  const TConvertSettings c{.DirSource = false,
                           .DirFixed = true,
                           .DestDir = "/photos/web out/",
                           .NamePrefix = false,
                           .Prefix = "web_",
                           .Suffix = " small ",
                           .NameCounter = true,
                           .NumberName = "Trip_###",
                           .StartCounting = 41,
                           .KeepFileDate = true};

  SaveAllSettings(path, all);
  {
    // The inner scope ends `ini` before the file is read back below.
    TIniFile ini(path);
    SaveConvertSettings(ini, c);
  }
  TAllSettings back;
  LoadAllSettings(path, back);
  ExpectEveryRowComesBack(MainSettingsFields(), all.Recipe.Render, back.Recipe.Render);
  ExpectEveryRowComesBack(FrameSettingsFields(), all.Recipe.Frame, back.Recipe.Frame);
  ExpectEveryRowComesBack(TextSettingsFields(), all.Recipe.Text, back.Recipe.Text);
  // A new TIniFile reads the destination rows back from the file on disk.
  ExpectEveryRowComesBack(DestinationFields(), c, LoadConvertSettings(TIniFile(path)));
  EXPECT_EQ(back.MainPlace, all.MainPlace);
  EXPECT_EQ(back.TextPlace, all.TextPlace);
}

// Names of the changes made in a folder while `action` ran, with how often each happened.
template <class TAction>
std::map<std::string, int> FolderEvents(const std::filesystem::path& folder, TAction action) {
  // Non-blocking, so the read loop below stops when the queued events run out instead of waiting.
  // The watch is set before `action`, so every change it makes is queued.
  const int fd = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
  if (fd < 0 || inotify_add_watch(fd, folder.c_str(), IN_CREATE | IN_MOVED_TO | IN_MODIFY) < 0) {
    ADD_FAILURE() << "inotify is not available";
    return {};
  }
  action();
  std::map<std::string, int> events;
  // Aligned for inotify_event, because the records are read in place through casts.
  alignas(inotify_event) char buffer[64 * 1024];
  // On a non-blocking descriptor, read returns -1 (EAGAIN) once the queue is empty, which ends the
  // loop.
  for (ssize_t n; (n = read(fd, buffer, sizeof buffer)) > 0;) {
    for (char* p = buffer; p < buffer + n;) {
      const auto* e = reinterpret_cast<const inotify_event*>(p);
      const std::string name = e->len > 0 ? e->name : "";
      // Names starting with ".qf-" all count as "create temporary", and writes into them are not
      // counted. Only the temporary file's creation and the final rename remain.
      const bool temporary = name.rfind(".qf-", 0) == 0;
      if (e->mask & IN_CREATE) ++events[temporary ? "create temporary" : "create " + name];
      if (e->mask & IN_MOVED_TO) ++events["rename to " + name];
      if ((e->mask & IN_MODIFY) && !temporary) ++events["write into " + name];
      // Each record is the fixed header followed by `len` bytes of name, padded.
      p += sizeof(inotify_event) + e->len;
    }
  }
  close(fd);
  return events;
}

TEST(AllSettings, OneSaveReplacesTheFileOnceAndKeepsWhatItDoesNotKnow) {
  test::TempDir dir;
  const std::string path = dir.File("Quillfen.ini");
  test::WriteFile(path,
                  "; my notes\r\n[Main]\r\nLanguage=english\r\nResize=1\r\n\r\n"
                  "[Mine]\r\nColour=teal\r\n");
  TAllSettings all;
  all.Recipe.Render.Sharpen = 120;
  const auto events = FolderEvents(dir.Path(), [&] { SaveAllSettings(path, all); });
  // Exactly one temporary created and one rename, with no "write into Quillfen.ini". The target is
  // replaced whole, never rewritten in place.
  EXPECT_EQ(events,
            (std::map<std::string, int>{{"create temporary", 1}, {"rename to Quillfen.ini", 1}}));
  const std::string text = test::ReadFile(path);
  // rfind from position 0 tests a prefix. The comment line and Language stay first, and Resize
  // changes from 1 to 0 where it stood.
  EXPECT_EQ(text.rfind("; my notes\r\n[Main]\r\nLanguage=english\r\nResize=0\r\n", 0), 0u) << text;
  EXPECT_NE(text.find("\r\n\r\n[Mine]\r\nColour=teal\r\n"), std::string::npos) << text;
  EXPECT_NE(text.find("\r\nSharpen=120\r\n"), std::string::npos) << text;
  // The first '\n' sits directly after the first '\r'.
  EXPECT_EQ(text.find('\n'), text.find("\r\n") + 1);  // still CRLF throughout
  // With the check above, equal counts of '\r' and '\n' mean no line ending is a bare LF.
  EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), std::count(text.begin(), text.end(), '\r'));
}

// Files may grow no larger than `bytes` while it lives; a larger write fails with EFBIG as
// on a full disk.
class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t bytes) {
    // Saves the old limit so the destructor can restore it.
    getrlimit(RLIMIT_FSIZE, &FOld);
    // SIGXFSZ is ignored, so exceeding the limit makes the write fail with EFBIG instead of ending
    // the test process.
    FOldSignal = std::signal(SIGXFSZ, SIG_IGN);
    rlimit limit = FOld;
    // Only the soft limit is lowered. The hard limit stays, so the old soft limit can be set back.
    limit.rlim_cur = bytes;
    setrlimit(RLIMIT_FSIZE, &limit);
  }
  // Runs as the try block unwinds, so the file is read below without the limit.
  ~FileSizeLimit() {
    setrlimit(RLIMIT_FSIZE, &FOld);
    std::signal(SIGXFSZ, FOldSignal);
  }

 private:
  rlimit FOld{};
  void (*FOldSignal)(int) = nullptr;
};

TEST(AllSettings, AFailedSaveLeavesTheOldFileWholeAndNamesIt) {
  test::TempDir dir;
  const std::string path = dir.File("Quillfen.ini");
  // Room for the first few keys of a save, not for all of them.
  const std::string old = "[Main]\nResize=1\n; kept\n[Mine]\nColour=teal\n";
  test::WriteFile(path, old);
  TAllSettings all;
  try {
    // The old file fits under this limit, and a full save does not.
    FileSizeLimit limit(old.size() + 40);
    SaveAllSettings(path, all);
    ADD_FAILURE() << "no error";
  } catch (const Error& e) {
    // The error text must contain the target path.
    EXPECT_NE(std::string(e.what()).find(path), std::string::npos) << e.what();
  }
  EXPECT_EQ(test::ReadFile(path), old);
  // The directory holds only the original file, so the temporary was removed after the failure.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path()), {}), 1)
      << "a temporary file was left behind";
}

}  // namespace
}  // namespace quillfen
