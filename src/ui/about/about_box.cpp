/*
 * Builds the about dialog in its constructor. A 128-pixel drawn icon sits on the left across three
 * rows, with the maker's and product's names in enlarged bold labels beside it. A bottom row holds
 * the selectable version text and a default Close button that accepts the dialog. Once every
 * widget exists under its object name, a WidgetLanguage is started over the dialog so its script
 * can find them by those names and translate them. VersionText pads or trims the build's version
 * to four dotted parts.
 */
#include "ui/about/about_box.h"

#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QStringList>

#include "i18n/window_scripts.h"
#include "ui/app/app_icon.h"
#include "ui/language/widget_language.h"

namespace quillfen::ui {
namespace {

// Each label gets an object name that the translation script looks up. Its font is made bold and
// scaled by growth from the inherited point size, so 1.6 turns a 10 pt font into 16 pt.
QLabel* NameLabel(QWidget* parent, const QString& text, const char* name, double growth) {
  auto* label = new QLabel(text, parent);
  label->setObjectName(QLatin1String(name));
  QFont font = label->font();
  font.setBold(true);
  font.setPointSizeF(font.pointSizeF() * growth);
  label->setFont(font);
  return label;
}

}  // namespace

AboutBox::AboutBox(QWidget* parent, TMultilanguageSync* sync) : QDialog(parent) {
  setObjectName(QStringLiteral("frmAbout"));
  setWindowTitle(QStringLiteral("About"));
  setAutoFillBackground(true);
  QPalette white = palette();
  white.setColor(QPalette::Window, Qt::white);
  white.setColor(QPalette::WindowText, Qt::black);
  setPalette(white);

  auto* picture = new QLabel(this);
  picture->setObjectName(QStringLiteral("imgPicture"));
  // The icon is drawn in device pixels and tagged with the ratio, so it shows at 128 logical
  // pixels and stays sharp. At ratio 2 it is drawn at 256 pixels.
  const qreal ratio = devicePixelRatioF();
  QPixmap pixmap = QPixmap::fromImage(DrawAppIcon(static_cast<int>(128 * ratio)));
  pixmap.setDevicePixelRatio(ratio);
  picture->setPixmap(pixmap);
  picture->setFixedSize(128, 128);

  auto* maker = NameLabel(this, QStringLiteral("Tavrell"), "labMaker", 1.6);
  auto* product = NameLabel(this, QStringLiteral("Quillfen"), "labProduct", 2.4);
  auto* versionTxt = new QLabel(QStringLiteral("Version:"), this);
  versionTxt->setObjectName(QStringLiteral("labVersionTxt"));
  auto* version = new QLabel(VersionText(), this);
  version->setObjectName(QStringLiteral("labVersion"));
  version->setTextInteractionFlags(Qt::TextSelectableByMouse);
  auto* close = new QPushButton(QStringLiteral("Close"), this);
  close->setObjectName(QStringLiteral("pbClose"));
  close->setDefault(true);
  close->setAutoDefault(true);
  connect(close, &QPushButton::clicked, this, &QDialog::accept);

  auto* grid = new QGridLayout(this);
  grid->setContentsMargins(16, 16, 16, 12);
  grid->setHorizontalSpacing(18);
  grid->addWidget(picture, 0, 0, 3, 1, Qt::AlignTop | Qt::AlignLeft);
  grid->addWidget(maker, 0, 1, Qt::AlignBottom);
  grid->addWidget(product, 1, 1, Qt::AlignTop);
  grid->setRowStretch(2, 1);
  auto* versionLine = new QHBoxLayout;
  versionLine->setSpacing(6);
  versionLine->addWidget(versionTxt);
  versionLine->addWidget(version);
  versionLine->addStretch(1);
  versionLine->addWidget(close);
  grid->addLayout(versionLine, 3, 0, 1, 2);
  // The dialog takes its layout's size hint and cannot be resized.
  grid->setSizeConstraint(QLayout::SetFixedSize);

  // This is started last because the script finds widgets by object name, so every widget must
  // already exist.
  FLanguage = std::make_unique<WidgetLanguage>(this, sync, AboutBoxScript());
  FLanguage->Start();
}

AboutBox::~AboutBox() = default;

QString AboutBox::VersionText() {
  QStringList parts = QStringLiteral(QUILLFEN_VERSION).split(QLatin1Char('.'));
  while (parts.size() < 4) parts << QStringLiteral("0");
  return parts.mid(0, 4).join(QLatin1Char('.'));
}

}  // namespace quillfen::ui
