// Decoder of imploded data: fixed canonical Huffman codes for literals,
// lengths and distance high bits over a sliding window of up to 4 KB.
#include "base/explode.h"

#include <cstring>

// Code lengths, run-length packed: each byte holds a length in its low four
// bits and (repeat count - 1) in its high four bits, symbols in order.
static const uint8_t literalRuns[] = {
    11, 124, 8, 7, 28, 7, 188, 13, 76, 4, 10, 8, 12, 10, 12, 10, 8, 23, 8,
    9, 7, 6, 7, 8, 7, 6, 55, 8, 23, 24, 12, 11, 7, 9, 11, 12, 6, 7, 22, 5,
    7, 24, 6, 11, 9, 6, 7, 22, 7, 11, 38, 7, 9, 8, 25, 11, 8, 11, 9, 12,
    8, 12, 5, 38, 5, 38, 5, 11, 7, 5, 6, 21, 6, 10, 53, 8, 7, 24, 10, 27,
    44, 253, 253, 253, 252, 252, 252, 13, 12, 45, 12, 45, 12, 61, 12, 45,
    44, 173};
static const uint8_t lengthRuns[] = {2, 35, 36, 53, 38, 23};
static const uint8_t distanceRuns[] = {2, 20, 53, 230, 247, 151, 248};

// Symbol 8 has base 10 and one extra bit, so it covers lengths 10 and 11. Symbol 15 reaches 264 +
// 255 = 519, the end mark. Symbols 0 and 1 stand for 3 and 2, so the bases are not in ascending
// order.
const uint16_t explodeLengthBase[16] = {3, 2, 4, 5, 6, 7, 8, 9, 10, 12, 16, 24, 40, 72, 136, 264};
const uint8_t explodeLengthExtra[16] = {0, 0, 0, 0, 0, 0, 0, 0, 1, 2, 3, 4, 5, 6, 7, 8};

enum { MAX_CODE_BITS = 13, MAX_SYMBOLS = 256, INPUT_CHUNK = 4096 };

static int ExpandRuns(const uint8_t *runs, int runCount, uint8_t *lengths)
{
    int n = 0;
    for (int i = 0; i < runCount; i++) {
        // A byte of 0x23 gives 2 + 1 = 3 symbols of length 3. Nothing here checks the room in
        // lengths, so the caller's array must hold the whole alphabet.
        int repeat = (runs[i] >> 4) + 1;
        while (repeat--)
            lengths[n++] = runs[i] & 15;
    }
    return n;
}

int explodeCodeLengths(int code, uint8_t *lengths)
{
    switch (code) {
    case EXPLODE_LITERAL_CODE: return ExpandRuns(literalRuns, sizeof literalRuns, lengths);
    case EXPLODE_LENGTH_CODE: return ExpandRuns(lengthRuns, sizeof lengthRuns, lengths);
    case EXPLODE_DISTANCE_CODE: return ExpandRuns(distanceRuns, sizeof distanceRuns, lengths);
    default: return 0;
    }
}

// A canonical code: how many codes of each length, and the symbols ordered
// by code length, then by symbol.
struct HuffmanCode {
    int16_t count[MAX_CODE_BITS + 1];
    int16_t symbol[MAX_SYMBOLS];
};

// A counting sort of the symbols by code length. Lengths {2, 1, 2} give count[1] = 1 and count[2]
// = 2, offsets 0 and 1, and the symbol order 1, 0, 2.
static void BuildCode(HuffmanCode *h, int which)
{
    uint8_t lengths[MAX_SYMBOLS];
    int n = explodeCodeLengths(which, lengths);
    memset(h->count, 0, sizeof h->count);
    for (int s = 0; s < n; s++)
        h->count[lengths[s]]++;
    // One slot more than count has, because the loop below also writes offset[MAX_CODE_BITS + 1].
    int16_t offset[MAX_CODE_BITS + 2];
    offset[1] = 0;
    for (int len = 1; len <= MAX_CODE_BITS; len++)
        offset[len + 1] = (int16_t)(offset[len] + h->count[len]);
    for (int s = 0; s < n; s++)
        h->symbol[offset[lengths[s]]++] = (int16_t)s;
}

