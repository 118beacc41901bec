// The batch run from the window: the engine's conversion on a worker thread over a copy of
// the list, progress and results back through queued calls, the overwrite question asked in
// the window while the worker waits, and Escape ending the run after the file in hand.
#pragma once

#include <QObject>
#include <QString>
#include <atomic>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "engine/batch_run.h"
#include "naming/convert_options.h"

class QWidget;

namespace quillfen::ui {

/// What a finished run reports to the window.
struct TRunEnd {
  bool Failed = false;   ///< an error stopped the run (Message is the error)
  bool Aborted = false;  ///< Escape ended it after the file in hand
  int Written = 0;
  QString Message;  ///< the final message (Str3 or Str8 with the count) or the error
  int Counter = 0;  ///< the naming counter after the last name given
};

/// One run at a time; user-interface thread only. The destructor stops a run after the file
/// in hand and waits for it.
class BatchController : public QObject {
  Q_OBJECT
 public:
  explicit BatchController(QWidget* window);
  ~BatchController() override;

  bool Running() const { return FRunning; }
  /// Starts converting `files` (rows of the list, in order) with the given options and
  /// recipe. Does nothing while a run is active.
  void Start(std::vector<std::string> files, TConvertOptions options, TRenderRecipe recipe,
             TMessageTable messages);
  /// Escape: the run ends once the file in hand is complete.
  void Abort() { FAbort = true; }

  /// Asks whether an existing file may be replaced; a message box unless replaced (tests).
  std::function<bool(const QString& path, const QString& question)> AskOverwrite;

 signals:
  void FileStarted(int index, int count, const QString& path);
  /// A file is done: the row's columns and the labels' texts for it, and the file written
  /// (empty when it was skipped).
  void FileFinished(int index, const QString& sizeText, const QString& kbText,
                    const QString& newSizeText, const QString& qualityText, int quality,
                    const QString& written);
  void RunFinished(const quillfen::ui::TRunEnd& end);

 private:
  class Observer;
  void Work(std::vector<std::string> files, TConvertOptions options, TRenderRecipe recipe,
            TMessageTable messages);
  bool AskFromWorker(const std::string& path, const std::string& question);
  void Post(std::function<void()> call);

  QWidget* FWindow;
  bool FRunning = false;
  std::atomic<bool> FAbort{false};
  std::thread FThread;
  std::mutex FLock;
  std::condition_variable FAnswered;
  std::optional<bool> FAnswer;
  bool FStopping = false;
};

}  // namespace quillfen::ui

Q_DECLARE_METATYPE(quillfen::ui::TRunEnd)
