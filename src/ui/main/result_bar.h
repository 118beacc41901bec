// The bar under the preview (Panel2): the compressed size and the JPEG quality of the last
// render, the quality edit box behind a click on the quality, and the batch run's progress.
#pragma once

#include <QWidget>

class QLabel;
class QProgressBar;
class QSpinBox;

namespace quillfen::ui {

class ClickLabel;
class PopupEdit;

class ResultBar : public QWidget {
  Q_OBJECT
 public:
  explicit ResultBar(QWidget* parent = nullptr);

  /// The labels' texts ("123.45 KB", "85%").
  void SetResult(const QString& size, const QString& quality);
  QString SizeText() const;
  QString QualityText() const;

  /// The fixed quality (JPGQual), 90 at start; a search's result is written back here.
  int Quality() const;
  void SetQuality(int quality);

  /// Off during a batch run: a click on the quality opens no edit box (the quality and
  /// "Reduce Quality to max." are part of the recipe, which a run keeps as it started).
  void SetQualityEditable(bool editable);

  /// The batch run's line: which file of how many; hidden when `total` is 0.
  void SetProgress(int done, int total, const QString& file);

 signals:
  /// The quality edit box was left with this quality (already brought into 1..100).
  void QualityEntered(int quality);

 private:
  void OpenQualityBox();
  void QualityBoxLeft();

  QLabel* FNewSize;
  ClickLabel* FJpgQual;
  QSpinBox* FQualityBox;
  PopupEdit* FQualityEdit;
  QLabel* FRunText;
  QProgressBar* FRunBar;
  bool FQualityEditable = true;
};

}  // namespace quillfen::ui