struct ExplodeState {
    ExplodeReadFn read;
    ExplodeWriteFn write;
    void *param;
    uint8_t input[INPUT_CHUNK];
    uint32_t inputPos;
    uint32_t inputLength;
    bool inputEnded;        // read answered 0, or bits were asked past the end
    uint32_t bitBuffer;
    int bitCount;
    uint8_t window[EXPLODE_WINDOW];
    uint32_t next;          // bytes in the window not yet written out
    bool wrapped;           // the window has been full at least once
    bool refused;           // the output callback said stop
};

static bool NextByte(ExplodeState *s, uint32_t *byte)
{
    if (s->inputPos == s->inputLength) {
        if (s->inputEnded)
            return false;
        s->inputLength = s->read(s->input, sizeof s->input, s->param);
        s->inputPos = 0;
        // A count larger than the buffer is treated as the end of input, since believing it would
        // let inputPos run past the array.
        if (s->inputLength == 0 || s->inputLength > sizeof s->input) {
            s->inputLength = 0;
            s->inputEnded = true;
            return false;
        }
    }
    *byte = s->input[s->inputPos++];
    return true;
}

// n bits (at most 16), least significant first; zeros once the input ended
// (the caller sees inputEnded).
static uint32_t Bits(ExplodeState *s, int n)
{
    // With n at most 16 the buffer holds at most 15 bits before a byte is added, so 23 bits are
    // the peak and fit in 32.
    while (s->bitCount < n) {
        uint32_t byte;
        if (!NextByte(s, &byte)) {
            s->inputEnded = true;
            return 0;
        }
        s->bitBuffer |= byte << s->bitCount;
        s->bitCount += 8;
    }
    uint32_t value = s->bitBuffer & ((1u << n) - 1);
    s->bitBuffer >>= n;
    s->bitCount -= n;
    return value;
}

// Reads one bit at a time. first is the smallest code of the current length, index the number of
// symbols with shorter codes. With lengths {2, 1, 2}, stream bits 0, 0 invert to 1, 1: code 1 is
// no match at length 1, then index is 1, first is 2 and code is 3, so symbol[1 + 3 - 2] = 2 is
// returned. After the input ended it still returns some symbol, so callers must test inputEnded
// before using the result.
static int Decode(ExplodeState *s, const HuffmanCode *h)
{
    int code = 0, first = 0, index = 0;
    for (int len = 1; len <= MAX_CODE_BITS; len++) {
        code |= (int)Bits(s, 1) ^ 1;
        int count = h->count[len];
        if (code - first < count)
            return h->symbol[index + code - first];
        index += count;
        first = (first + count) << 1;
        code <<= 1;
    }
    return 0;   // not reached: every code of the format is complete
}

static bool Flush(ExplodeState *s)
{
    if (s->next && !s->refused && !s->write(s->window, s->next, s->param))
        s->refused = true;
    // Only the position goes back to 0; the bytes stay in the window, where later copies still
    // read them.
    s->next = 0;
    return !s->refused;
}

static bool Put(ExplodeState *s, uint8_t byte)
{
    s->window[s->next++] = byte;
    // next is both the write position and the number of pending bytes, so a full window must be
    // written out before its first byte is overwritten.
    if (s->next == EXPLODE_WINDOW) {
        s->wrapped = true;
        return Flush(s);
    }
    return true;
}

