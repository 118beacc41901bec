// The program's icon, drawn in code at any size: a photograph card with a quill across it.
#pragma once

#include <QIcon>
#include <QImage>

namespace quillfen::ui {

/// The icon at size x size pixels, transparent around the rounded tile.
QImage DrawAppIcon(int size);
/// The icon at the sizes a desktop asks for (16 to 256 pixels).
QIcon AppIcon();

}  // namespace quillfen::ui
