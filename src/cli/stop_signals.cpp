#include "cli/stop_signals.h"

#include <atomic>
#include <csignal>

namespace quillfen::cli {
namespace {

std::atomic<int> gStopSignal{0};
static_assert(std::atomic<int>::is_always_lock_free, "set from a signal handler");

extern "C" void OnStopSignal(int signal) {
  gStopSignal = signal;
  std::signal(signal, SIG_DFL);  // the second one ends the program
}

}  // namespace

void InstallStopSignals() {
  std::signal(SIGINT, OnStopSignal);
  std::signal(SIGTERM, OnStopSignal);
  // A closed terminal ends the run as SIGTERM does: the files in hand, the summary and the
  // stored counter, exit status 129.
  std::signal(SIGHUP, OnStopSignal);
  // write() then fails with EFBIG, which the writers report and clean up after.
  std::signal(SIGXFSZ, SIG_IGN);
}

int StopSignal() { return gStopSignal; }

int ExitStatus(int status) {
  const int signal = gStopSignal;
  return signal != 0 ? 128 + signal : status;
}

}  // namespace quillfen::cli
