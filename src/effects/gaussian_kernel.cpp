#include "effects/gaussian_kernel.h"

#include <cmath>

#include "base/error.h"

namespace quillfen {
namespace {

void NormaliseTaps(TGaussianKernel& kernel, int size) {
  double sum = 0;
  for (int j = -size; j <= size; ++j) sum += kernel.Weight(j);
  for (int j = -size; j <= size; ++j) kernel.Weight(j) = static_cast<float>(kernel.Weight(j) / sum);
}

// The half-width at which the dropped tails stay below delta. The tap whose weight makes the
// tails reach delta is dropped with them.
int TrimmedSize(const TGaussianKernel& kernel, double delta) {
  int size = kMaxKernelSize;
  double tail = 0;
  while (tail < delta && size > 1) {
    tail += 2.0 * kernel.Weight(size);
    --size;
  }
  return size;
}

}  // namespace

void MakeGaussianKernel(TGaussianKernel& kernel, double radius, double maxData,
                        double dataGranularity) {
  if (!(radius > 0) || !(maxData > 0) || !(dataGranularity > 0))
    throw Error("Invalid Gaussian kernel: radius, data range and granularity must be above 0");
  for (int j = -kMaxKernelSize; j <= kMaxKernelSize; ++j) {
    const double t = j / radius;
    kernel.Weight(j) = static_cast<float>(std::exp(-t * t / 2));
  }
  NormaliseTaps(kernel, kMaxKernelSize);
  const int size = TrimmedSize(kernel, dataGranularity / (2 * maxData));
  NormaliseTaps(kernel, size);
  kernel.Size = static_cast<std::uint8_t>(size);
}

const std::array<TGaussianKernel, 256>& GaussianKernels() {
  // Built once, on first use; C++ guarantees a thread-safe initialisation.
  static const std::array<TGaussianKernel, 256> table = [] {
    std::array<TGaussianKernel, 256> kernels{};
    for (int r = 1; r <= 255; ++r) MakeGaussianKernel(kernels[r], r, 255, 1);
    return kernels;
  }();
  return table;
}

}  // namespace quillfen
