#include "cli/console_observer.h"

#include <unistd.h>

#include <cstdio>
#include <iostream>

#include "cli/render_command.h"
#include "cli/stop_signals.h"

namespace quillfen::cli {
namespace {

std::string Clock(double seconds) {
  const long s = static_cast<long>(seconds + 0.5);
  char buf[32];
  std::snprintf(buf, sizeof buf, "%ld:%02ld", s / 60, s % 60);
  return buf;
}

std::string Shorten(const std::string& text, std::size_t width) {
  if (text.size() <= width) return text;
  return "..." + text.substr(text.size() - (width - 3));
}

}  // namespace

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

bool TConsoleObserver::AskOverwrite(const std::string& path, const std::string& question) {
  if (FPolicy == TOverwritePolicy::Overwrite) return true;
  if (FPolicy == TOverwritePolicy::Skip || !FTerminal || !::isatty(STDIN_FILENO)) return false;
  ClearBar();
  std::cerr << question << " " << FMessages.Text(TMessage::CliAskAnswers) << " " << std::flush;
  std::string answer;
  if (!std::getline(std::cin, answer)) return false;
  (void)path;
  return !answer.empty() &&
         (answer[0] == 'y' || answer[0] == 'Y' || answer[0] == 'j' || answer[0] == 'J');
}

void TConsoleObserver::FileStarted(std::size_t, const std::string& source) {
  if (FTerminal) DrawBar(source);
}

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
  if (FTerminal && FDone < FTotal) DrawBar("");
}

void TConsoleObserver::DrawBar(const std::string& current) {
  const double elapsed =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - FStart).count();
  const std::size_t width = 24;
  const std::size_t filled = FTotal ? FDone * width / FTotal : width;
  std::string bar = "[" + std::string(filled, '#') + std::string(width - filled, '-') + "]";
  std::string eta = "--:--";
  if (FDone > 0 && FTotal > FDone)
    eta = Clock(elapsed / static_cast<double>(FDone) * static_cast<double>(FTotal - FDone));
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
