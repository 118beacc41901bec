// The desktop program's --version and --help: answered on standard output, without a window
// and without a display.
#include "ui/app/terminal_answer.h"

#include <gtest/gtest.h>

#include "support/test_support.h"

namespace quillfen::ui {
namespace {

TEST(TerminalAnswer, VersionAndHelpAreAnsweredAnyOtherCommandLineOpensTheWindow) {
  const std::string version = std::string("quillfen ") + QUILLFEN_VERSION + "\n";
  struct Case {
    std::vector<std::string> Args;
    std::string Starts;  // "" for no answer
  };
  const Case cases[] = {
      {{}, ""},
      {{"photo.jpg", "/Auto=1", "/Ini=web.ini"}, ""},
      {{"./--help", "-version", "--Version", "-help", "--helpme"}, ""},
      {{"--version"}, version},
      {{"photo.jpg", "--version", "--help"}, version},
      {{"-h"}, "Usage: quillfen "},
      {{"a.jpg", "--help", "--version"}, "Usage: quillfen "},
  };
  for (const Case& c : cases) {
    const auto answer = TerminalAnswer(c.Args);
    if (c.Starts.empty()) {
      EXPECT_FALSE(answer) << *answer;
    } else {
      ASSERT_TRUE(answer) << c.Starts;
      EXPECT_EQ(answer->substr(0, c.Starts.size()), c.Starts);
    }
  }
  // The help names what the program takes.
  const std::string help = *TerminalAnswer({"--help"});
  for (const char* item : {"/Ini=NAME", "/Auto=1", "--version", "-h, --help", "quillfen-cli"})
    EXPECT_NE(help.find(item), std::string::npos) << item;
}

// The real program, with no display to be had: Qt would end the program with an error if it
// tried to open one.
TEST(TerminalAnswer, TheProgramAnswersWithoutADisplay) {
  const std::string run = "env -u DISPLAY -u WAYLAND_DISPLAY QT_QPA_PLATFORM=xcb " +
                          test::ShellQuote(QUILLFEN_DESKTOP_PATH);
  auto r = test::RunCommand(run + " --version 2>/dev/null");
  EXPECT_EQ(r.ExitCode, 0);
  EXPECT_EQ(r.Output, std::string("quillfen ") + QUILLFEN_VERSION + "\n");
  r = test::RunCommand(run + " photo.jpg --help 2>/dev/null");
  EXPECT_EQ(r.ExitCode, 0);
  EXPECT_EQ(r.Output, *TerminalAnswer({"--help"}));
  // Without either, the same command line does need the display.
  r = test::RunCommand("timeout 20 " + run + " 2>&1");
  EXPECT_NE(r.ExitCode, 0) << r.Output;
}

}  // namespace
}  // namespace quillfen::ui
