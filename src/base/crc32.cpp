// CRC-32 over the reflected polynomial 0xEDB88320.
#include "crc32.h"

static uint32_t crc32table[256];
static bool crc32tableready;

void initcrc32table(void)
{
    for (uint32_t i = 0; i < 256; i++) {
        uint32_t c = i;
        for (int j = 0; j < 8; j++) c = (c & 1) ? (c >> 1) ^ 0xEDB88320u : c >> 1;
        crc32table[i] = c;
    }
    crc32tableready = true;
}

void crc32init(uint32_t *crcvar)
{
    if (crcvar) *crcvar = 0xFFFFFFFFu;
}

void crc32block(uint32_t *crcvar, const uint8_t *blk, uint32_t len)
{
    // A CRC asked for before the engine started still comes out right.
    if (!crc32tableready) initcrc32table();
    uint32_t c = *crcvar;
    for (uint32_t i = 0; i < len; i++) c = (c >> 8) ^ crc32table[(c ^ blk[i]) & 0xFF];
    *crcvar = c;
}

uint32_t crc32finish(uint32_t *crcvar)
{
    *crcvar = ~*crcvar;
    return *crcvar;
}

uint32_t crc32once(const uint8_t *blk, uint32_t len)
{
    uint32_t c;
    crc32init(&c);
    crc32block(&c, blk, len);
    return crc32finish(&c);
}
