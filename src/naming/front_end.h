// What the engine asks of a front end: the desktop program shows message boxes, the
// command line prints lines or asks on the terminal.
#pragma once

#include <string>

namespace quillfen {

/// Implemented by each front end. The engine calls it from the thread that runs the
/// operation; an implementation used by parallel workers must be thread-safe.
class TFrontEnd {
 public:
  virtual ~TFrontEnd() = default;
  /// A simple message with an OK button (an unknown extension, the end of a run).
  virtual void ShowMessage(const std::string& text) = 0;
  /// Asks whether an existing file may be replaced; `question` is the full text.
  virtual bool AskOverwrite(const std::string& path, const std::string& question) = 0;
};

}  // namespace quillfen
