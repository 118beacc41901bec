/*
 * Shows the last render's compressed size and quality, and a batch run's progress bar with the
 * current file name. A click on the quality opens a pop-up spin box. When it is left, the value is
 * clamped to 1..100 and sent out as QualityEntered. The spin box also holds the fixed quality:
 * Quality and SetQuality read and write it whether or not it is shown.
 */
#include "ui/main/result_bar.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QSpinBox>
#include <algorithm>

#include "ui/main/click_label.h"
#include "ui/main/popup_edit.h"

namespace quillfen::ui {

ResultBar::ResultBar(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("Panel2"));
  auto* sizeTitle = new QLabel(QStringLiteral("Compressed Filesize:"), this);
  sizeTitle->setObjectName(QStringLiteral("labCompressedSize"));
  FNewSize = new QLabel(QStringLiteral("..."), this);
  FNewSize->setObjectName(QStringLiteral("labNewSize"));
  auto* qualityTitle = new QLabel(QStringLiteral("JPEG-Quality:"), this);
  qualityTitle->setObjectName(QStringLiteral("labJpgQualTitel"));
  FJpgQual = new ClickLabel(QStringLiteral("..."), this);
  FJpgQual->setObjectName(QStringLiteral("labJpgQual"));
  FJpgQual->setCursor(Qt::IBeamCursor);
  FJpgQual->setToolTip(tr("Click to set a fixed quality"));
  // Both value labels get room for a wide size text, so the row does not jump as results change
  // length.
  for (QLabel* value : {FNewSize, static_cast<QLabel*>(FJpgQual)}) {
    value->setMinimumWidth(fontMetrics().horizontalAdvance(QStringLiteral("000,000.00 KB")));
    value->setTextInteractionFlags(Qt::NoTextInteraction);
  }
  FQualityBox = new QSpinBox(this);
  FQualityBox->setObjectName(QStringLiteral("dfJPGQual"));
  // The wide range lets any typed number through, and QualityBoxLeft narrows it to 1..100
  // afterwards.
  FQualityBox->setRange(-999999, 999999);
  FQualityBox->setValue(90);
  FQualityEdit = new PopupEdit(FQualityBox);

  FRunText = new QLabel(this);
  FRunText->setObjectName(QStringLiteral("labRunFile"));
  FRunBar = new QProgressBar(this);
  FRunBar->setObjectName(QStringLiteral("gaugeRun"));
  FRunBar->setMaximumWidth(220);
  // Both stay hidden until SetProgress is called with a positive total.
  FRunText->hide();
  FRunBar->hide();

  auto* values = new QGridLayout;
  values->setVerticalSpacing(0);
  values->addWidget(sizeTitle, 0, 0, Qt::AlignRight);
  values->addWidget(FNewSize, 0, 1);
  values->addWidget(qualityTitle, 1, 0, Qt::AlignRight);
  values->addWidget(FJpgQual, 1, 1);
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(8, 2, 8, 2);
  row->addWidget(FRunBar);
  row->addWidget(FRunText, 1);
  row->addStretch(0);
  row->addLayout(values);

  connect(FJpgQual, &ClickLabel::Clicked, this, &ResultBar::OpenQualityBox);
  connect(FQualityEdit, &PopupEdit::Left, this, &ResultBar::QualityBoxLeft);
}

void ResultBar::SetResult(const QString& size, const QString& quality) {
  FNewSize->setText(size);
  FJpgQual->setText(quality);
}

QString ResultBar::SizeText() const { return FNewSize->text(); }
QString ResultBar::QualityText() const { return FJpgQual->text(); }
int ResultBar::Quality() const { return FQualityBox->value(); }
void ResultBar::SetQuality(int quality) { FQualityBox->setValue(quality); }

// The bar's value counts finished files, while its text numbers the file in progress. Done 2 of 5
// shows "3 / 5", and done 5 of 5 shows "5 / 5" instead of "6 / 5". The file name is shortened in
// the middle to the label's current width.
void ResultBar::SetProgress(int done, int total, const QString& file) {
  FRunBar->setVisible(total > 0);
  FRunText->setVisible(total > 0);
  if (total <= 0) return;
  FRunBar->setRange(0, total);
  FRunBar->setValue(done);
  FRunBar->setFormat(QStringLiteral("%1 / %2").arg(std::min(done + 1, total)).arg(total));
  FRunText->setText(fontMetrics().elidedText(file, Qt::ElideMiddle, FRunText->width()));
}

// Hiding the box when editing is switched off also clears PopupEdit's open state. So an edit in
// progress is dropped and sends no QualityEntered.
void ResultBar::SetQualityEditable(bool editable) {
  FQualityEditable = editable;
  FJpgQual->setCursor(editable ? Qt::IBeamCursor : Qt::ArrowCursor);
  if (!editable) FQualityBox->hide();
}

void ResultBar::OpenQualityBox() {
  if (!FQualityEditable) return;
  // The label's corner in the bar's coordinates, where the box, a child of the bar, is placed.
  const QPoint labelTopLeft = FJpgQual->mapTo(this, QPoint(0, 0));
  const int width = FQualityBox->fontMetrics().horizontalAdvance(QStringLiteral("00000")) +
                    FQualityBox->sizeHint().height();
  FQualityBox->resize(std::min(width, this->width()), FQualityBox->sizeHint().height());
  // At the label's left edge, inside the bar.
  FQualityEdit->Open(
      QPoint(std::clamp(labelTopLeft.x(), 0, this->width() - FQualityBox->width()),
             std::clamp(labelTopLeft.y() - 4, 0, std::max(0, height() - FQualityBox->height()))));
}

// Out-of-range entries are brought into range before the signal, so 0 becomes 1 and 250 becomes
// 100.
void ResultBar::QualityBoxLeft() {
  FQualityBox->setValue(std::clamp(FQualityBox->value(), 1, 100));
  FQualityBox->hide();
  emit QualityEntered(FQualityBox->value());
}

}  // namespace quillfen::ui
