/*
 * Decodes written JPEGs on a one-thread pool and hands each picture back through a queued Loaded
 * signal. Each Load takes a new serial. The picture is emitted only when no later Load or Forget
 * has raised FRequested in the meantime.
 */
#include "ui/batch/written_picture.h"

#include <exception>

#include "codec/jpeg_codec.h"
#include "ui/preview/qt_image.h"

namespace quillfen::ui {

// With one thread, decodes run one at a time in the order they were asked for.
WrittenPicture::WrittenPicture(QObject* parent) : QObject(parent) { FPool.setMaxThreadCount(1); }

WrittenPicture::~WrittenPicture() {
  // Queued decodes are dropped, then any running one is awaited, so no task touches this object
  // after it is gone.
  FPool.clear();
  FPool.waitForDone();
}

void WrittenPicture::Load(const QString& jpegFile) {
  // FRequested is only read and raised on the user-interface thread; the task merely carries its
  // own serial.
  const std::uint64_t serial = ++FRequested;
  FPool.clear();  // a file still waiting is not worth decoding any more
  FPool.start([this, serial, file = jpegFile.toStdString()] {
    QImage picture;
    try {
      TBitmap32 bitmap;
      LoadJpegFile(bitmap, file);
      picture = ToQImage(bitmap);
    } catch (const std::exception&) {
      // A file that cannot be decoded delivers nothing and leaves the current view as it is.
      return;
    }
    QMetaObject::invokeMethod(
        this,
        [this, serial, picture] {
          if (serial == FRequested) emit Loaded(picture);
        },
        Qt::QueuedConnection);
  });
}

}  // namespace quillfen::ui
