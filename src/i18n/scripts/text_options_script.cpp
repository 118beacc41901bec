// The text options window's script: captions of its labels and buttons, and the hints of
// the placement and style buttons, which show symbols instead of captions.
#include "i18n/window_scripts.h"

namespace quillfen {
namespace {

using enum TScriptItemKind;

constexpr TScriptItem kItems[] = {
    {"Caption", Text, "Text Options"},
    {"cbShadow.Caption", Text, "Shadow"},
    {"labColFont.Caption", Text, "Color"},
    {"labColShadow.Caption", Text, "Color"},
    {"labFont.Caption", Text, "Font:"},
    {"labOffXShadow.Caption", Text, "Offset X"},
    {"labOffXText.Caption", Text, "Offset X"},
    {"labOffYShadow.Caption", Text, "Offset Y"},
    {"labOffYText.Caption", Text, "Offset Y"},
    {"labPosition.Caption", Text, "Position:"},
    {"labText.Caption", Text, "Text:"},
    {"labTransShadow.Caption", Text, "Transparency"},
    {"labTransText.Caption", Text, "Transparency"},
    {"pbClose.Caption", Text, "Close"},
    {"pbUpdatePreview.Caption", Text, "Update Preview"},
    {"cbSmooth.Caption", Text, "Smooth"},
    {"pbBottom.Hint", Text, "Bottom"},
    {"pbCenter.Hint", Text, "Center"},
    {"pbLeft.Hint", Text, "Left"},
    {"pbRight.Hint", Text, "Right"},
    {"pbStyleBold.Hint", Text, "Bold"},
    {"pbStyleItalic.Hint", Text, "Italic"},
    {"pbStyleUnder.Hint", Text, "Underline"},
    {"pbTop.Hint", Text, "Top"},
};

}  // namespace

TWindowScriptDef TextOptionsScript() { return {"Form1.frmTextOpt.Multilanguage1", kItems}; }

}  // namespace quillfen
