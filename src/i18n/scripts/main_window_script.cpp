// The main window's script: tool bar actions, recipe controls, the labels under the preview,
// the two tabs, the hidden list box that holds the file list's column titles, the items of
// the colours list, two tooltips, and the names of the open dialog's file types.
#include "i18n/window_scripts.h"

namespace quillfen {
namespace {

using enum TScriptItemKind;

constexpr TScriptItem kItems[] = {
    {"acAddFiles.Caption", Text, "Add Files..."},
    {"acConvertAll.Caption", Text, "Convert All..."},
    {"acAbout.Caption", Text, "About"},
    {"acFrameOpt.Caption", Text, "Options..."},
    {"acTextOpt.Caption", Text, "Options..."},
    {"labCompressedSize.Caption", Text, "Compressed Filesize:"},
    {"cbFrame.Caption", Text, "Draw Frame"},
    {"cbReduce.Caption", Text, "Reduce Quality to max."},
    {"cbResize.Caption", Text, "Resize"},
    {"cbText.Caption", Text, "Draw Text"},
    {"labWidthHeight.Caption", Text, "Width x Height:"},
    {"labX.Caption", Text, "' x '"},
    {"ListBox1.Items", StringList, "'Filename\\nSize\\nKB\\n'"},
    {"acSwitchLng.Caption", Text, "Switch Language"},
    {"labSharpen.Caption", Text, "Sharpen"},
    {"labJpgQualTitel.Caption", Text, "JPEG-Quality:"},
    {"tsFiles.Caption", Text, "Files"},
    {"tsSettings.Caption", Text, "Settings"},
    {"labBackground.Caption", Text, "Background"},
    {"cbSmartFit.Caption", Text, "Smart fit, lowest quality:"},
    {"labColours.Caption", Text, "Colours:"},
    {"labMetadata.Caption", Text, "Metadata:"},
    {"cbMetadata.Items", StringList, "'All\\nEssential\\nNone\\n'"},
    {"cbExif.Caption", Text, "Retain EXIF Data"},
    {"cbColours.Items", StringList, "'Convert to sRGB\\nKeep the profile\\nIgnore profiles\\n'"},
    {"GaugeBarZoom.Hint", Text, "Zoom (right click: 100 %)"},
    {"labJpgQual.Hint", Text, "Click to set a fixed quality"},
    {"OpenDialog1.Filter", StringList,
     "'Pictures\\nAll\\nJPEG picture\\nJPEG picture\\nBitmaps\\n'"},
};

}  // namespace

TWindowScriptDef MainWindowScript() { return {"Form1.lng", kItems}; }

}  // namespace quillfen
