// CRC-32 (IEEE 802.3, reflected) used to identify group files and palettes.
#pragma once

#include <cstdint>

void initcrc32table(void);
void crc32init(uint32_t *crcvar);
void crc32block(uint32_t *crcvar, const uint8_t *blk, uint32_t len);
uint32_t crc32finish(uint32_t *crcvar);
uint32_t crc32once(const uint8_t *blk, uint32_t len);
