/*
 * The table of fields drives both loading and saving, so its order is the order in which keys are
 * read and written. The two setters keep the pixel and percent units exclusive. Loading takes its
 * defaults from a freshly constructed TFrameSettings.
 */
#include "effects/frame_settings.h"

namespace quillfen {
namespace {

using TFrame = TFrameSettings;

// Every stored option in the order it is written. Percent is read after pixels and turns
// them off, so it wins when the file sets both units.
const TSettingsField<TFrame> kFrameFields[] = {
    {"FrameMain", "Inside", &TFrame::Inside},
    {"FrameMain", "TransValue", &TFrame::TransValue, {.Min = 0, .Max = 255}},
    {"FrameMain", "TransValueSmall", &TFrame::TransValueSmall, {.Min = 0, .Max = 255}},
    {"FrameMain", "Blur", &TFrame::Blur},
    {"FrameMain", "BlurValue", &TFrame::BlurValue, {.Min = 0, .Max = kMaxFrameBlur}},
    {"FrameMain", "BigFrame", &TFrame::BigFrame},
    {"FrameMain", "SmallFrame", &TFrame::SmallFrame},
    {"FrameMain", "InPixel", &TFrame::InPixel},
    {"FrameMain", "InPercent", TRadioField<TFrame>{&TFrame::InPercent, &TFrame::InPixel}},
    {"Frame0", "Color", &TFrame::BigColor},
    {"Frame0", "Top", &TFrame::BigTop},
    {"Frame0", "Left", &TFrame::BigLeft},
    {"Frame0", "Right", &TFrame::BigRight},
    {"Frame0", "Bottom", &TFrame::BigBottom},
    {"Frame1", "Color", &TFrame::SmallColor},
    {"Frame1", "Top", &TFrame::SmallTop},
    {"Frame1", "Left", &TFrame::SmallLeft},
    {"Frame1", "Right", &TFrame::SmallRight},
    {"Frame1", "Bottom", &TFrame::SmallBottom},
    {"Frame1", "Distance", &TFrame::SmallDistance},
    {"FrameMainFormPos", nullptr, &TFrame::FormPos},
};

}  // namespace

std::span<const TSettingsField<TFrameSettings>> FrameSettingsFields() { return kFrameFields; }

// Only switching a unit on clears the other one. Switching one off leaves both false, and
// ComputeFrameMargins then keeps the previous margins.
void TFrameSettings::SetInPixel(bool on) {
  InPixel = on;
  if (on) InPercent = false;
}

void TFrameSettings::SetInPercent(bool on) {
  InPercent = on;
  if (on) InPixel = false;
}

void LoadFrameSettings(const TIniFile& ini, TFrameSettings& settings) {
  // Missing or unreadable keys take their value from this default-constructed TFrameSettings, not
  // from what `settings` held.
  LoadFields(ini, kFrameFields, settings, TFrameSettings{});
}

void SaveFrameSettings(TIniFile& ini, const TFrameSettings& settings) {
  SaveFields(ini, kFrameFields, settings);
}

}  // namespace quillfen
