// Qt's own texts in the program's language: the buttons of message boxes, the file and
// colour dialogs, the context menus of edit fields. Qt's catalogue of the language's locale
// is installed in the application and replaced whenever the language changes.
#pragma once

#include <QString>
#include <QTranslator>
#include <memory>
#include <string>

namespace quillfen::ui {

/// Owned by the main window; user-interface thread only.
class QtTranslations {
 public:
  QtTranslations() = default;
  ~QtTranslations();
  QtTranslations(const QtTranslations&) = delete;
  QtTranslations& operator=(const QtTranslations&) = delete;

  /// Puts Qt's texts into `language` (a language name: "german", "Deutsch"): installs the
  /// catalogue of its locale from Qt's translations folder, or none for English and for a
  /// language that Qt or the program has no catalogue of (Qt's texts are then English).
  /// Nothing happens when the language is the one applied last.
  void Apply(const std::string& language);

  /// The locale code ("de") of the catalogue installed; empty when there is none.
  const QString& Installed() const { return FInstalled; }

  /// Qt's translations folder.
  static QString Folder();

 private:
  void Remove();

  std::string FLanguage;
  bool FApplied = false;
  QString FInstalled;
  std::unique_ptr<QTranslator> FTranslator;
};

}  // namespace quillfen::ui
