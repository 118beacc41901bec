// How the command line reacts to the signals that end a run: Ctrl+C (SIGINT), SIGTERM and
// SIGHUP (the terminal closed) ask the run to stop after the files in hand, so that it cleans up
// and prints its summary; SIGXFSZ (a file size limit) becomes an ordinary write error instead of
// killing the process with a partial file left behind.
#pragma once

namespace quillfen::cli {

/// Installs the handlers. A second SIGINT, SIGTERM or SIGHUP ends the program at once.
void InstallStopSignals();

/// The signal that asked the run to stop (SIGINT, SIGTERM, SIGHUP), or 0.
int StopSignal();

/// The exit status of a run whose own result is `status`: 128 + the signal when a signal
/// stopped it (130 for Ctrl+C, 143 for SIGTERM, 129 for SIGHUP), else `status`.
int ExitStatus(int status);

}  // namespace quillfen::cli
