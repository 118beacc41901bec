// The pieces the size count is built from: the DCT's, the quantiser's and the entropy
// packer's fast paths against their plain loops (the quantiser on libjpeg's tables at every
// quality), and the optimal Huffman tables against libjpeg's own builder, including counts
// that need the 16-bit length limit.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numeric>
#include <random>
#include <vector>

// clang-format off
#include <jpeglib.h>
// clang-format on

#include "codec/jpeg_colour.h"
#include "codec/jpeg_dct.h"
#include "codec/jpeg_entropy_packer.h"
#include "codec/jpeg_forward.h"
#include "codec/jpeg_huffman.h"
#include "codec/jpeg_quantiser.h"

// libjpeg exports the builder its optimising pass uses, without declaring it in jpeglib.h.
extern "C" void jpeg_gen_optimal_table(j_compress_ptr cinfo, JHUFF_TBL* htbl, long freq[]);

namespace quillfen::jpeg {
namespace {

// A compress object with libjpeg's defaults (quality 75, standard Huffman tables).
struct TLibjpeg {
  jpeg_compress_struct Info{};
  jpeg_error_mgr Error{};
  TLibjpeg() {
    Info.err = jpeg_std_error(&Error);
    jpeg_create_compress(&Info);
    Info.in_color_space = JCS_RGB;
    Info.input_components = 3;
    jpeg_set_defaults(&Info);
  }
  ~TLibjpeg() { jpeg_destroy_compress(&Info); }
};

TEST(ForwardDct, FastPathAgreesWithThePlainLoop) {
  if (!HaveDctAvx2()) GTEST_SKIP() << "no AVX2 on this processor";
  std::mt19937 random(11);
  // Blocks of noise, flat extremes, a checkerboard and steps: the largest coefficients of
  // both signs and every rounding of the two passes.
  for (int block = 0; block < 400; ++block) {
    std::uint8_t samples[8][20];
    for (int r = 0; r < 8; ++r)
      for (int c = 0; c < 20; ++c) {
        const int kind = block % 5;
        samples[r][c] = static_cast<std::uint8_t>(kind == 0   ? random()
                                                  : kind == 1 ? (block & 8 ? 255 : 0)
                                                  : kind == 2 ? ((r + c) % 2 ? 255 : 0)
                                                  : kind == 3 ? (c > block % 8 ? 255 : 0)
                                                              : random() % 3 + 126);
      }
    const std::uint8_t* rows[8];
    for (int r = 0; r < 8; ++r) rows[r] = samples[r];
    const int col = block % 5;
    std::int16_t plain[128], fast[64], pair[128];
    ForwardDctPlain(rows, col, plain);
    ForwardDctPlain(rows, col + 8, plain + 64);
    ForwardDctAvx2(rows, col, fast);
    ForwardDctPairAvx2(rows, col, pair);
    for (int k = 0; k < 64; ++k) ASSERT_EQ(fast[k], plain[k]) << "block " << block << " at " << k;
    for (int k = 0; k < 128; ++k) ASSERT_EQ(pair[k], plain[k]) << "pair " << block << " at " << k;
  }
}

// The largest coefficient each frequency can have, of both signs: samples 255 where its
// cosine pattern is positive and 0 elsewhere, or the other way round. These push the 16-bit
// sums between the passes of the fast path to their ends.
TEST(ForwardDct, FastPathKeepsTheLargestCoefficientsOfEveryFrequency) {
  if (!HaveDctAvx2()) GTEST_SKIP() << "no AVX2 on this processor";
  const double pi = std::acos(-1.0);
  for (int u = 0; u < 8; ++u)
    for (int v = 0; v < 8; ++v)
      for (const bool negative : {false, true}) {
        std::uint8_t samples[8][16];
        for (int r = 0; r < 8; ++r)
          for (int c = 0; c < 16; ++c) {
            const double wave =
                std::cos((2 * (c % 8) + 1) * u * pi / 16) * std::cos((2 * r + 1) * v * pi / 16);
            samples[r][c] = (wave >= 0) != negative ? 255 : 0;
          }
        const std::uint8_t* rows[8];
        for (int r = 0; r < 8; ++r) rows[r] = samples[r];
        std::int16_t plain[64], pair[128];
        ForwardDctPlain(rows, 0, plain);
        ForwardDctPairAvx2(rows, 0, pair);
        for (int k = 0; k < 128; ++k)
          ASSERT_EQ(pair[k], plain[k % 64]) << "frequency " << u << "," << v << " at " << k;
      }
}

TEST(ColourConversion, FastPathsAgreeWithThePlainLoop) {
  std::mt19937 random(5);
  const TColor32 extremes[] = {0xFF000000, 0xFFFFFFFF, 0xFFFF0000, 0xFF00FF00,
                               0xFF0000FF, 0x00FFFF00, 0x7F00FFFF, 0xFFFF00FF};
  for (const int width : {1, 7, 8, 15, 16, 17, 31, 33, 1000}) {
    std::vector<TColor32> row(static_cast<std::size_t>(width));
    for (int trial = 0; trial < 3; ++trial) {
      for (int x = 0; x < width; ++x)
        row[x] = trial == 0 ? extremes[x % 8] : trial == 1 ? 0xFF808080u + (x % 3) : random();
      const auto n = static_cast<std::size_t>(width);
      std::vector<std::uint8_t> plain(3 * n), sse2(3 * n), fast(3 * n);
      ConvertToYccPlain(row.data(), width, &plain[0], &plain[n], &plain[2 * n]);
      ConvertToYccSse2(row.data(), width, &sse2[0], &sse2[n], &sse2[2 * n]);
      ConvertToYcc(row.data(), width, &fast[0], &fast[n], &fast[2 * n]);
      EXPECT_EQ(sse2, plain) << width << " pixels, trial " << trial;
      EXPECT_EQ(fast, plain) << width << " pixels, trial " << trial;
    }
  }
}

TEST(Downsample, FastPathAgreesWithThePlainLoop) {
  std::mt19937 random(11);
  for (const int cols : {1, 7, 8, 15, 16, 17, 33, 800}) {
    std::vector<std::uint8_t> top(2 * cols), bottom(2 * cols), plain(cols), fast(cols);
    for (int trial = 0; trial < 4; ++trial) {
      // Extremes (where the bias decides the rounding) and anything at all.
      for (std::size_t i = 0; i < top.size(); ++i) {
        top[i] = static_cast<std::uint8_t>(trial == 0 ? 255 : trial == 1 ? i % 2 : random());
        bottom[i] = static_cast<std::uint8_t>(trial == 0 ? 254 : trial == 1 ? 0 : random());
      }
      DownsampleRowPlain(top.data(), bottom.data(), cols, plain.data());
      DownsampleRow(top.data(), bottom.data(), cols, fast.data());
      EXPECT_EQ(fast, plain) << cols << " columns, trial " << trial;
    }
  }
}

TEST(Quantiser, FastPathsAgreeWithThePlainLoopAtEveryQuality) {
  TLibjpeg lib;
  std::mt19937 random(7);
  std::uniform_int_distribution<int> any(-8192, 8192);
  for (int quality = 1; quality <= 100; ++quality) {
    jpeg_set_quality(&lib.Info, quality, TRUE);
    for (int t = 0; t < 2; ++t) {
      const TQuantiser quantiser(lib.Info.quant_tbl_ptrs[t]->quantval);
      for (int block = 0; block < 40; ++block) {
        alignas(32) std::int16_t in[64], sse2[64], avx2[64], plain[64];
        for (int k = 0; k < 64; ++k) {
          const int divisor = 8 * lib.Info.quant_tbl_ptrs[t]->quantval[kNaturalOrder[k]];
          // Extremes, values at and beside the rounding points, and anything at all.
          const int m = block % 4;
          in[k] = static_cast<std::int16_t>(m == 0   ? (k % 2 ? 8192 : -8192)
                                            : m == 1 ? divisor / 2 + (k % 3) - 1
                                            : m == 2 ? -(divisor * (k % 5) + divisor / 2)
                                                     : any(random));
        }
        const std::uint64_t nonZero = quantiser.QuantiseZigzagPlain(in, plain);
        EXPECT_EQ(quantiser.QuantiseZigzagSse2(in, sse2), nonZero);
        const bool avx2Run = HaveQuantiseAvx2();
        if (avx2Run) {
          EXPECT_EQ(quantiser.QuantiseZigzagAvx2(in, avx2), nonZero);
        } else {
          std::copy_n(plain, 64, avx2);
        }
        for (int k = 0; k < 64; ++k) {
          ASSERT_EQ(sse2[k], plain[k]) << "quality " << quality << " position " << k;
          ASSERT_EQ(avx2[k], plain[k]) << "quality " << quality << " position " << k;
          ASSERT_EQ(nonZero >> k & 1, plain[k] != 0 ? 1u : 0u);
        }
      }
    }
  }
}

TEST(Quantiser, RoundsToNearest) {
  std::uint16_t table[64];
  std::fill(std::begin(table), std::end(table), std::uint16_t{3});  // divisor 24
  const TQuantiser quantiser(table);
  std::int16_t in[64] = {0, 11, 12, 13, -12, -13, 36, -35, 8192}, out[64];
  quantiser.QuantiseZigzagPlain(in, out);
  const std::int16_t expected[] = {0, 0, 1, 1, -1, -1, 2, -1, 341};
  for (int k = 0; k < 9; ++k) EXPECT_EQ(out[k], expected[k]) << in[k];
}

void ExpectLibjpegsTable(TSymbolCounts counts, const std::string& what) {
  TLibjpeg lib;
  long freq[257] = {};
  std::copy(counts.begin(), counts.end(), freq);
  JHUFF_TBL expected{};
  jpeg_gen_optimal_table(&lib.Info, &expected, freq);
  const THuffmanTable table = OptimalTable(counts);
  EXPECT_TRUE(std::equal(table.Bits.begin() + 1, table.Bits.end(), expected.bits + 1)) << what;
  EXPECT_TRUE(
      std::equal(table.Values.begin(), table.Values.begin() + table.Count(), expected.huffval))
      << what;
}

TEST(HuffmanTable, OptimalTablesAreLibjpegs) {
  TSymbolCounts one{}, few{}, equal{}, fibonacci{}, all{}, skewed{};
  one[0] = 5;
  few[0] = 1000, few[1] = 3, few[17] = 3, few[0xF0] = 1;
  for (int s = 0; s < 162; ++s) equal[s] = 9;  // ties everywhere
  // Counts growing like Fibonacci numbers give a code of 30 bits before the limit.
  std::uint32_t a = 1, b = 1;
  for (int s = 0; s < 30; ++s, std::swap(a, b), b += a) fibonacci[s * 7] = a;
  std::mt19937 random(3);
  for (auto& c : all) c = 1 + random() % 100000;
  for (int s = 0; s < 200; ++s) skewed[s] = 1u << (s % 25);
  ExpectLibjpegsTable(one, "one symbol");
  ExpectLibjpegsTable(few, "few symbols");
  ExpectLibjpegsTable(equal, "equal counts");
  ExpectLibjpegsTable(fibonacci, "fibonacci counts");
  ExpectLibjpegsTable(all, "all symbols");
  ExpectLibjpegsTable(skewed, "skewed counts");
}

TEST(HuffmanTable, CodesOfTheStandardLuminanceDcTable) {
  TLibjpeg lib;
  THuffmanTable table;
  std::copy(std::begin(lib.Info.dc_huff_tbl_ptrs[0]->bits),
            std::end(lib.Info.dc_huff_tbl_ptrs[0]->bits), table.Bits.begin());
  std::copy_n(lib.Info.dc_huff_tbl_ptrs[0]->huffval, 12, table.Values.begin());
  const THuffmanCodes codes = CodesOf(table);
  // The standard's table: category 0 is 00, 1 is 010, 5 is 110, 11 is 111111110.
  EXPECT_EQ(codes.Length[0], 2);
  EXPECT_EQ(codes.Code[0], 0b00);
  EXPECT_EQ(codes.Length[1], 3);
  EXPECT_EQ(codes.Code[1], 0b010);
  EXPECT_EQ(codes.Code[5], 0b110);
  EXPECT_EQ(codes.Length[11], 9);
  EXPECT_EQ(codes.Code[11], 0b111111110);
  EXPECT_EQ(codes.Length[12], 0);
}

// libjpeg's standard tables in the size counter's slots: luma DC, luma AC, chroma DC, AC.
TEntropyTables StandardTables() {
  TLibjpeg lib;
  TEntropyTables tables;
  const JHUFF_TBL* from[4] = {lib.Info.dc_huff_tbl_ptrs[0], lib.Info.ac_huff_tbl_ptrs[0],
                              lib.Info.dc_huff_tbl_ptrs[1], lib.Info.ac_huff_tbl_ptrs[1]};
  for (int s = 0; s < 4; ++s) {
    std::copy(std::begin(from[s]->bits), std::end(from[s]->bits), tables.Table[s].Bits.begin());
    std::copy(std::begin(from[s]->huffval), std::end(from[s]->huffval),
              tables.Table[s].Values.begin());
  }
  return tables;
}

std::uint32_t Entry(std::uint32_t slot, std::uint32_t symbol, std::uint32_t bits) {
  return slot << 24 | symbol << 16 | bits;
}

// `entries` packed in ranges of the given lengths (the size counter packs chunk by chunk).
std::vector<std::uint8_t> Packed(const std::vector<std::uint32_t>& entries, bool plain,
                                 const std::vector<std::size_t>& ranges) {
  const TSymbolCodes codes = SymbolCodesOf(StandardTables());
  std::vector<std::uint8_t> out(8 * entries.size() + 16);
  TEntropyPacker packer(codes, out.data());
  std::size_t at = 0;
  for (std::size_t n = 0; at < entries.size(); ++n) {
    const std::size_t length = std::min(ranges[n % ranges.size()], entries.size() - at);
    const std::uint32_t* first = entries.data() + at;
    plain ? packer.PutPlain(first, first + length) : packer.Put(first, first + length);
    at += length;
  }
  out.resize(static_cast<std::size_t>(packer.Finish() - out.data()));
  return out;
}

TEST(EntropyPacker, StuffsAfterFullBytesAndFillsTheLastByteWithOnes) {
  // DC category 11 (code 111111110) and eleven 1 bits: 11111111 01111111 1111 then 1111.
  const std::vector<std::uint32_t> entries = {Entry(0, 11, 0x7FF)};
  const std::vector<std::uint8_t> expected = {0xFF, 0x00, 0x7F, 0xFF, 0x00};
  EXPECT_EQ(Packed(entries, true, {1}), expected);
  EXPECT_EQ(Packed(entries, false, {1}), expected);
  EXPECT_TRUE(Packed({}, false, {1}).empty());
}

TEST(EntropyPacker, FastPathAgreesWithThePlainLoop) {
  std::mt19937 random(7);
  // Random symbols with random extra bits, and with all extra bits 1, which makes many 0xFF
  // bytes, some of them in a row.
  for (const bool ones : {false, true}) {
    std::vector<std::uint32_t> entries;
    for (int n = 0; n < 20000; ++n) {
      const std::uint32_t slot = random() % 4;
      std::uint32_t symbol = 0, size = 0;
      if (slot % 2 == 0) {
        size = symbol = random() % 12;
      } else if (const std::uint32_t pick = random() % 20; pick < 2) {
        symbol = pick == 0 ? 0x00 : 0xF0;  // EOB or ZRL
      } else {
        size = 1 + random() % 10;
        symbol = (random() % 16) << 4 | size;
      }
      const std::uint32_t mask = (1u << size) - 1;
      entries.push_back(Entry(slot, symbol, ones ? mask : random() & mask));
    }
    const std::vector<std::uint8_t> plain = Packed(entries, true, {entries.size()});
    EXPECT_EQ(Packed(entries, false, {entries.size()}), plain) << "ones " << ones;
    // Ranges of odd and even lengths, as chunks end anywhere.
    EXPECT_EQ(Packed(entries, false, {1, 2, 3, 1000, 7}), plain) << "ones " << ones;
    if (ones) {
      EXPECT_GT(std::count(plain.begin(), plain.end(), 0xFF), 1000);
    }
  }
}

}  // namespace
}  // namespace quillfen::jpeg
