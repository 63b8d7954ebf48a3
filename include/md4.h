// MD4 message digest (RFC 1320), the key of the texture and model caches.
#pragma once

#include <cstdint>

struct md4context {
    uint32_t state[4];
    uint32_t count[2];  // message length in bits: low, high
    uint8_t buffer[64];
};

void md4init(md4context *ctx);
void md4block(md4context *ctx, const uint8_t *data, uint32_t len);
void md4finish(uint8_t digest[16], md4context *ctx);
void md4once(const uint8_t *data, uint32_t len, uint8_t digest[16]);
