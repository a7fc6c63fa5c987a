// Decoder of imploded data (the archive's method 1).
//
// Stream layout: byte 0 is the literal mode (0: literals are plain 8-bit
// values, 1: literals are Huffman coded), byte 1 the number of low distance
// bits (4, 5 or 6: a window of 1024, 2048 or 4096 bytes).  Then a bit
// stream read from the least significant bit of each byte: a 0 flag bit is
// followed by a literal, a 1 flag bit by a length and a distance.  Lengths
// are a Huffman-coded symbol plus extra bits (2 to 518; 519 ends the
// stream); distances are a Huffman-coded high part (6 bits) followed by the
// low bits (2 of them for length 2, else the dictionary bits), plus one.
// Huffman codes are canonical, sent first bit first, each bit inverted.
//
// This module depends on nothing else, so the tools can build it as well.
#pragma once
#include <cstdint>

// Hands out up to size bytes into buf; answers how many (0: no more input).
typedef uint32_t (*ExplodeReadFn)(uint8_t *buf, uint32_t size, void *param);
// Takes size decoded bytes; answers false to stop the decoding.
typedef bool (*ExplodeWriteFn)(const uint8_t *buf, uint32_t size, void *param);

enum ExplodeResult {
    EXPLODE_OK = 0,
    EXPLODE_BAD_HEADER = 1,       // literal mode or dictionary size out of range
    EXPLODE_TRUNCATED = 2,        // input ended before the end code
    EXPLODE_BAD_DISTANCE = 3,     // a copy from before the first byte
    EXPLODE_OUTPUT_REFUSED = 4,   // the output callback said stop
};

int explode(ExplodeReadFn read, ExplodeWriteFn write, void *param);

// Memory to memory: decodes in into out (at most outSize bytes) and writes
// the number of bytes produced; more output than outSize is an error.
int explodeBuffer(const uint8_t *in, uint32_t inSize, uint8_t *out, uint32_t outSize, uint32_t *produced);

// The format's fixed codes, shared with the encoder of the tools.
enum { EXPLODE_LITERAL_CODE = 0, EXPLODE_LENGTH_CODE = 1, EXPLODE_DISTANCE_CODE = 2 };
enum { EXPLODE_END_LENGTH = 519, EXPLODE_MAX_LENGTH = 518, EXPLODE_WINDOW = 4096 };
// Writes the code length of every symbol of a code; answers the symbol count.
int explodeCodeLengths(int code, uint8_t *lengths);
extern const uint16_t explodeLengthBase[16];
extern const uint8_t explodeLengthExtra[16];
