// LittleCMS handles that close themselves.
#pragma once

#include <lcms2.h>

#include <memory>

namespace quillfen::colour {

// TLcmsProfile owns a profile handle, and this deleter closes it with cmsCloseProfile when the
// owner goes out of scope.
struct TProfileCloser {
  void operator()(void* profile) const { cmsCloseProfile(profile); }
};
using TLcmsProfile = std::unique_ptr<void, TProfileCloser>;

// A transform owner deletes its handle the same way.
struct TTransformDeleter {
  void operator()(void* transform) const { cmsDeleteTransform(transform); }
};
using TLcmsTransform = std::unique_ptr<void, TTransformDeleter>;

// A tone-curve owner frees its curve the same way.
struct TToneCurveFree {
  void operator()(cmsToneCurve* curve) const { cmsFreeToneCurve(curve); }
};
using TLcmsToneCurve = std::unique_ptr<cmsToneCurve, TToneCurveFree>;

}  // namespace quillfen::colour
