// Encoder of the imploded format that the game's decoder (base/explode.h)
// reads: literals plain or Huffman coded, a window of 1024, 2048 or 4096
// bytes, matches of 2 to 518 bytes found by hash chains.  Tool code only.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

// Appends the encoded stream (header, codes, end code) to out.
// codedLiterals: 0 or 1; dictBits: 4, 5 or 6.
void implodeBuffer(const uint8_t *in, size_t size, int codedLiterals, int dictBits, std::vector<uint8_t> &out);
