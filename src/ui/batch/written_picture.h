// The batch run shows each file it has written in the preview, as the run goes. The written
// JPEG is decoded on a thread of its own, and only the newest file asked for is delivered, so
// a quick run never queues pictures nor holds up the window.
#pragma once

#include <QImage>
#include <QObject>
#include <QString>
#include <QThreadPool>
#include <cstdint>

namespace quillfen::ui {

class WrittenPicture : public QObject {
  Q_OBJECT
 public:
  explicit WrittenPicture(QObject* parent = nullptr);
  ~WrittenPicture() override;

  /// Decodes `jpegFile`; Loaded follows unless a newer file is asked for first. A file that
  /// cannot be decoded is passed over (the run reports its own errors).
  void Load(const QString& jpegFile);
  /// Nothing asked for so far is delivered any more (a preview of the user's takes the view).
  void Forget() {
    ++FRequested;
    FPool.clear();
  }

 signals:
  void Loaded(const QImage& picture);

 private:
  std::uint64_t FRequested = 0;  // user-interface thread only
  QThreadPool FPool;             // last: destroyed first, waiting for a decode in hand
};

}  // namespace quillfen::ui
