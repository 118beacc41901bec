// Keyboard mnemonics (Alt + letter) for the buttons and labelled fields of a window whose
// captions come from a language file and so carry no "&" of their own.
#pragma once

#include <QString>

class QWidget;

namespace quillfen::ui {

/// Gives every visible-text button (check box, radio button, push button) and every label
/// with a buddy under `root` a mnemonic: the first letter of its caption that no earlier
/// control took, in the order of the widgets' creation. Captions keep their text; a "&" of a
/// translation is shown as it is. Run again after every translation: captions this function
/// marked before are recognised and marked anew.
void AssignMnemonics(QWidget* root);

/// The caption of `widget` (a button or label) without its mnemonic mark.
QString PlainCaption(const QWidget* widget);

}  // namespace quillfen::ui
