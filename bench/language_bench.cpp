// Choosing a language whose file has many sections: read, decode, merge into every window's
// script and translate, as the language menu does. The baseline is the merge as it was
// before sections were grouped in one pass (a name list searched for every new section, then
// a walk over the whole file for every section that names a window), kept here to show the
// ratio on the same files in the same run. Run: build/bench/language_bench
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "i18n/language_file.h"
#include "i18n/language_switch.h"
#include "i18n/script_syntax.h"
#include "i18n/window_language.h"

namespace {

using namespace quillfen;

// A language file of `sections` sections: the program's own ones first, the rest naming
// windows that do not exist (as a file shared with plug-ins or other versions would).
std::filesystem::path MakeFile(int sections) {
  const std::filesystem::path dir = std::filesystem::temp_directory_path() /
                                    ("quillfen_language_bench_" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  std::vector<std::string> lines;
  for (const TWindowScriptDef& def : AllWindowScripts()) {
    lines.push_back("[" + std::string(def.ComponentPath) + "]");
    for (const TScriptItem& item : def.Items)
      lines.push_back(std::string(item.Name) + "=" + std::string(item.English) + " (bench)");
  }
  for (int i = static_cast<int>(AllWindowScripts().size()); i < sections; ++i) {
    lines.push_back("[Form1.Plugin" + std::to_string(i) + ".lng]");
    lines.push_back("Caption=Plug-in " + std::to_string(i));
    lines.push_back("labHint.Caption=Hint");
  }
  const std::filesystem::path file = dir / ("bench" + std::to_string(sections) + ".lng");
  WriteLanguageFile(file, lines);
  return file;
}

struct Windows {
  TMultilanguageSync sync;
  std::vector<std::unique_ptr<TWindowLanguage>> all;
  Windows() {
    for (const TWindowScriptDef& def : AllWindowScripts()) {
      all.push_back(std::make_unique<TWindowLanguage>(&sync, def));
      all.back()->Script().Loaded();
    }
  }
};

// The former merge: quadratic in the number of sections.
void MergeSectionBySection(TMultilanguageSync& sync, const std::string& language,
                           const std::vector<std::string>& lines) {
  std::vector<std::string> names;
  for (const std::string& line : lines) {
    if (ClassifyScriptLine(line) != TScriptLineKind::Section) continue;
    std::string name = SectionNameOf(line);
    if (std::none_of(names.begin(), names.end(),
                     [&](const std::string& n) { return SameText(n, name); }))
      names.push_back(std::move(name));
  }
  std::vector<std::pair<TMultilanguage*, std::vector<std::string>>> merges;
  for (const std::string& name : names)
    if (TMultilanguage* script = sync.FindScript(name))
      merges.emplace_back(script, EntryLinesOfSection(lines, name));
  // Appending through the public path: a one-language file merged the way MergeLanguage does.
  for (auto& [script, entries] : merges) {
    std::vector<std::string> section = {"[" + script->ComponentPath() + "]"};
    section.insert(section.end(), entries.begin(), entries.end());
    sync.MergeLanguage(language, section);
  }
}

void Select(benchmark::State& state, bool grouped) {
  const int sections = static_cast<int>(state.range(0));
  const std::filesystem::path file = MakeFile(sections);
  for (auto _ : state) {
    state.PauseTiming();
    auto windows = std::make_unique<Windows>();
    state.ResumeTiming();
    if (grouped) {
      TLanguageSwitch languages(windows->sync, file.parent_path());
      if (!languages.miLngSelected(file.stem().string())) state.SkipWithError("not read");
    } else {
      const auto lines = ReadLanguageFile(file);
      if (!lines) state.SkipWithError("not read");
      MergeSectionBySection(windows->sync, "bench", *lines);
      windows->sync.SetLanguage("bench");
    }
    state.PauseTiming();
    windows.reset();
    state.ResumeTiming();
  }
  std::filesystem::remove_all(file.parent_path());
  state.counters["sections"] = sections;
}

void BM_SelectLanguage(benchmark::State& state) { Select(state, true); }
void BM_SelectLanguageSectionBySection(benchmark::State& state) { Select(state, false); }

}  // namespace

BENCHMARK(BM_SelectLanguage)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SelectLanguageSectionBySection)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
