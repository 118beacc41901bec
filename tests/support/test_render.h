// A loaded source and the last render of it, for tests that compare what was loaded with what
// was written: loads with the recipe as it stands, renders through the engine's one render
// call, and keeps the quality a search found in the recipe.
#pragma once

#include <memory>
#include <stdexcept>
#include <string>

#include "engine/render.h"
#include "engine/source_loader.h"

namespace quillfen::test {

class TTestRender {
 public:
  TRenderSettings Recipe;
  TSourcePicture Source;
  TRenderResult Result;

  /// Loads `path` with Recipe (its codec, background and colour mode).
  void Load(const std::string& path, TFrontEnd& front) {
    Source = LoadSource(path, TMessageTable(), front, Recipe);
  }
  /// Renders a copy of Source with Recipe; a final render leaves its file in TempFileName().
  void Render(bool preview) {
    TRenderJob job;
    job.Source = std::make_shared<const TSourcePicture>(Source);
    job.Recipe = Recipe;
    job.Preview = preview;
    TRenderControl control;
    std::optional<TRenderResult> result = quillfen::Render(job, FWorker, control);
    if (!result) throw std::runtime_error("nothing rendered");
    Result = std::move(*result);
    Recipe.JPGQual = Result.Quality;
  }
  std::string TempFileName() const { return FWorker.TempFileName(); }

 private:
  TRenderWorker FWorker;
};

}  // namespace quillfen::test
