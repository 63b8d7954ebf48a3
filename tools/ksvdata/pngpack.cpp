// A small deflate packer: LZ77 over hash chains with one step of lazy matching, coded with deflate's fixed codes.
#include "pngpack.h"

#include <algorithm>

namespace fixtures {

namespace {

// Turns a byte vector into one zlib stream: a two-byte header, a single deflate block, then the
// Adler-32 checksum of the input. The main loop asks the hash chains for the longest earlier match
// at each position, then sends either a literal or a length and distance pair through the bit
// writer. Every position that is passed, matched or literal, enters the chains once and in rising
// order, and a position is searched before it is inserted. The chains and the bit writer hold
// references, so the input and output vectors must outlive them.
constexpr int WINDOW = 32768, MINMATCH = 3, MAXMATCH = 258, MAXCHAIN = 48;
constexpr int HASHBITS = 15;

// Bits go out least significant first; Huffman codes are sent from their most significant bit, so they are
// reversed before they go in.
struct BitOut {
    std::vector<uint8_t> &out;
    uint32_t acc = 0;
    int n = 0;
    void put(uint32_t v, int bits)
    {
        // Fewer than 8 bits are pending here and callers send at most 13, so the accumulator can't
        // overflow. Bits of v above the given count would corrupt what follows.
        acc |= v << n;
        n += bits;
        while (n >= 8) {
            out.push_back((uint8_t)acc);
            acc >>= 8;
            n -= 8;
        }
    }
    void flush()
    {
        if (n > 0) out.push_back((uint8_t)acc);
        acc = 0;
        n = 0;
    }
};

uint32_t reversed(uint32_t v, int bits)
{
    uint32_t r = 0;
    for (int i = 0; i < bits; i++, v >>= 1) r = (r << 1) | (v & 1);
    return r;
}

// The fixed literal/length code: 0-143 in 8 bits from 0x30, 144-255 in 9 from 0x190, 256-279 in 7 from 0,
// 280-287 in 8 from 0xC0.
void symbol(BitOut &b, int v)
{
    if (v < 144) b.put(reversed(0x30 + v, 8), 8);
    else if (v < 256) b.put(reversed(0x190 + v - 144, 9), 9);
    else if (v < 280) b.put(reversed(v - 256, 7), 7);
    else b.put(reversed(0xC0 + v - 280, 8), 8);
}

const uint16_t lenbase[29] = {3,  4,  5,  6,  7,  8,  9,  10, 11,  13,  15,  17,  19,  23, 27,
                              31, 35, 43, 51, 59, 67, 83, 99, 115, 131, 163, 195, 227, 258};
const uint8_t lenextra[29] = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2, 2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};
const uint16_t distbase[30] = {1,   2,   3,   4,   5,   7,    9,    13,   17,   25,   33,   49,   65,    97,    129,
                               193, 257, 385, 513, 769, 1025, 1537, 2049, 3073, 4097, 6145, 8193, 12289, 16385, 24577};
const uint8_t distextra[30] = {0, 0, 0, 0, 1, 1, 2, 2, 3, 3, 4, 4, 5, 5, 6, 6, 7, 7, 8, 8, 9, 9, 10, 10, 11, 11, 12, 12, 13, 13};

// Picks the last base not above the value and sends the remainder as plain, unreversed extra bits.
// Length 20 gives base 19, so symbol 269 and 1 in two bits; distance 100 gives base 97, so code 13
// and 3 in five bits.
void match(BitOut &b, int len, int dist)
{
    int l = 28;
    while (lenbase[l] > len) l--;
    symbol(b, 257 + l);
    if (lenextra[l]) b.put((uint32_t)(len - lenbase[l]), lenextra[l]);
    int d = 29;
    while (distbase[d] > dist) d--;
    b.put(reversed((uint32_t)d, 5), 5);
    if (distextra[d]) b.put((uint32_t)(dist - distbase[d]), distextra[d]);
}

struct Chains {
    const std::vector<uint8_t> &d;
    std::vector<int32_t> head = std::vector<int32_t>(1 << HASHBITS, -1), prev = std::vector<int32_t>(WINDOW, -1);
    explicit Chains(const std::vector<uint8_t> &data) : d(data) {}
    uint32_t hash(size_t i) const
    {
        return ((uint32_t)d[i] * 0x9E3779B1u ^ (uint32_t)d[i + 1] * 0x85EBCA77u ^ (uint32_t)d[i + 2] * 0xC2B2AE3Du) >>
               (32 - HASHBITS);
    }
    void insert(size_t i)
    {
        if (i + MINMATCH > d.size()) return;
        const uint32_t h = hash(i);
        // The slot is reused after WINDOW positions, so old links are overwritten; the distance
        // check in the search stops there.
        prev[i % WINDOW] = head[h];
        head[h] = (int32_t)i;
    }
    // The longest earlier match at i (its length, 0 when under three bytes, and distance).
    int longest(size_t i, int &dist) const
    {
        if (i + MINMATCH > d.size()) return 0;
        const int maxlen = (int)std::min<size_t>(MAXMATCH, d.size() - i);
        int best = 0, chain = MAXCHAIN;
        for (int32_t j = head[hash(i)]; j >= 0 && chain-- > 0; j = prev[(size_t)j % WINDOW]) {
            if (i - (size_t)j > WINDOW) break;
            // A candidate that differs at offset best can't beat the current match, so it is
            // skipped before the full comparison. The index stays in range because best is below
            // maxlen here.
            if (d[(size_t)j + best] != d[i + best]) continue;
            int n = 0;
            while (n < maxlen && d[(size_t)j + n] == d[i + n]) n++;
            if (n > best) {
                best = n;
                dist = (int)(i - (size_t)j);
                if (n == maxlen) break;
            }
        }
        return best >= MINMATCH ? best : 0;
    }
};

}  // namespace

