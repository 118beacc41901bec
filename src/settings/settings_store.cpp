/*
 * Locates the program folder, splits the command line into switches and files, and keeps the
 * settings store. The store's constructor reads the active settings file's name from the fixed
 * file and then lets an "/Ini" switch override it, each falling back to the fixed name. Close
 * writes the final name back into the fixed file once, and the destructor runs it when nothing
 * else did.
 */
#include "settings/settings_store.h"

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>

#include "base/ascii_text.h"
#include "settings/ini_file.h"
#include "settings/language_dir.h"

namespace fs = std::filesystem;

namespace quillfen {
namespace {

std::string Env(const char* name) {
  const char* value = std::getenv(name);
  return value ? value : "";
}

// Only arg[0..end) is checked: a "/" then a letter, then letters, digits or "_"; for
// "/home/me/a=b.jpg" the "/" at index 5 fails it, so the argument stays a file.
bool IsSwitchName(const std::string& arg, std::size_t end) {
  if (arg.size() < 2 || arg[0] != '/' || !std::isalpha(static_cast<unsigned char>(arg[1])))
    return false;
  return std::all_of(arg.begin() + 1, arg.begin() + static_cast<std::ptrdiff_t>(end),
                     [](unsigned char c) { return std::isalnum(c) || c == '_'; });
}

}  // namespace

bool IsSettingsFileName(const std::string& name) {
  return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos &&
         name.find('\0') == std::string::npos;
}

std::string FindProgramFolder(const std::string& executable) {
  // An empty QUILLFEN_HOME counts as unset and falls through.
  if (std::string home = Env("QUILLFEN_HOME"); !home.empty()) return home;
  if (!executable.empty()) {
    std::error_code ec;
    // weakly_canonical resolves links, so the test looks beside the real executable.
    const fs::path exe = fs::weakly_canonical(fs::path(executable), ec);
    // Every run writes its settings, so a folder the user cannot write to (a system folder,
    // a read-only medium) is no program folder even with Quillfen.ini in it.
    if (!ec && fs::exists(exe.parent_path() / TfrmRessource::kFixedFileName, ec) &&
        access(exe.parent_path().c_str(), W_OK) == 0)
      return exe.parent_path().string();
  }
  if (std::string config = Env("XDG_CONFIG_HOME"); !config.empty()) return config + "/quillfen";
  return Env("HOME") + "/.config/quillfen";
}

TCommandLine SplitCommandLine(const std::vector<std::string>& args) {
  TCommandLine result;
  for (const std::string& arg : args) {
    const std::size_t eq = arg.find('=');
    if (eq != std::string::npos && IsSwitchName(arg, eq))
      result.Switches.push_back(arg);
    else if (eq == std::string::npos && IsSwitchName(arg, arg.size()))
      continue;  // "/Auto" without a value: not kept
    else
      result.Files.push_back(arg);
  }
  return result;
}

TfrmRessource::TfrmRessource(std::string programFolder, const std::vector<std::string>& args)
    : FProgramFolder(std::move(programFolder)) {
  while (FProgramFolder.size() > 1 && FProgramFolder.back() == '/') FProgramFolder.pop_back();
  if (ExistsInProgramFolder(kFixedFileName)) {
    FSetting = TIniFile(GetMainIniFileName()).ReadString("Main", "Setting", kFixedFileName);
    if (!ExistsInProgramFolder(FSetting)) FSetting = kFixedFileName;
  }
  FSwitches = SplitCommandLine(args).Switches;
  // The switch overrides the stored choice; a bad "/Ini" falls back to the fixed name, not to the
  // stored one.
  if (const std::string ini = GetSwitch("/Ini"); !ini.empty()) {
    FSetting = ini;
    if (!ExistsInProgramFolder(FSetting)) FSetting = kFixedFileName;
  }
}

TfrmRessource::~TfrmRessource() {
  try {
    Close();
  } catch (...) {
    // Nothing to report to at this point; the fixed file keeps its previous choice.
  }
}

void TfrmRessource::Close() {
  // Marked closed before writing, so a write that throws is not retried by the destructor.
  if (FClosed) return;
  FClosed = true;
  // A missing fixed file is never created here.
  if (!fs::exists(GetMainIniFileName())) return;
  TIniFile(GetMainIniFileName()).WriteString("Main", "Setting", FSetting);
}

bool TfrmRessource::ExistsInProgramFolder(const std::string& name) {
  if (!IsSettingsFileName(name)) {
    // A path would put the active file, which every run writes to, outside this folder.
    FWarnings.push_back("The settings file name \"" + name +
                        "\" is not a file name in the program folder; \"" + kFixedFileName +
                        "\" is used");
    return false;
  }
  std::error_code ec;
  // An error while checking counts as not existing.
  return fs::is_regular_file(Join(name), ec);
}

void TfrmRessource::SetSetting(std::string setting) {
  if (IsSettingsFileName(setting)) FSetting = std::move(setting);
}

std::string TfrmRessource::GetLanguageDir() const {
  return FindLanguageDir(FProgramFolder).string();
}

std::string TfrmRessource::GetSwitch(const std::string& name) const {
  for (const std::string& entry : FSwitches) {
    const std::size_t eq = entry.find('=');
    // Switches come only from SplitCommandLine and so always hold "="; substr(0, eq) is the name.
    if (SameText(entry.substr(0, eq), name)) return entry.substr(eq + 1);
  }
  return {};
}

void TfrmRessource::CopySettingsFile(const std::string& path) const {
  const std::string name = fs::path(path).filename().string();
  // A path ending in "/" has an empty file name and copies nothing.
  if (name.empty()) return;
  const fs::path source = GetIniFileName();
  std::error_code ec;
  fs::copy_file(source, source.parent_path() / name, fs::copy_options::overwrite_existing, ec);
}

void TOptions::LoadFromIni(const TfrmRessource& store) {
  // The empty default leaves Language empty when the key is missing.
  Language = TIniFile(store.GetIniFileName()).ReadString("Main", "Language", "");
}

void TOptions::SaveToIni(const TfrmRessource& store) const {
  TIniFile(store.GetIniFileName()).WriteString("Main", "Language", Language);
}

}  // namespace quillfen
