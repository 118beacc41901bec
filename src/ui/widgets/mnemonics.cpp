/*
 * Puts "&" marks into button and label captions and remembers both the plain and the marked
 * caption as dynamic properties. PlainCaption hands back the stored plain caption only while the
 * widget still shows the marked text set here. A caption replaced since then counts as plain
 * again.
 */
#include "ui/widgets/mnemonics.h"

#include <QAbstractButton>
#include <QLabel>
#include <QSet>
#include <QVariant>

namespace quillfen::ui {
namespace {

constexpr const char* kMarked = "quillfenMarkedCaption";
constexpr const char* kPlain = "quillfenPlainCaption";

QString TextOf(const QWidget* w) {
  if (auto* b = qobject_cast<const QAbstractButton*>(w)) return b->text();
  if (auto* l = qobject_cast<const QLabel*>(w)) return l->text();
  return {};
}

void SetTextOf(QWidget* w, const QString& text) {
  if (auto* b = qobject_cast<QAbstractButton*>(w)) b->setText(text);
  if (auto* l = qobject_cast<QLabel*>(w)) l->setText(text);
}

bool TakesMnemonic(const QWidget* w) {
  // A label only takes a mnemonic when it has a buddy to pass the focus to.
  if (auto* l = qobject_cast<const QLabel*>(w)) return l->buddy() != nullptr;
  auto* b = qobject_cast<const QAbstractButton*>(w);
  return b && !b->text().isEmpty() && b->focusPolicy() != Qt::NoFocus;
}

}  // namespace

QString PlainCaption(const QWidget* widget) {
  const QString text = TextOf(widget);
  // If the text differs from the stored marked caption, it was set from outside and is taken as
  // plain.
  if (widget->property(kMarked).toString() == text) return widget->property(kPlain).toString();
  return text;
}

void AssignMnemonics(QWidget* root) {
  // Shared by all widgets under root, so each letter, compared in lower case, is given out at most
  // once.
  QSet<QChar> taken;
  for (QWidget* w : root->findChildren<QWidget*>()) {
    if (!TakesMnemonic(w)) continue;
    const QString plain = PlainCaption(w);
    QString marked = plain;
    // A "&" already in the caption is doubled so it shows as itself. A caption with no free letter
    // keeps only these doubled marks.
    marked.replace(QLatin1Char('&'), QStringLiteral("&&"));
    for (qsizetype i = 0; i < plain.size(); ++i) {
      const QChar c = plain.at(i).toLower();
      if (!c.isLetterOrNumber() || taken.contains(c)) continue;
      taken.insert(c);
      // The position in `marked` is shifted by the doubled "&" before it.
      const qsizetype shift = plain.left(i).count(QLatin1Char('&'));
      // For "Save & Close" with s, a, v and e taken: 'C' sits at 7 in plain, one "&" comes before
      // it, so "&" goes in at 8, giving "Save && &Close".
      marked.insert(i + shift, QLatin1Char('&'));
      break;
    }
    w->setProperty(kPlain, plain);
    w->setProperty(kMarked, marked);
    SetTextOf(w, marked);
  }
}

}  // namespace quillfen::ui