std::vector<uint8_t> zlibpack(const std::vector<uint8_t> &raw)
{
    std::vector<uint8_t> out{0x78, 0x01};
    BitOut b{out};
    b.put(1, 1); // the last block
    b.put(1, 2); // fixed codes
    Chains ch(raw);
    size_t i = 0;
    while (i < raw.size()) {
        int dist = 0;
        int len = ch.longest(i, dist);
        if (len > 0 && len < MAXMATCH) {
            // A longer match one byte on wins: this byte goes as a literal instead.
            ch.insert(i);
            int dist2 = 0;
            const int len2 = ch.longest(i + 1, dist2);
            if (len2 > len) {
                symbol(b, raw[i]);
                i++;
                len = len2;
                dist = dist2;
                match(b, len, dist);
                for (int k = 0; k < len; k++) ch.insert(i + (size_t)k);
                i += (size_t)len;
                continue;
            }
            match(b, len, dist);
            // Starts at 1 because position i went in before the lazy search; inserting it twice
            // would link it to itself.
            for (int k = 1; k < len; k++) ch.insert(i + (size_t)k);
            i += (size_t)len;
            continue;
        }
        if (len == MAXMATCH) {
            match(b, len, dist);
            for (int k = 0; k < len; k++) ch.insert(i + (size_t)k);
            i += (size_t)len;
            continue;
        }
        symbol(b, raw[i]);
        ch.insert(i);
        i++;
    }
    // End-of-block symbol, needed even for empty input, which packs to 78 01 03 00 00 00 00 01.
    symbol(b, 256);
    b.flush();
    uint32_t s1 = 1, s2 = 0;
    for (uint8_t c : raw) {
        s1 = (s1 + c) % 65521;
        s2 = (s2 + s1) % 65521;
    }
    const uint32_t adler = (s2 << 16) | s1;
    // The checksum goes out high byte first, unlike the deflate bits, and starts on a byte
    // boundary thanks to the flush.
    for (int k = 3; k >= 0; k--) out.push_back((uint8_t)(adler >> (8 * k)));
    return out;
}

}  // namespace fixtures
