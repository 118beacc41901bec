// The settings store: which settings file is active, where the program's files lie, the
// command line's switches and the message table. Also the language option (TOptions).
#pragma once

#include <string>
#include <vector>

#include "settings/messages.h"

namespace quillfen {

/// The program folder, where the settings files live: QUILLFEN_HOME when set; else the
/// folder of the executable when it holds "Quillfen.ini" and the user may write there (a
/// portable install); else $XDG_CONFIG_HOME/quillfen (default ~/.config/quillfen), which is
/// created on the first write. `executable` may be empty.
std::string FindProgramFolder(const std::string& executable);

/// True for a name that stays inside the program folder when joined to it: not empty, no
/// "/", not "." or "..". `Setting` and "/Ini" take only such names; anything else counts as
/// a file that does not exist.
bool IsSettingsFileName(const std::string& name);

/// The command line split into its two kinds of argument, each in command-line order.
struct TCommandLine {
  /// Arguments of the form "/Name=value", unchanged.
  std::vector<std::string> Switches;
  /// Everything else that is not a bare "/Name": the files to work on.
  std::vector<std::string> Files;
};

/// Splits arguments (without the program's own path). A switch is "/" followed by a name of
/// letters, digits and "_" and then "=": so "/Ini=a.ini" is a switch while an absolute
/// path such as "/home/me/a=b.jpg" stays a file name. "/Name" without "=" is dropped.
TCommandLine SplitCommandLine(const std::vector<std::string>& args);

/// The settings store. One per program (or per test), made first and destroyed last; not
/// thread-safe, but its getters may be read by workers while nothing changes it.
class TfrmRessource {
 public:
  static constexpr const char* kFixedFileName = "Quillfen.ini";

  /// Start-up: reads the active file's name from the fixed file, then the "/Ini" switch,
  /// each falling back to "Quillfen.ini" when it names no existing file or is not a plain
  /// file name (IsSettingsFileName; such a name also leaves a warning).
  TfrmRessource(std::string programFolder, const std::vector<std::string>& args);
  /// Runs Close() when it has not run, swallowing its error.
  ~TfrmRessource();
  TfrmRessource(const TfrmRessource&) = delete;
  TfrmRessource& operator=(const TfrmRessource&) = delete;

  /// End: when the fixed file exists, writes `Setting` into its section Main. Throws Error
  /// when the file cannot be written. Runs once.
  void Close();
  /// Ends without writing anything: for a store made only to read the settings (the
  /// command line's help texts) before the run's own store, or a run that changed nothing
  /// (a dry run).
  void CloseWithoutWriting() { FClosed = true; }

  const std::string& ProgramFolder() const { return FProgramFolder; }
  std::string GetIniFileName() const { return Join(FSetting); }
  std::string GetMainIniFileName() const { return Join(kFixedFileName); }
  /// "<program folder>/Language" when it exists, else the shipped language files.
  std::string GetLanguageDir() const;
  /// The value of the first switch whose name (before its first "=") equals `name`
  /// without regard to case; empty when there is none.
  std::string GetSwitch(const std::string& name) const;
  const std::vector<std::string>& Switches() const { return FSwitches; }

  const std::string& Setting() const { return FSetting; }
  /// Makes `setting` the active file's name; a name that is not a plain file name
  /// (IsSettingsFileName) is ignored.
  void SetSetting(std::string setting);
  /// Why a settings file name given at start-up was not used, for the front end to show.
  const std::vector<std::string>& Warnings() const { return FWarnings; }

  /// Copies the active settings file into its own folder under the file-name part of
  /// `path`, replacing a file of that name. A failed copy is not reported.
  void CopySettingsFile(const std::string& path) const;

  TMessageTable& Messages() { return FMessages; }
  const TMessageTable& Messages() const { return FMessages; }

 private:
  std::string Join(const std::string& name) const { return FProgramFolder + "/" + name; }
  bool ExistsInProgramFolder(const std::string& name);

  std::string FProgramFolder;
  std::string FSetting = kFixedFileName;
  std::vector<std::string> FSwitches;
  TMessageTable FMessages;
  bool FClosed = false;
  std::vector<std::string> FWarnings;
};

/// The user-interface language, read from and written to section Main of the active file.
/// Empty when the file stores none: the front end then takes the language of the desktop's
/// locale (StartLanguage).
class TOptions {
 public:
  std::string Language;
  void LoadFromIni(const TfrmRessource& store);
  void SaveToIni(const TfrmRessource& store) const;
};

}  // namespace quillfen
