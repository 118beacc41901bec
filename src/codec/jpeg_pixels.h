// Pixel conversions for four-component JPEGs, applied in place to the rows libjpeg decoded
// into the 32-bit image's memory (four bytes per pixel, as libjpeg delivered them).
#pragma once

#include <cstddef>
#include <cstdint>

#include "image/bitmap32.h"

namespace quillfen::jpeg {

/// One CMYK pixel as Adobe applications store it in JPEG (every byte inverted: 255 is no ink)
/// turned into an opaque RGB colour the way ImageMagick does without a colour profile:
/// red = cyan' * black' / 255, rounded to nearest (likewise green from magenta', blue from
/// yellow').
TColor32 AdobeCmykToColor(std::uint8_t c, std::uint8_t m, std::uint8_t y, std::uint8_t k);

/// JFIF's YCbCr to RGB in libjpeg's fixed-point arithmetic (16 fraction bits), clamped.
void YCbCrToRgb(std::uint8_t y, std::uint8_t cb, std::uint8_t cr, std::uint8_t& r, std::uint8_t& g,
                std::uint8_t& b);

/// A straight red, green, blue, alpha pixel premultiplied by alpha as the library codec does:
/// each colour becomes (colour * alpha + 1) div 256; alpha stays.
TColor32 PremultipliedColor(std::uint8_t r, std::uint8_t g, std::uint8_t b, std::uint8_t a);

/// Rewrites `count` pixels whose bytes are C, M, Y, K (Adobe's inverted form) as opaque
/// colours (AdobeCmykToColor).
void ConvertAdobeCmykPixels(TColor32* pixels, std::size_t count);

/// Rewrites `count` pixels whose bytes are Y, Cb, Cr, alpha as premultiplied colours with
/// that alpha (YCbCrToRgb, then PremultipliedColor).
void ConvertYCbCrAlphaPixels(TColor32* pixels, std::size_t count);

}  // namespace quillfen::jpeg
