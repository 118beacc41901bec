// The options of a conversion run (where the converted files go, how they are named, whether
// they keep the source's date) and their storage in section Destination of a settings file.
#pragma once

#include <span>
#include <string>

#include "settings/ini_file.h"
#include "settings/settings_fields.h"

namespace quillfen {

/// The options of one conversion run. The initial values are those a missing key gives.
/// A plain value; copies may be read by any thread.
struct TConvertSettings {
  /// Folder rule: beside the source file, or in `DestDir` (which wins when both are on).
  bool DirSource = true;
  bool DirFixed = false;
  /// The fixed folder exactly as the user gave it, with or without a trailing "/".
  std::string DestDir;
  /// Name rule: `Prefix` + the source's name + `Suffix`, or the counter pattern `NumberName`
  /// (which wins when both are on). Every '#' of the pattern is a digit place.
  bool NamePrefix = true;
  std::string Prefix = "comp_";
  std::string Suffix;
  bool NameCounter = false;
  std::string NumberName = "Compressed_####";
  /// The counter value with which the next run begins.
  int StartCounting = 0;
  /// Give each written file the modification time of its source.
  bool KeepFileDate = false;

  bool operator==(const TConvertSettings&) const = default;
};

/// The section that holds the conversion options in the active settings file.
inline constexpr const char* kDestinationSection = "Destination";

/// The rows of section Destination, in the order they are read and written.
std::span<const TSettingsField<TConvertSettings>> DestinationFields();

/// Reads section Destination key by key in a fixed order; a missing or unreadable key keeps
/// its default. Each folder rule and each name rule is a pair of radio buttons: reading one of
/// a pair as on turns the other off, so with both stored as 1 the second of the pair wins,
/// and with both stored as 0 neither is on. "#SP" in the suffix reads as a blank. Never fails.
TConvertSettings LoadConvertSettings(const TIniFile& ini);

/// Writes every key of section Destination in the same order; blanks of the suffix are
/// written as "#SP", the other texts unchanged (so blanks at their ends do not survive a
/// reload). Pass a file opened just before, so that sections written by others since are
/// kept. Throws Error naming the file when it cannot be written, or, before anything is
/// written, when a text holds a line break (it would break the file's lines apart).
void SaveConvertSettings(TIniFile& ini, const TConvertSettings& settings);

}  // namespace quillfen
