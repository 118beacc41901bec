// The command line's side of a batch run: progress on stderr, the overwrite question on a
// terminal (or a fixed answer), and Ctrl+C or SIGTERM as the abort request.
#pragma once

#include <chrono>
#include <cstdint>
#include <string>

#include "engine/batch_run.h"
#include "settings/messages.h"

namespace quillfen::cli {

enum class TOverwritePolicy { Ask, Overwrite, Skip };

class TConsoleObserver : public TBatchObserver {
 public:
  /// `policy` Ask asks on the terminal when standard input and error are terminals and
  /// skips otherwise. `total` is the number of files, for the progress bar. The texts come
  /// from `messages`, which must outlive the observer.
  TConsoleObserver(TOverwritePolicy policy, std::size_t total, const TMessageTable& messages);

  void ShowMessage(const std::string& text) override;
  bool AskOverwrite(const std::string& path, const std::string& question) override;
  void FileStarted(std::size_t index, const std::string& source) override;
  void FileFinished(std::size_t index, const TFileOutcome& outcome) override;
  /// True once Ctrl+C or SIGTERM came (see stop_signals.h): the files in hand are finished.
  bool AbortRequested() override;

 private:
  void DrawBar(const std::string& current);
  void ClearBar();

  TOverwritePolicy FPolicy;
  const TMessageTable& FMessages;
  bool FTerminal;
  std::size_t FTotal;
  std::size_t FDone = 0;
  std::chrono::steady_clock::time_point FStart;
  bool FBarShown = false;
};

}  // namespace quillfen::cli
