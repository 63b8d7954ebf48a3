// MD4 message digest as defined by RFC 1320.
#include "md4.h"

#include <cstring>

#include "bytereader.h"

// Computes 16-byte digests, in one call or piece by piece. A context goes through init, block
// calls and finish, in that order; between calls it carries four chaining words, the message
// length in bits over two counters, and up to 63 bytes still short of a 64-byte block. Finish
// feeds its padding and the length through the same block call, so the last block is mixed in
// before the digest is read out.
static inline uint32_t rol(uint32_t x, int n) { return (x << n) | (x >> (32 - n)); }
static inline uint32_t F(uint32_t x, uint32_t y, uint32_t z) { return (x & y) | (~x & z); }
static inline uint32_t G(uint32_t x, uint32_t y, uint32_t z) { return (x & y) | (x & z) | (y & z); }
static inline uint32_t H(uint32_t x, uint32_t y, uint32_t z) { return x ^ y ^ z; }

static void md4transform(uint32_t state[4], const uint8_t block[64])
{
    uint32_t x[16];
    for (int i = 0; i < 16; i++)
        x[i] = rdu32(block + i * 4);

    uint32_t a = state[0], b = state[1], c = state[2], d = state[3];

    static const int r1[4] = {3, 7, 11, 19};
    for (int i = 0; i < 16; i++) {
        // The variables rotate, not the formula: the new value becomes b and the others move on
        // one place, so after 16 steps each letter is back in its own role.
        uint32_t t = a + F(b, c, d) + x[i];
        t = rol(t, r1[i & 3]);
        a = d; d = c; c = b; b = t;
    }
    static const int r2[4] = {3, 5, 9, 13};
    for (int i = 0; i < 16; i++) {
        // Takes the words by columns of a 4 by 4 table: i = 1 gives word 4, i = 4 gives word 1.
        int k = (i & 3) * 4 + (i >> 2);
        uint32_t t = a + G(b, c, d) + x[k] + 0x5A827999u;
        t = rol(t, r2[i & 3]);
        a = d; d = c; c = b; b = t;
    }
    static const int r3[4] = {3, 9, 11, 15};
    static const int order3[16] = {0, 8, 4, 12, 2, 10, 6, 14, 1, 9, 5, 13, 3, 11, 7, 15};
    for (int i = 0; i < 16; i++) {
        uint32_t t = a + H(b, c, d) + x[order3[i]] + 0x6ED9EBA1u;
        t = rol(t, r3[i & 3]);
        a = d; d = c; c = b; b = t;
    }

    state[0] += a; state[1] += b; state[2] += c; state[3] += d;
}

void md4init(md4context *ctx)
{
    ctx->state[0] = 0x67452301u;
    ctx->state[1] = 0xEFCDAB89u;
    ctx->state[2] = 0x98BADCFEu;
    ctx->state[3] = 0x10325476u;
    ctx->count[0] = ctx->count[1] = 0;
    std::memset(ctx->buffer, 0, sizeof(ctx->buffer));
}

void md4block(md4context *ctx, const uint8_t *data, uint32_t len)
{
    uint32_t have = (ctx->count[0] >> 3) & 63;
    uint32_t bits = len << 3;
    ctx->count[0] += bits;
    // A sum smaller than what was added has wrapped; len >> 29 holds the bits that len << 3 pushed
    // out.
    if (ctx->count[0] < bits) ctx->count[1]++;
    ctx->count[1] += len >> 29;

    uint32_t i = 0;
    if (have + len >= 64) {
        std::memcpy(ctx->buffer + have, data, 64 - have);
        md4transform(ctx->state, ctx->buffer);
        for (i = 64 - have; i + 63 < len; i += 64) md4transform(ctx->state, data + i);
        have = 0;
    }
    std::memcpy(ctx->buffer + have, data + i, len - i);
}

void md4finish(uint8_t digest[16], md4context *ctx)
{
    uint8_t lenbytes[8];
    // Taken down before the padding, which md4block counts as well.
    for (int i = 0; i < 4; i++) {
        lenbytes[i] = (uint8_t)(ctx->count[0] >> (i * 8));
        lenbytes[i + 4] = (uint8_t)(ctx->count[1] >> (i * 8));
    }
    uint32_t have = (ctx->count[0] >> 3) & 63;
    // Fills up to byte 56, leaving 8 for the length: 3 waiting bytes take 53, while 56 take 64 and
    // run into a further block.
    uint32_t padlen = have < 56 ? 56 - have : 120 - have;
    static const uint8_t padding[64] = {0x80};
    md4block(ctx, padding, padlen);
    md4block(ctx, lenbytes, 8);
    for (int i = 0; i < 4; i++)
        for (int j = 0; j < 4; j++) digest[i * 4 + j] = (uint8_t)(ctx->state[i] >> (j * 8));
    std::memset(ctx, 0, sizeof(*ctx));
}

void md4once(const uint8_t *data, uint32_t len, uint8_t digest[16])
{
    md4context ctx;
    md4init(&ctx);
    md4block(&ctx, data, len);
    md4finish(digest, &ctx);
}
