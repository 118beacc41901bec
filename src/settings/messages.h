// The message table: the texts Str1..Str8 that the program's message boxes and labels use.
#pragma once

#include <array>
#include <string>

namespace quillfen {

/// Keys of the message table.
enum class TMessage { Str1 = 1, Str2, Str3, Str4, Str5, Str6, Str7, Str8 };
/// How many keys the table holds (Str1..Str8).
constexpr int kMessageCount = 8;

/// Eight localised texts, English at start. "%1%" in a text stands for a value.
/// A plain value: each front end (and each worker) may hold its own copy.
class TMessageTable {
 public:
  TMessageTable();
  const std::string& Text(TMessage key) const { return FTexts[Index(key)]; }
  /// The text with every "%1%" replaced by `value`.
  std::string Format(TMessage key, const std::string& value) const;
  void SetText(TMessage key, std::string text) { FTexts[Index(key)] = std::move(text); }
  /// The key's name ("Str1".."Str8").
  static std::string Name(TMessage key);
  /// The built-in English text of a key, line breaks as real line breaks.
  static const std::string& English(TMessage key);

 private:
  static std::size_t Index(TMessage key) { return static_cast<std::size_t>(key) - 1; }
  std::array<std::string, kMessageCount> FTexts;
};

/// Replaces every occurrence of `what` in `text` by `with`.
std::string ReplaceAll(std::string text, const std::string& what, const std::string& with);

}  // namespace quillfen