static int Run(ExplodeState *s)
{
    static HuffmanCode literalCode, lengthCode, distanceCode;
    static bool built = false;
    if (!built) {
        BuildCode(&literalCode, EXPLODE_LITERAL_CODE);
        BuildCode(&lengthCode, EXPLODE_LENGTH_CODE);
        BuildCode(&distanceCode, EXPLODE_DISTANCE_CODE);
        built = true;
    }

    uint32_t codedLiterals = Bits(s, 8);
    uint32_t dictBits = Bits(s, 8);
    // Tested before the header values, because missing bits read as zeros and would otherwise pass
    // for a header.
    if (s->inputEnded)
        return EXPLODE_TRUNCATED;
    if (codedLiterals > 1 || dictBits < 4 || dictBits > 6)
        return EXPLODE_BAD_HEADER;

    for (;;) {
        if (Bits(s, 1)) {
            int symbol = Decode(s, &lengthCode);
            uint32_t length = explodeLengthBase[symbol] + Bits(s, explodeLengthExtra[symbol]);
            if (s->inputEnded)
                return EXPLODE_TRUNCATED;
            // Tested before any distance is read, as the end mark is followed by none.
            if (length == EXPLODE_END_LENGTH)
                break;
            // With 2 low bits the distance is at most (63 << 2) + 3 + 1 = 256; with 6 it is at
            // most 4032 + 63 + 1 = 4096, exactly the window.
            int lowBits = length == 2 ? 2 : (int)dictBits;
            uint32_t distance = (uint32_t)Decode(s, &distanceCode) << lowBits;
            distance += Bits(s, lowBits) + 1;
            if (s->inputEnded)
                return EXPLODE_TRUNCATED;
            // Until the first wrap, next equals the number of bytes decoded so far, so a larger
            // distance would reach before the first of them. After it, the whole window holds
            // decoded bytes.
            if (!s->wrapped && distance > s->next)
                return EXPLODE_BAD_DISTANCE;
            while (length--) {
                // Copied byte by byte because source and target may overlap: distance 1 and length
                // 5 repeat the last byte five times. The mask wraps the unsigned difference, so
                // next 2 and distance 5 read slot 4093.
                uint8_t byte = s->window[(s->next - distance) & (EXPLODE_WINDOW - 1)];
                if (!Put(s, byte))
                    return EXPLODE_OUTPUT_REFUSED;
            }
        } else {
            uint32_t literal = codedLiterals ? (uint32_t)Decode(s, &literalCode) : Bits(s, 8);
            if (s->inputEnded)
                return EXPLODE_TRUNCATED;
            if (!Put(s, (uint8_t)literal))
                return EXPLODE_OUTPUT_REFUSED;
        }
    }
    return Flush(s) ? EXPLODE_OK : EXPLODE_OUTPUT_REFUSED;
}

int explode(ExplodeReadFn read, ExplodeWriteFn write, void *param)
{
    // Kept off the stack (about 8 KB) and reused: decoding is not reentrant.
    static ExplodeState state;
    ExplodeState *s = &state;
    s->read = read;
    s->write = write;
    s->param = param;
    // The state is static, so everything left by the previous run is reset here. The window's old
    // bytes can stay: the distance check in Run keeps copies away from slots not yet written in
    // this run.
    s->inputPos = s->inputLength = 0;
    s->inputEnded = false;
    s->bitBuffer = 0;
    s->bitCount = 0;
    s->next = 0;
    s->wrapped = false;
    s->refused = false;
    return Run(s);
}

namespace {
struct MemoryStreams {
    const uint8_t *in;
    uint32_t inLeft;
    uint8_t *out;
    uint32_t outLeft;
    uint32_t produced;
};
}

static uint32_t ReadMemory(uint8_t *buf, uint32_t size, void *param)
{
    MemoryStreams *m = static_cast<MemoryStreams *>(param);
    // Once the input is used up this is 0, which NextByte takes as the end of input.
    uint32_t n = size < m->inLeft ? size : m->inLeft;
    memcpy(buf, m->in, n);
    m->in += n;
    m->inLeft -= n;
    return n;
}

static bool WriteMemory(const uint8_t *buf, uint32_t size, void *param)
{
    MemoryStreams *m = static_cast<MemoryStreams *>(param);
    // A block is taken whole or not at all. With room for 5000 bytes and 6000 decoded, the first
    // 4096 are stored and the remaining 1904 are refused, so produced is 4096.
    if (size > m->outLeft)
        return false;
    memcpy(m->out + m->produced, buf, size);
    m->produced += size;
    m->outLeft -= size;
    return true;
}

int explodeBuffer(const uint8_t *in, uint32_t inSize, uint8_t *out, uint32_t outSize, uint32_t *produced)
{
    MemoryStreams m = {in, inSize, out, outSize, 0};
    int result = explode(ReadMemory, WriteMemory, &m);
    // Set on failure too, but it counts only blocks already flushed, not bytes still pending in
    // the window.
    if (produced)
        *produced = m.produced;
    return result;
}
