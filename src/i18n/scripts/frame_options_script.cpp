// The frame options window's script.
#include "i18n/window_scripts.h"

namespace quillfen {
namespace {

using enum TScriptItemKind;

// The labels for the big frame and the small frame share English texts but keep separate names,
// such as labTopBig and labTopSm, so a language file can translate each one on its own. Every
// entry is of Text kind.
constexpr TScriptItem kItems[] = {
    {"cbBigFrame.Caption", Text, "Big frame"},
    {"cbBlur.Caption", Text, "Blur Background"},
    {"cbFrameInside.Caption", Text, "Frame inside picture (crop)"},
    {"cbSmallFrame.Caption", Text, "Small frame (inside Big frame)"},
    {"Caption", Text, "Frame Options"},
    {"labBottomBig.Caption", Text, "Bottom"},
    {"labBottomSm.Caption", Text, "Bottom"},
    {"labColBig.Caption", Text, "Color"},
    {"labColorSm.Caption", Text, "Color"},
    {"labDistSm.Caption", Text, "Distance"},
    {"labLeftBig.Caption", Text, "Left"},
    {"labLeftSm.Caption", Text, "Left"},
    {"labRightBig.Caption", Text, "Right"},
    {"labRightSm.Caption", Text, "Right"},
    {"labTopBig.Caption", Text, "Top"},
    {"labTopSm.Caption", Text, "Top"},
    {"labTrans.Caption", Text, "Transparency"},
    {"pbClose.Caption", Text, "Close"},
    {"pbUpdatePreview.Caption", Text, "Update Preview"},
    {"rbPercent.Caption", Text, "in Percent (%)"},
    {"rbPixel.Caption", Text, "in Pixel"},
};

}  // namespace

// Returns the component path and a span over the static table; no entry is copied, and the span
// stays valid because kItems has static storage.
TWindowScriptDef FrameOptionsScript() { return {"Form1.frmFrameOpt.Multilanguage1", kItems}; }

}  // namespace quillfen
