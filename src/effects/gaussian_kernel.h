// Gaussian kernels for the Gaussian blur and the table of them, one per radius 1..255.
#pragma once

#include <array>
#include <cstdint>

namespace quillfen {

/// The largest half-width of a kernel; Weights holds the taps -kMaxKernelSize..kMaxKernelSize.
constexpr int kMaxKernelSize = 100;

/// One Gaussian kernel: taps -Size..Size of Weights are used and sum to 1 (within single
/// precision). Weight(n) reads tap n in -kMaxKernelSize..kMaxKernelSize.
struct TGaussianKernel {
  std::uint8_t Size = 0;
  std::array<float, 2 * kMaxKernelSize + 1> Weights{};

  float Weight(int n) const { return Weights[static_cast<std::size_t>(n + kMaxKernelSize)]; }
  float& Weight(int n) { return Weights[static_cast<std::size_t>(n + kMaxKernelSize)]; }
};

/// Fills `kernel` with the Gaussian of standard deviation `radius` pixels, trimmed where the
/// two tails together weigh less than dataGranularity / (2 * maxData) (half a step of the
/// data). Throws Error when radius, maxData or dataGranularity is not above 0.
void MakeGaussianKernel(TGaussianKernel& kernel, double radius, double maxData,
                        double dataGranularity);

/// The table of kernels for radius 1..255 (entry r has standard deviation r, data 0..255 in
/// steps of 1; entry 0 is unused). Built on the first call and read-only afterwards, so any
/// thread may use it; calling it once at start keeps the cost out of the first blur.
const std::array<TGaussianKernel, 256>& GaussianKernels();

}  // namespace quillfen
