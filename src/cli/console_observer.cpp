/*
 * Reports a batch run's progress on standard error and answers the engine's questions on behalf of
 * the user. Each file's start redraws a one-line progress bar, and each file's finish clears it,
 * prints the file's result and redraws the bar while files remain. Any other output first clears
 * the bar so it never mixes with the bar's line. Overwrite questions are answered from the fixed
 * policy, or by reading a line from the terminal. Aborting is left to the stop signal state.
 */
#include "cli/console_observer.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <iostream>
#include <optional>

#include "cli/render_command.h"
#include "cli/stop_signals.h"

namespace quillfen::cli {
namespace {

// Rounds to the nearest second: 125.6 seconds becomes 126, printed "2:06"; minutes are not folded
// into hours.
std::string Clock(double seconds) {
  const long s = static_cast<long>(seconds + 0.5);
  char buf[32];
  std::snprintf(buf, sizeof buf, "%ld:%02ld", s / 60, s % 60);
  return buf;
}

// Keeps the end of the text, where the file name is; with width 40, a 50-character path becomes
// "..." plus its last 37 characters. The width must be at least 3.
std::string Shorten(const std::string& text, std::size_t width) {
  if (text.size() <= width) return text;
  return "..." + text.substr(text.size() - (width - 3));
}

}  // namespace

// Whether standard error is a terminal is checked once here, and decides if a bar is drawn at all.
TConsoleObserver::TConsoleObserver(TOverwritePolicy policy, std::size_t total,
                                   const TMessageTable& messages)
    : FPolicy(policy),
      FMessages(messages),
      FTerminal(::isatty(STDERR_FILENO) != 0),
      FTotal(total),
      FStart(std::chrono::steady_clock::now()) {}

bool TConsoleObserver::AbortRequested() { return StopSignal() != 0; }

void TConsoleObserver::ShowMessage(const std::string& text) {
  ClearBar();
  std::cerr << OneLine(text) << "\n";
}

namespace {

// One line from the terminal, or nothing at the end of the input or when a stop signal came
// while the question waited: the signal may reach any of the run's threads, so the wait
// looks at it between short polls instead of relying on an interrupted read.
std::optional<std::string> ReadAnswer() {
  // Reads one byte at a time so nothing past the newline is taken from standard input.
  std::string line;
  for (;;) {
    if (StopSignal() != 0) return std::nullopt;
    pollfd input{STDIN_FILENO, POLLIN, 0};
    const int ready = ::poll(&input, 1, 100);
    if (ready < 0 && errno != EINTR) return std::nullopt;
    if (ready <= 0) continue;
    char c = 0;
    const ssize_t n = ::read(STDIN_FILENO, &c, 1);
    if (n < 0 && errno == EINTR) continue;
    // At the end of the input, a partly typed line still counts as the answer.
    if (n <= 0) return line.empty() ? std::nullopt : std::optional<std::string>(line);
    if (c == '\n') return line;
    line += c;
  }
}

}  // namespace

// A question is only asked when both standard input and standard error are terminals; otherwise
// Ask behaves as Skip.
bool TConsoleObserver::AskOverwrite(const std::string& path, const std::string& question) {
  if (FPolicy == TOverwritePolicy::Overwrite) return true;
  if (FPolicy == TOverwritePolicy::Skip || !FTerminal || !::isatty(STDIN_FILENO)) return false;
  ClearBar();
  std::cerr << question << " " << FMessages.Text(TMessage::CliAskAnswers) << " " << std::flush;
  const std::optional<std::string> answer = ReadAnswer();
  if (!answer) {
    std::cerr << "\n";
    return false;  // the end of the input, or Ctrl+C: the run then stops after this file
  }
  (void)path;
  // Only the first character counts, so "yes" and "ja" both accept, and an empty line refuses.
  return !answer->empty() &&
         ((*answer)[0] == 'y' || (*answer)[0] == 'Y' || (*answer)[0] == 'j' || (*answer)[0] == 'J');
}

void TConsoleObserver::FileStarted(std::size_t, const std::string& source) {
  if (FTerminal) DrawBar(source);
}

// The count of finished files is raised before anything is printed, so the redrawn bar already
// includes this file.
void TConsoleObserver::FileFinished(std::size_t, const TFileOutcome& o) {
  ++FDone;
  ClearBar();
  using K = TFileOutcome::TKind;
  if (o.Kind == K::Written)
    std::cerr << WrittenLine(o, FMessages) << "\n";
  else if (o.MessageNamesSource)
    std::cerr << OneLine(o.Message) << "\n";
  else
    std::cerr << FMessages.Format(
                     o.Kind == K::Skipped ? TMessage::CliFileSkipped : TMessage::CliFileFailed,
                     {o.Source, OneLine(o.Message)})
              << "\n";
  // The bar is not redrawn after the last file, which leaves the line free for the summary.
  if (FTerminal && FDone < FTotal) DrawBar("");
}

void TConsoleObserver::DrawBar(const std::string& current) {
  const double elapsed =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - FStart).count();
  const std::size_t width = 24;
  // An empty batch shows a full bar rather than dividing by zero.
  const std::size_t filled = FTotal ? FDone * width / FTotal : width;
  std::string bar = "[" + std::string(filled, '#') + std::string(width - filled, '-') + "]";
  std::string eta = "--:--";
  // The remaining time is the average time per finished file multiplied by the files left: 3 done
  // in 60 seconds with 7 left gives 140 seconds, or "2:20".
  if (FDone > 0 && FTotal > FDone)
    eta = Clock(elapsed / static_cast<double>(FDone) * static_cast<double>(FTotal - FDone));
  // The carriage return and the ANSI erase-to-end-of-line sequence overwrite the previous bar in
  // place.
  std::cerr << "\r\033[K" << bar << " " << FDone << "/" << FTotal << "  "
            << FMessages.Format(TMessage::CliProgress, {Clock(elapsed), eta}) << "  "
            << Shorten(current, 40) << std::flush;
  FBarShown = true;
}

void TConsoleObserver::ClearBar() {
  if (!FBarShown) return;
  std::cerr << "\r\033[K" << std::flush;
  FBarShown = false;
}

}  // namespace quillfen::cli
