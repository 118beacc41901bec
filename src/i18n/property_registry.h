// The translatable properties of one window, addressed by path ("cbResize.Caption",
// "ListBox1.Items", "Caption" for the window's own title). A window registers a setter for
// every property its script may set; a script line whose path is not registered is ignored.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace quillfen {

/// Kinds of properties that scripts set.
enum class TPropertyKind {
  Text,        ///< a caption or hint: the value as it stands
  StringList,  ///< a list of lines: the value split at its line breaks
};

/// Maps property paths (compared without regard to case, as component and property names
/// are) to setters. Owned by the window whose properties it reaches; used on the
/// user-interface thread only. Setters must not throw.
class TPropertyRegistry {
 public:
  using TTextSetter = std::function<void(const std::string&)>;
  using TListSetter = std::function<void(const std::vector<std::string>&)>;

  /// Registers a text property; a later registration of the same path replaces it.
  void AddText(const std::string& path, TTextSetter setter);
  /// Registers a string-list property; a later registration of the same path replaces it.
  void AddStringList(const std::string& path, TListSetter setter);

  /// Sets the property `path` from a decoded script value. Returns false, doing nothing,
  /// when no property of that path is registered.
  bool Apply(const std::string& path, const std::string& value) const;

  bool Contains(const std::string& path) const;

 private:
  struct TProperty {
    std::string Path;
    TPropertyKind Kind;
    TTextSetter SetText;
    TListSetter SetList;
  };
  const TProperty* Find(const std::string& path) const;
  void Add(TProperty property);

  std::vector<TProperty> FProperties;
};

}  // namespace quillfen
