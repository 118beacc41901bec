/*
 * Makes and removes the per-process temporary folder, writes files through WriteFileReplacing and
 * turns its error number into exceptions, and sweeps away temporary files and folders left by
 * processes that no longer exist. For a leftover, the process id is read from its name
 * (IsTempFileName for files, FolderPid for folders) and probed with kill. Only entries owned by
 * the effective user, and of the expected type, are removed.
 */
#include "engine/file_ops.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "base/error.h"
#include "base/file_io.h"

namespace quillfen {
namespace {

// Reads errno at once, so it must be called before anything else can change errno.
std::string Reason() { return std::strerror(errno); }

// $TMPDIR when it names a folder; a TMPDIR that is gone (a session's folder cleaned away)
// falls back to /tmp rather than failing every file of a run that writes nothing there.
std::string TempBase() {
  const char* base = std::getenv("TMPDIR");
  struct stat info {};
  if (base && *base && ::stat(base, &info) == 0 && S_ISDIR(info.st_mode)) return base;
  return "/tmp";
}

constexpr const char* kFolderPrefix = "quillfen-";

// True when the process `pid` is gone. A process of another user still counts as running.
bool ProcessGone(long pid) {
  // A non-positive id (FolderPid's 0 for a name that does not match) and this process's own id
  // count as running, so this process never removes its own folder.
  if (pid <= 0 || pid == static_cast<long>(::getpid())) return false;
  // Signal 0 only tests whether the process exists. EPERM, a process of another user, is not
  // ESRCH, so that process counts as running.
  return ::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH;
}

// The process id in "quillfen-<pid>-XXXXXX", or 0 when `name` is not such a folder.
long FolderPid(const std::string& name) {
  const std::size_t prefix = std::char_traits<char>::length(kFolderPrefix);
  if (name.compare(0, prefix, kFolderPrefix) != 0) return 0;
  const std::size_t dash = name.find('-', prefix);
  // For "quillfen-1234-Ab3dEf", the prefix ends at 9 and the dash is at 13, giving 4 digits. The
  // size must be 13 + 7 = 20: the dash plus the six characters that mkdtemp fills in.
  if (dash == std::string::npos || dash == prefix || dash - prefix > 10 || name.size() != dash + 7)
    return 0;
  long pid = 0;
  for (std::size_t i = prefix; i < dash; ++i) {
    if (name[i] < '0' || name[i] > '9') return 0;
    pid = pid * 10 + (name[i] - '0');
  }
  return pid;
}

bool OwnedByMe(const std::filesystem::path& path, bool folder) {
  struct stat info {};
  // lstat does not follow symlinks, so a link is neither a regular file nor a folder here and is
  // skipped.
  if (::lstat(path.c_str(), &info) != 0 || info.st_uid != ::geteuid()) return false;
  return folder ? S_ISDIR(info.st_mode) : S_ISREG(info.st_mode);
}

}  // namespace

TTempFolder::TTempFolder() {
  // mkdtemp replaces the XXXXXX and creates the folder. The pid in the name is what
  // RemoveStaleTempFolders later checks.
  std::string tmpl = TempBase() + "/" + kFolderPrefix + std::to_string(::getpid()) + "-XXXXXX";
  if (!::mkdtemp(tmpl.data())) throw Error("Cannot create a temporary folder: " + Reason());
  FPath = tmpl;
}

TTempFolder::~TTempFolder() {
  std::error_code ec;
  // The error_code overload keeps the destructor from throwing; a failed removal is ignored.
  std::filesystem::remove_all(FPath, ec);
}

ETargetExists::ETargetExists(const std::string& path)
    : Error("Cannot write " + path + ": the file exists") {}

void WriteFileAtomically(const std::string& path, const std::vector<std::uint8_t>& bytes,
                         bool replace) {
  const int error = WriteFileReplacing(path, bytes.data(), bytes.size(), replace);
  // EEXIST becomes ETargetExists only when replacing is off; every other nonzero error becomes a
  // plain Error.
  if (error == EEXIST && !replace) throw ETargetExists(path);
  if (error != 0) throw Error("Cannot write " + path + ": " + std::strerror(error));
}

int RemoveStaleTempFiles(const std::string& folder) {
  namespace fs = std::filesystem;
  std::error_code ec;
  int removed = 0;
  // An empty folder means the current directory. An error opening or advancing the iterator ends
  // the loop quietly.
  for (fs::directory_iterator it(folder.empty() ? "." : folder, ec), end; !ec && it != end;
       it.increment(ec)) {
    long pid = 0;
    if (!IsTempFileName(it->path().filename().string(), &pid) || !ProcessGone(pid)) continue;
    if (OwnedByMe(it->path(), false) && ::unlink(it->path().c_str()) == 0) ++removed;
  }
  return removed;
}

int RemoveStaleTempFolders() {
  namespace fs = std::filesystem;
  std::error_code ec;
  int removed = 0;
  for (fs::directory_iterator it(TempBase(), ec), end; !ec && it != end; it.increment(ec)) {
    const long pid = FolderPid(it->path().filename().string());
    if (!ProcessGone(pid) || !OwnedByMe(it->path(), true)) continue;
    std::error_code removeError;
    // remove_all returns the number of entries removed, so a folder that could not be removed at
    // all is not counted.
    if (fs::remove_all(it->path(), removeError) > 0) ++removed;
  }
  return removed;
}

}  // namespace quillfen
