#include "effects/text_bidi.h"

#include <fribidi.h>
#include <hb.h>

#include <algorithm>

namespace quillfen {
namespace {

bool IsOwnScript(hb_script_t script) {
  return script != HB_SCRIPT_COMMON && script != HB_SCRIPT_INHERITED && script != HB_SCRIPT_UNKNOWN;
}

// The script of every code point, those without one of their own resolved from neighbours.
std::vector<hb_script_t> ResolveScripts(const std::u32string& line) {
  hb_unicode_funcs_t* funcs = hb_unicode_funcs_get_default();
  std::vector<hb_script_t> scripts(line.size());
  for (std::size_t i = 0; i < line.size(); ++i) scripts[i] = hb_unicode_script(funcs, line[i]);
  const auto first = std::find_if(scripts.begin(), scripts.end(), IsOwnScript);
  hb_script_t current = first == scripts.end() ? HB_SCRIPT_COMMON : *first;
  for (hb_script_t& script : scripts) {
    if (IsOwnScript(script))
      current = script;
    else
      script = current;
  }
  return scripts;
}

// Embedding levels of every code point after rules W, N, I and L1 of the algorithm.
std::vector<FriBidiLevel> EmbeddingLevels(const std::u32string& line) {
  const auto n = static_cast<FriBidiStrIndex>(line.size());
  const auto* text = reinterpret_cast<const FriBidiChar*>(line.data());
  std::vector<FriBidiCharType> types(line.size());
  std::vector<FriBidiBracketType> brackets(line.size());
  std::vector<FriBidiLevel> levels(line.size(), 0);
  fribidi_get_bidi_types(text, n, types.data());
  fribidi_get_bracket_types(text, n, types.data(), brackets.data());
  FriBidiParType base = FRIBIDI_PAR_ON;
  if (fribidi_get_par_embedding_levels_ex(types.data(), brackets.data(), n, &base, levels.data()) ==
      0) {
    std::fill(levels.begin(), levels.end(), 0);  // out of memory: keep the logical order
    return levels;
  }
  // Only the levels are wanted (rule L1 resets trailing blanks); runs are reordered below.
  // Should FriBidi fail here, the levels before rule L1 still give a readable order.
  const FriBidiLevel reordered = fribidi_reorder_line(FRIBIDI_FLAGS_DEFAULT, types.data(), n, 0,
                                                      base, levels.data(), nullptr, nullptr);
  static_cast<void>(reordered);
  return levels;
}

struct TLevelledRun {
  TTextRun Run;
  FriBidiLevel Level = 0;
};

// Rule L2: from the highest level down to the lowest odd one, every maximal sequence of runs
// at that level or higher is reversed.
void ReorderRuns(std::vector<TLevelledRun>& runs) {
  if (runs.empty()) return;
  int highest = 0, lowestOdd = 1 << 10;
  for (const TLevelledRun& r : runs) {
    highest = std::max(highest, int{r.Level});
    if (r.Level % 2 == 1) lowestOdd = std::min(lowestOdd, int{r.Level});
  }
  for (int level = highest; level >= lowestOdd && level > 0; --level) {
    for (std::size_t i = 0; i < runs.size();) {
      if (runs[i].Level < level) {
        ++i;
        continue;
      }
      std::size_t j = i;
      while (j < runs.size() && runs[j].Level >= level) ++j;
      std::reverse(runs.begin() + static_cast<std::ptrdiff_t>(i),
                   runs.begin() + static_cast<std::ptrdiff_t>(j));
      i = j;
    }
  }
}

}  // namespace

std::vector<TTextRun> ItemiseLine(const std::u32string& line, const std::vector<int>& faces) {
  if (line.empty()) return {};
  const std::vector<hb_script_t> scripts = ResolveScripts(line);
  const std::vector<FriBidiLevel> levels = EmbeddingLevels(line);
  auto faceOf = [&](std::size_t i) { return i < faces.size() ? faces[i] : 0; };

  std::vector<TLevelledRun> runs;
  for (std::size_t start = 0; start < line.size();) {
    std::size_t end = start + 1;
    while (end < line.size() && levels[end] == levels[start] && scripts[end] == scripts[start] &&
           faceOf(end) == faceOf(start))
      ++end;
    TLevelledRun r;
    r.Run = {start, end, levels[start] % 2 == 1, static_cast<std::uint32_t>(scripts[start]),
             faceOf(start)};
    r.Level = levels[start];
    runs.push_back(r);
    start = end;
  }
  ReorderRuns(runs);
  std::vector<TTextRun> visual;
  visual.reserve(runs.size());
  for (const TLevelledRun& r : runs) visual.push_back(r.Run);
  return visual;
}

}  // namespace quillfen
