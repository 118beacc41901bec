/*
 * Runs the engine's RunConversion on a std::thread and turns all it reports into queued calls on
 * the controller, so signals and message boxes happen on the user-interface thread. Start moves
 * the files and options into the thread. Work builds its own list, runs a single job that stops on
 * error, and posts a TRunEnd whose handler also joins the thread. The overwrite question blocks
 * the worker on a condition variable until the window answers or the destructor sets FStopping.
 */
#include "ui/batch/batch_controller.h"

#include <QMessageBox>
#include <QWidget>

#include "ui/main/display_text.h"
#include "ui/main/message_boxes.h"

namespace quillfen::ui {

/// The run's front end on the worker thread: everything it learns goes to the window
/// through queued calls.
class BatchController::Observer : public TBatchObserver {
 public:
  // FList is the worker's own list, which lives on Work's stack as long as this observer does.
  Observer(BatchController& owner, const TFileList& list) : FOwner(owner), FList(list) {}

  // The text is converted on the worker, and the posted call captures only copies and the owner
  // pointer.
  void ShowMessage(const std::string& text) override {
    const QString message = DisplayText(text);
    FOwner.Post([owner = &FOwner, message] { ShowInfoBox(owner->FWindow, QString(), message); });
  }
  bool AskOverwrite(const std::string& path, const std::string& question) override {
    return FOwner.AskFromWorker(path, question);
  }
  void FileStarted(std::size_t index, const std::string& source) override {
    // The count and path are computed now because the posted call runs later, on the other thread.
    const int count = static_cast<int>(FList.Rows().size());
    const QString path = QString::fromStdString(source);
    FOwner.Post([owner = &FOwner, index, count, path] {
      emit owner->FileStarted(static_cast<int>(index), count, path);
    });
  }
  void FileFinished(std::size_t index, const TFileOutcome& outcome) override {
    // at() throws for an index outside the list instead of reading past it.
    const TListRow& row = FList.Rows().at(index);
    const QString size = QString::fromStdString(row.SizeText);
    const QString kb = QString::fromStdString(row.KBText);
    const QString newSize = QString::fromStdString(outcome.NewSizeText);
    const int quality = outcome.Quality;
    // Only a written file gives a target. Other outcomes post an empty path, which the signal
    // documents as skipped.
    const QString target = outcome.Kind == TFileOutcome::TKind::Written
                               ? QString::fromStdString(outcome.Target)
                               : QString();
    FOwner.Post([owner = &FOwner, index, size, kb, newSize, quality, target] {
      emit owner->FileFinished(static_cast<int>(index), size, kb, newSize,
                               QStringLiteral("%1%").arg(quality), quality, target);
    });
  }
  // The engine reads this flag, which Escape sets from the user-interface thread; being atomic
  // makes the cross-thread read well defined.
  bool AbortRequested() override { return FOwner.FAbort; }

 private:
  BatchController& FOwner;
  const TFileList& FList;
};

BatchController::BatchController(QWidget* window) : QObject(window), FWindow(window) {
  // TRunEnd is registered so it can travel through queued signal connections.
  qRegisterMetaType<TRunEnd>();
  // The default question is a modal Yes/No box with No as the default, so pressing Enter does not
  // replace a file.
  AskOverwrite = [this](const QString& path, const QString& question) {
    Q_UNUSED(path);
    QMessageBox box(QMessageBox::Question, QString(), question, QMessageBox::Yes | QMessageBox::No,
                    FWindow);
    box.setObjectName(QStringLiteral("overwriteBox"));
    box.setDefaultButton(QMessageBox::No);
    return box.exec() == QMessageBox::Yes;
  };
}

// The order matters. Setting abort stops the engine after the file in hand. Setting FStopping
// under the lock makes a waiting AskFromWorker return false, and the notify wakes it. Without that
// wake-up, the join could wait forever on a worker blocked in the question.
BatchController::~BatchController() {
  FAbort = true;
  {
    std::lock_guard guard(FLock);
    FStopping = true;
  }
  FAnswered.notify_all();
  if (FThread.joinable()) FThread.join();
}

// The call is queued to this object's thread, so it runs in the user-interface event loop.
void BatchController::Post(std::function<void()> call) {
  QMetaObject::invokeMethod(this, std::move(call), Qt::QueuedConnection);
}

void BatchController::Start(std::vector<std::string> files, TConvertOptions options,
                            TRenderRecipe recipe, TMessageTable messages) {
  // A second Start during a run is ignored.
  if (FRunning) return;
  if (FThread.joinable()) FThread.join();  // the last run has ended already
  FRunning = true;
  // The flag is reset before the thread starts, so an Escape from the last run cannot stop this
  // one.
  FAbort = false;
  FThread = std::thread([this, files = std::move(files), options = std::move(options),
                         recipe = std::move(recipe), messages = std::move(messages)]() mutable {
    Work(std::move(files), std::move(options), std::move(recipe), std::move(messages));
  });
}

void BatchController::Work(std::vector<std::string> files, TConvertOptions options,
                           TRenderRecipe recipe, TMessageTable messages) {
  // The worker rebuilds the list from the paths, so the window's own list may change during the
  // run.
  TFileList list;
  list.AddFiles(files);
  Observer observer(*this, list);
  TRunEnd end;
  try {
    TBatchOptions batch;
    batch.Jobs = 1;
    batch.StopOnError = true;
    const TRunReport report = RunConversion(list, options, recipe, messages, observer, batch);
    end.Aborted = report.Aborted;
    end.Written = report.Written;
    end.Message = DisplayText(report.FinalMessage);
  } catch (const std::exception& e) {
    end.Failed = true;
    end.Message = DisplayText(messages.ErrorText(e));
  }
  end.Counter = options.Settings().StartCounting;
  // FRunning is cleared and the thread joined on the user-interface thread before RunFinished. A
  // handler may therefore Start again at once, and the join is short because Work returns right
  // after posting.
  Post([this, end] {
    FRunning = false;
    if (FThread.joinable()) FThread.join();
    emit RunFinished(end);
  });
}

bool BatchController::AskFromWorker(const std::string& path, const std::string& question) {
  {
    // Under the lock, a stopping controller asks nothing and answers "do not replace". Clearing
    // FAnswer keeps an earlier answer from being taken for this one.
    std::lock_guard guard(FLock);
    if (FStopping) return false;
    FAnswer.reset();
  }
  const QString qpath = QString::fromStdString(path);
  const QString qquestion = DisplayText(question);
  Post([this, qpath, qquestion] {
    const bool yes = AskOverwrite(qpath, qquestion);
    {
      std::lock_guard guard(FLock);
      FAnswer = yes;
    }
    FAnswered.notify_all();
  });
  std::unique_lock guard(FLock);
  // The predicate guards against spurious wake-ups and ends the wait on an answer or on the
  // destructor's stop. After a stop, value_or gives false.
  FAnswered.wait(guard, [this] { return FStopping || FAnswer.has_value(); });
  return FAnswer.value_or(false);
}

}  // namespace quillfen::ui
