/*
 * Locates, lists, reads and writes language files in a folder. A language name is matched against
 * file names without regard to case, and listings come back without the extension, sorted without
 * regard to case. Reading is limited in size and yields decoded lines, or nothing when the file is
 * missing or unreadable. Writing joins the lines with CRLF endings and replaces the file as a
 * whole.
 */
#include "i18n/language_file.h"

#include <algorithm>
#include <cstring>
#include <fstream>
#include <iterator>
#include <system_error>

#include "base/error.h"
#include "base/file_io.h"
#include "i18n/script_syntax.h"
#include "i18n/text_encoding.h"

namespace quillfen {
namespace {

// 16 MiB; ReadLanguageFile treats larger files as unreadable.
constexpr std::uintmax_t kMaxLanguageFileSize = 16u << 20;

bool HasLanguageExtension(const std::string& fileName) {
  // sizeof-1 is the extension's length without its terminator. The name must be longer than that,
  // so a file named only the extension is skipped.
  const std::size_t n = sizeof(kLanguageExtension) - 1;
  return fileName.size() > n && SameText(fileName.substr(fileName.size() - n), kLanguageExtension);
}

}  // namespace

bool IsValidLanguageName(const std::string& language) {
  // Rejects names that are empty, that would climb out of the folder, or that would cut the path
  // short.
  return !language.empty() && language != "." && language != ".." &&
         language.find('/') == std::string::npos && language.find('\0') == std::string::npos;
}

std::filesystem::path LanguageFilePath(const std::filesystem::path& folder,
                                       const std::string& language) {
  const std::string wanted = language + kLanguageExtension;
  const std::filesystem::path exact = folder / wanted;
  std::error_code ec;
  if (std::filesystem::is_regular_file(exact, ec)) return exact;
  // Listed names keep the spelling of the file; only the extension's case differs then.
  const std::size_t stem = language.size();
  std::filesystem::path sameStem, sameText;
  std::filesystem::directory_iterator it(folder, ec), end;
  for (; !ec && it != end; it.increment(ec)) {
    const std::string fileName = it->path().filename().string();
    if (!SameText(fileName, wanted)) continue;
    std::error_code typeError;
    if (!it->is_regular_file(typeError)) continue;
    // Prefers files whose stem is spelt exactly as asked. Within each group the smallest name
    // wins, so the result does not depend on listing order.
    if (fileName.compare(0, stem, language) == 0) {
      if (sameStem.empty() || fileName < sameStem.filename().string()) sameStem = it->path();
    } else if (sameText.empty() || fileName < sameText.filename().string()) {
      sameText = it->path();
    }
  }
  if (!sameStem.empty()) return sameStem;
  if (!sameText.empty()) return sameText;
  // With no match, the exact path is returned even though no such file exists.
  return exact;
}

std::vector<std::string> ListLanguageFiles(const std::filesystem::path& folder) {
  std::vector<std::string> names;
  std::error_code ec;
  std::filesystem::directory_iterator it(folder, ec), end;
  for (; !ec && it != end; it.increment(ec)) {
    const std::string fileName = it->path().filename().string();
    // Hidden files are skipped.
    if (fileName.front() == '.' || !HasLanguageExtension(fileName)) continue;
    std::error_code typeError;
    if (!it->is_regular_file(typeError)) continue;
    names.push_back(fileName.substr(0, fileName.size() - (sizeof(kLanguageExtension) - 1)));
  }
  std::sort(names.begin(), names.end(),
            [](const std::string& a, const std::string& b) { return LessNoCase(a, b); });
  return names;
}

std::optional<std::vector<std::string>> ReadLanguageFile(const std::filesystem::path& path) {
  std::error_code ec;
  if (!std::filesystem::is_regular_file(path, ec)) return std::nullopt;
  const std::uintmax_t size = std::filesystem::file_size(path, ec);
  // Missing, oversized or unmeasurable files all give nullopt, like unreadable ones.
  if (ec || size > kMaxLanguageFileSize) return std::nullopt;
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad()) return std::nullopt;
  return SplitTextLines(DecodeLanguageText(bytes));
}

void WriteLanguageFile(const std::filesystem::path& path, const std::vector<std::string>& lines) {
  std::string text;
  // Every line ends in CRLF, the last one included.
  for (const std::string& line : lines) text += line + "\r\n";
  const int error = WriteFileReplacing(
      path.string(), reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
  // A non-zero result is an errno value, turned into text by strerror.
  if (error != 0)
    throw Error("Cannot write the language file " + path.string() + ": " + std::strerror(error));
}

}  // namespace quillfen
