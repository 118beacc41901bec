/*
 * Keeps at most one QTranslator for Qt's qtbase catalogue installed. Apply maps the program's
 * language name to a locale code and does nothing when the language or the code is unchanged.
 * Otherwise it removes the old translator before loading the new one.
 */
#include "ui/language/qt_translations.h"

#include <QCoreApplication>
#include <QLibraryInfo>

#include "i18n/locale_language.h"

namespace quillfen::ui {

QtTranslations::~QtTranslations() { Remove(); }

QString QtTranslations::Folder() { return QLibraryInfo::path(QLibraryInfo::TranslationsPath); }

void QtTranslations::Remove() {
  // The translator is uninstalled before it is destroyed, so the application keeps no pointer to a
  // deleted translator.
  if (FTranslator) QCoreApplication::removeTranslator(FTranslator.get());
  FTranslator.reset();
  FInstalled.clear();
}

void QtTranslations::Apply(const std::string& language) {
  // FApplied lets the first call act even when the language is empty and equals FLanguage's
  // initial value.
  if (FApplied && language == FLanguage) return;
  FApplied = true;
  FLanguage = language;
  const QString code = QString::fromStdString(LocaleCodeOfLanguage(language));
  // Two names that map to one locale, such as "german" and "Deutsch", keep the catalogue already
  // installed.
  if (code == FInstalled && FTranslator) return;
  Remove();
  // For English or an unmapped language, no translator is installed and Qt shows its built-in
  // English texts.
  if (code.isEmpty() || code == QLatin1String("en")) return;
  auto translator = std::make_unique<QTranslator>();
  // When the catalogue file cannot be loaded, none is installed and Installed() stays empty.
  if (!translator->load(QStringLiteral("qtbase_") + code, Folder())) return;
  // Installing sends every widget a LanguageChange: Qt's dialogs retranslate themselves.
  QCoreApplication::installTranslator(translator.get());
  FTranslator = std::move(translator);
  FInstalled = code;
}

}  // namespace quillfen::ui
