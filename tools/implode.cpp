// Implode encoder: greedy matching over hash chains of two-byte prefixes,
// a match taken only when its code is shorter than the literals it covers.
#include "implode.h"

#include <cstring>

#include "base/explode.h"

namespace {

// Turns a byte buffer into an imploded bit stream in one pass. MakeCode expands the decoder's code
// lengths into bit patterns, held in tables that are filled on the first call and reused.
// implodeBuffer then walks the input, looks for earlier text through head and prev, and sends
// either a flagged literal or a flagged length and distance through BitWriter. Positions enter the
// chains after they are coded, so a search finds strictly earlier ones.
struct Code {
    uint16_t value[256];
    uint8_t length[256];
};

// Canonical codes in the decoder's order: by length, then by symbol.
void MakeCode(int which, Code *code)
{
    int n = explodeCodeLengths(which, code->length);
    // next counts up within a length and doubles between lengths: lengths 1, 2 and 2 give the
    // codes 0, 10 and 11.
    int next = 0;
    for (int len = 1; len <= 16; len++) {
        for (int s = 0; s < n; s++) {
            if (code->length[s] == len)
                code->value[s] = (uint16_t)next++;
        }
        next <<= 1;
    }
}

struct BitWriter {
    std::vector<uint8_t> *out;
    // Up to seven bits wait here between calls, so Finish must run last to send a partial byte;
    // its unused high bits are zero.
    uint32_t buffer = 0;
    int count = 0;

    void Put(uint32_t value, int bits)          // least significant first
    {
        for (int i = 0; i < bits; i++) {
            buffer |= ((value >> i) & 1u) << count;
            if (++count == 8) {
                out->push_back((uint8_t)buffer);
                buffer = 0;
                count = 0;
            }
        }
    }
    void PutCode(const Code &code, int symbol)  // first bit first, inverted
    {
        for (int i = code.length[symbol] - 1; i >= 0; i--)
            Put(((code.value[symbol] >> i) & 1u) ^ 1u, 1);
    }
    void Finish()
    {
        if (count)
            out->push_back((uint8_t)buffer);
        buffer = 0;
        count = 0;
    }
};

int LengthSymbol(int length)
{
    if (length == 2)
        return 1;
    if (length == 3)
        return 0;
    // The first range that ends above the length wins, so the symbols from 2 on must have rising
    // ranges.
    for (int s = 2; s < 15; s++) {
        if (length < explodeLengthBase[s] + (1 << explodeLengthExtra[s]))
            return s;
    }
    return 15;
}

const int HASH_SIZE = 1 << 16;
const int MAX_CHAIN = 256;

} // namespace

void implodeBuffer(const uint8_t *in, size_t size, int codedLiterals, int dictBits, std::vector<uint8_t> &out)
{
    static Code literal, length, distance;
    static bool made = false;
    if (!made) {
        MakeCode(EXPLODE_LITERAL_CODE, &literal);
        MakeCode(EXPLODE_LENGTH_CODE, &length);
        MakeCode(EXPLODE_DISTANCE_CODE, &distance);
        made = true;
    }
    out.push_back((uint8_t)codedLiterals);
    out.push_back((uint8_t)dictBits);
    BitWriter bits;
    bits.out = &out;

    const size_t window = (size_t)1024 << (dictBits - 4);
    std::vector<int64_t> head(HASH_SIZE, -1);
    std::vector<int64_t> prev(size, -1);
    auto literalCost = [&](uint8_t c) { return 1 + (codedLiterals ? literal.length[c] : 8); };
    auto insert = [&](size_t p) {
        // The last byte begins no pair, so it stays out of the chains.
        if (p + 1 < size) {
            uint32_t h = (uint32_t)in[p] | ((uint32_t)in[p + 1] << 8);
            prev[p] = head[h];
            head[h] = (int64_t)p;
        }
    };

    size_t pos = 0;
    while (pos < size) {
        size_t bestLength = 0, bestDistance = 0;
        int bestSaving = 0;
        if (pos + 1 < size) {
            uint32_t h = (uint32_t)in[pos] | ((uint32_t)in[pos + 1] << 8);
            size_t maxLength = size - pos < (size_t)EXPLODE_MAX_LENGTH ? size - pos : (size_t)EXPLODE_MAX_LENGTH;
            int chain = 0;
            // A chain runs from the nearest position backwards, so distances grow and the first
            // one past the window ends the search.
            for (int64_t cand = head[h]; cand >= 0 && chain < MAX_CHAIN; cand = prev[(size_t)cand], chain++) {
                size_t dist = pos - (size_t)cand;
                if (dist > window)
                    break;
                size_t n = 0;
                // The earlier text may run on past pos, which gives matches longer than their
                // distance, such as a run of one byte at distance 1.
                while (n < maxLength && in[(size_t)cand + n] == in[pos + n])
                    n++;
                // A two-byte match sends just 2 low distance bits: distance 256 gives 255 >> 2 =
                // 63, the same top symbol as 1023 >> 4 in the 1024-byte window.
                if (n < 2 || (n == 2 && dist > 256))
                    continue;
                int sym = LengthSymbol((int)n);
                int low = n == 2 ? 2 : dictBits;
                int cost = 1 + length.length[sym] + explodeLengthExtra[sym]
                           + distance.length[(dist - 1) >> low] + low;
                int plain = 0;
                for (size_t i = 0; i < n; i++)
                    plain += literalCost(in[pos + i]);
                // The saving must be strictly greater, so a tie stays with the literals or the
                // nearer match.
                if (plain - cost > bestSaving) {
                    bestSaving = plain - cost;
                    bestLength = n;
                    bestDistance = dist;
                }
                if (n == maxLength)
                    break;
            }
        }
        if (bestLength) {
            int sym = LengthSymbol((int)bestLength);
            int low = bestLength == 2 ? 2 : dictBits;
            size_t d = bestDistance - 1;
            bits.Put(1, 1);
            bits.PutCode(length, sym);
            bits.Put((uint32_t)(bestLength - explodeLengthBase[sym]), explodeLengthExtra[sym]);
            bits.PutCode(distance, (int)(d >> low));
            bits.Put((uint32_t)(d & ((1u << low) - 1)), low);
            // Covered positions are chained too, so later matches can start inside this one.
            for (size_t i = 0; i < bestLength; i++)
                insert(pos + i);
            pos += bestLength;
        } else {
            bits.Put(0, 1);
            if (codedLiterals)
                bits.PutCode(literal, in[pos]);
            else
                bits.Put(in[pos], 8);
            insert(pos);
            pos++;
        }
    }
    // End of stream: the length 519.
    bits.Put(1, 1);
    // Sent like a match length, but no distance follows it.
    bits.PutCode(length, 15);
    bits.Put(EXPLODE_END_LENGTH - explodeLengthBase[15], explodeLengthExtra[15]);
    bits.Finish();
}
