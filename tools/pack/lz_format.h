// The packed format of SYSSWAP.COM (host side): encoder with a near-optimal parse, and the
// reference decoder that the packer checks its output with. platform/dos/pack/stub.S decodes
// the same format.
//
// One stream of bytes, read in order: raw bytes (literals, offset low bytes) and, whenever the
// decoder needs a bit and has none left, one byte of eight flag bits (highest bit first).
// Numbers n >= 1 are bit-coded as: a 1 bit and a data bit for each bit of n below its highest,
// from high to low, then a 0 bit (1 -> "0", 2 -> "100", 3 -> "110", 4 -> "10100").
// Tokens, decoded until the output has its known length:
//   after a match or at the start:  0 = literal run: number n, then n raw bytes
//                                   1 = match with a new offset
//   after a literal run:            0 = match with a new offset
//                                   1 = match with the offset of the last match
//   new offset: number h + 1, raw byte l: offset = h * 256 + l + 1
//   match length: number n: n + 1 bytes copied from the offset back, byte by byte (they may
//   overlap what they write).
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace pack {

using Bytes = std::vector<uint8_t>;

Bytes encode(const Bytes& input);

// Decodes `packed` into exactly `length` bytes; false when the stream is malformed (reads past
// its end, a match reaching before the start or past `length`).
bool decode(const Bytes& packed, size_t length, Bytes& output);

}  // namespace pack
