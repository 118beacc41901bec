// How long the desktop program's event loop goes without running, while a large photo is
// previewed and while a batch runs. A 2 ms timer probes the loop; the longest gap between
// two of its ticks, less the 2 ms, is the longest stall the user could feel (goal: < 50 ms).
// The baseline is the same preview rendered on the window's own thread, as a program without
// a worker would: there the stall is the whole render.
// An idle stretch first gives the machine's own noise floor (other processes, the scheduler).
// Usage: ui_stall_bench [PHOTO] [BATCH_PHOTO...]   (QT_QPA_PLATFORM defaults to offscreen)
#include <QApplication>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QMessageBox>
#include <QSlider>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "engine/render.h"
#include "engine/render_worker.h"
#include "engine/source_loader.h"
#include "naming/convert_options.h"
#include "ui/batch/batch_controller.h"
#include "ui/list/file_list_model.h"
#include "ui/main/main_window.h"
#include "ui/preview/image_view.h"
#include "ui/preview/preview_controller.h"
#include "ui/preview/zoom_bar.h"

namespace {

using namespace quillfen;
using namespace quillfen::ui;

class TQuiet : public TFrontEnd {
 public:
  void ShowMessage(const std::string&) override {}
  bool AskOverwrite(const std::string&, const std::string&) override { return false; }
};

/// Records the longest gap between ticks of a fast timer while `work` runs, until `done`.
struct TStall {
  double LongestMs = 0;
  double TotalMs = 0;
};

TStall Probe(const std::function<void()>& work, const std::function<bool()>& done) {
  constexpr int kTickMs = 2;
  QElapsedTimer clock, sinceTick;
  TStall stall;
  QTimer probe;
  probe.setTimerType(Qt::PreciseTimer);
  probe.setInterval(kTickMs);
  QObject::connect(&probe, &QTimer::timeout, [&] {
    stall.LongestMs = std::max(stall.LongestMs, sinceTick.nsecsElapsed() / 1e6 - kTickMs);
    sinceTick.restart();
  });
  clock.start();
  sinceTick.start();
  probe.start();
  QTimer::singleShot(0, work);
  while (!done() || clock.elapsed() < 50)
    QApplication::processEvents(QEventLoop::WaitForMoreEvents);
  // One more tick after the end, so a stall by the last delivery counts too.
  QElapsedTimer tail;
  tail.start();
  while (tail.elapsed() < 20) QApplication::processEvents(QEventLoop::WaitForMoreEvents);
  stall.TotalMs = clock.nsecsElapsed() / 1e6;
  return stall;
}

void CloseBoxes(QWidget& window) {
  for (QMessageBox* box : window.findChildren<QMessageBox*>())
    if (box->isVisible()) box->done(QMessageBox::Ok);
}

void Report(const char* what, const TStall& stall) {
  std::printf("  %-44s %9.1f ms longest stall  (%8.0f ms in all)\n", what, stall.LongestMs,
              stall.TotalMs);
}

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  const std::string photos = QUILLFEN_BENCH_PHOTOS;
  const std::string photo = argc > 1 ? argv[1] : photos + "/mei_Issue_266.jpg";
  std::vector<std::string> batch;
  for (int i = 2; i < argc; ++i) batch.push_back(argv[i]);
  if (batch.empty())
    batch = {photos + "/mei_Issue_266.jpg", photos + "/exifr_canon-dslr.jpg",
             photos + "/mei_Leica_T_Typ701.jpg"};

  QTemporaryDir home;
  std::filesystem::path folder = home.path().toStdString();
  {
    FILE* ini = std::fopen((folder / "Quillfen.ini").c_str(), "w");
    std::fputs(
        "[Main]\nLanguage=english\nResize=1\nResizeWidth=1600\nResizeHeight=1600\n"
        "Sharpen=50\nReduce=1\nReduceToKB=300\n",
        ini);
    std::fclose(ini);
  }
  MainWindow window({}, folder.string());
  window.resize(1200, 800);
  window.show();
  QApplication::processEvents();

  TQuiet quiet;
  const TSourcePicture probe = LoadSource(photo, TMessageTable(), quiet);
  std::printf("preview of %s (%d x %d, %.1f MP), sharpen 0.50, 300 KB limit\n",
              std::filesystem::path(photo).filename().c_str(), probe.Picture.Width(),
              probe.Picture.Height(), probe.Picture.Width() * double(probe.Picture.Height()) / 1e6);

  double baselineMs = 0;
  // What this machine's scheduler alone costs the loop: nothing is asked of it for 1.5 s.
  QElapsedTimer idleClock;
  const TStall idle = Probe([&] { idleClock.start(); },
                            [&] { return idleClock.isValid() && idleClock.elapsed() > 1500; });

  window.AddFiles({QString::fromStdString(photo)});
  PreviewController* preview = window.Preview();
  auto previewDone = [&] { return !preview->Busy() && !window.View()->Smoothing(); };
  Report("idle window (this machine's noise floor)", idle);
  for (bool resize : {true, false}) {
    QCheckBox* box = window.findChild<QCheckBox*>(QStringLiteral("cbResize"));
    box->setChecked(resize);
    std::printf("%s\n", resize ? "resized to 1600 x 1600:" : "at full size (no resize):");
    window.Zoom()->Slider()->setValue(0);
    const TStall atOne = Probe([&] { preview->ShowRow(0); }, previewDone);
    window.Zoom()->Slider()->setValue(-60);  // the whole picture in view, smoothed down
    const TStall zoomed = Probe([&] { preview->ShowRow(0); }, previewDone);
    // Baseline: the same load and render on the window's thread.
    bool baselineDone = false;
    const TStall baseline = Probe(
        [&] {
          TRenderJob job;
          job.Recipe = window.CurrentRecipe();
          job.Source = std::make_shared<const TSourcePicture>(
              LoadSource(photo, job.Messages, quiet, job.Recipe.InternalJPG));
          TRenderWorker worker;
          TRenderControl control;
          baselineDone = Render(job, worker, control).has_value();
        },
        [&] { return baselineDone; });
    Report("worker render, view at 100 %", atOne);
    Report("worker render, view at 25 % (smoothed)", zoomed);
    Report("baseline: render on the window's thread", baseline);
    std::printf("  ratio worker / baseline: %.4f (100 %%), %.4f (25 %%)\n",
                atOne.LongestMs / baseline.LongestMs, zoomed.LongestMs / baseline.LongestMs);
    baselineMs = std::max(baselineMs, baseline.LongestMs);
  }

  QTemporaryDir out;
  TConvertSettings settings;
  settings.DirSource = false;
  settings.DirFixed = true;
  settings.DestDir = out.path().toStdString();
  window.ListModel()->DeleteRows({0});
  QStringList files;
  for (const std::string& f : batch) files << QString::fromStdString(f);
  window.AddFiles(files);
  const TStall run = Probe([&] { window.StartConversion(TConvertOptions(settings)); },
                           [&] { return !window.Batch()->Running(); });
  std::printf("batch run of %zu photos\n", batch.size());
  Report("batch on its worker thread", run);
  std::printf("  ratio batch / baseline render: %.4f\n", run.LongestMs / baselineMs);
  CloseBoxes(window);
  window.close();
  return 0;
}
