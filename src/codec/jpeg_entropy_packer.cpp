#include "codec/jpeg_entropy_packer.h"

#include <cstring>

namespace quillfen::jpeg {
namespace {

// Marks the bytes of `word` that are 0xFF with their top bit. A byte above a 0xFF byte (one
// that leaves before it) can be marked too, by the borrow of the subtraction; no byte is
// marked when none is 0xFF.
std::uint64_t FullBytes(std::uint64_t word) {
  const std::uint64_t inverse = ~word;
  return (inverse - 0x0101010101010101u) & ~inverse & 0x8080808080808080u;
}

// Writes the top `count` bytes of `bits`, high byte first, each 0xFF followed by a 0x00.
std::uint8_t* PutStuffed(std::uint8_t* out, std::uint64_t bits, int count) {
  for (int n = 0; n < count; ++n, bits <<= 8) {
    const auto byte = static_cast<std::uint8_t>(bits >> 56);
    *out++ = byte;
    if (byte == 0xFF) *out++ = 0;
  }
  return out;
}

}  // namespace

TSymbolCodes SymbolCodesOf(const TEntropyTables& tables) {
  TSymbolCodes codes;
  for (int s = 0; s < 4; ++s) {
    const THuffmanCodes table = CodesOf(tables.Table[s]);
    for (std::uint32_t symbol = 0; symbol < 256; ++symbol) {
      const std::uint32_t extra = symbol & 15;
      codes.Coded[static_cast<std::size_t>(s) * 256 + symbol] =
          (std::uint64_t{table.Code[symbol]} << extra) << 8 | (table.Length[symbol] + extra);
    }
  }
  return codes;
}

void TEntropyPacker::PutPlain(const std::uint32_t* first, const std::uint32_t* last) {
  // Whenever 32 or more bits are held, the top 32 leave (stuffed where a byte is 0xFF).
  for (const std::uint32_t* e = first; e != last; ++e) {
    const std::uint64_t c = FCoded[*e >> 16];
    FHeld += static_cast<int>(c & 0xFF);
    FBits |= (c >> 8 | (*e & 0xFFFF)) << (64 - FHeld);
    if (FHeld >= 32) {
      FOut = PutStuffed(FOut, FBits, 4);
      FBits <<= 32;
      FHeld -= 32;
    }
  }
}

// Two symbols (27 bits each at most) join the at most 7 bits held, then every whole byte
// leaves: all 8 bytes of the buffer are stored, and the output moves on by the whole bytes
// held. Whether a byte leaves follows the data and would be a branch that mispredicts often;
// here only a 0xFF among the leaving bytes branches, and that is rare.
void TEntropyPacker::Put(const std::uint32_t* first, const std::uint32_t* last) {
  std::uint64_t bits = FBits;
  int held = FHeld;
  std::uint8_t* out = FOut;
  auto flush = [&] {
    const int bytes = held >> 3;
    const std::uint64_t leaving = ~(~std::uint64_t{0} >> (8 * bytes));
    if (FullBytes(bits) & leaving) {
      out = PutStuffed(out, bits, bytes);
    } else {
      const std::uint64_t bigEndian = __builtin_bswap64(bits);
      std::memcpy(out, &bigEndian, 8);
      out += bytes;
    }
    bits <<= 8 * bytes;  // at most 7 bytes: held is at most 61
    held &= 7;
  };
  // Before a pair at most 7 bits are held, so 7 + 2 * 27 fit.
  if (held > 7) flush();
  const std::uint32_t* e = first;
  for (; last - e >= 2; e += 2) {
    const std::uint64_t c0 = FCoded[e[0] >> 16], c1 = FCoded[e[1] >> 16];
    held += static_cast<int>(c0 & 0xFF);
    bits |= (c0 >> 8 | (e[0] & 0xFFFF)) << (64 - held);
    held += static_cast<int>(c1 & 0xFF);
    bits |= (c1 >> 8 | (e[1] & 0xFFFF)) << (64 - held);
    flush();
  }
  if (e != last) {
    const std::uint64_t c = FCoded[*e >> 16];
    held += static_cast<int>(c & 0xFF);
    bits |= (c >> 8 | (*e & 0xFFFF)) << (64 - held);
    flush();
  }
  FBits = bits;
  FHeld = held;
  FOut = out;
}

std::uint8_t* TEntropyPacker::Finish() {
  // Whole bytes first, then the last one filled with 1 bits.
  FOut = PutStuffed(FOut, FBits, FHeld >> 3);
  FBits = FHeld >> 3 == 8 ? 0 : FBits << (8 * (FHeld >> 3));
  FHeld &= 7;
  if (FHeld != 0) FOut = PutStuffed(FOut, FBits | (std::uint64_t{0xFF} >> FHeld) << 56, 1);
  FBits = 0;
  FHeld = 0;
  return FOut;
}

}  // namespace quillfen::jpeg
