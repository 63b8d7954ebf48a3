// Fuzzes every picture decoder: the first byte picks the format and its signature is put in front,
// so each decoder is reached even from an empty corpus. The frame sits at an offset taken from the
// same byte and must never be written outside.
#include <cstdint>
#include <cstring>
#include <vector>

#include "kplib.h"

static const struct {
    const char *magic;
    size_t len;
} kpmagic[8] = {
    {"\x89PNG\r\n\x1a\n", 8}, {"\xFF\xD8", 2}, {"GIF", 3},     {"\x19\x91", 2},
    {"BM", 2},               {"\x0A\x05\x01\x08", 4}, {"DDS \x7C\0\0\0", 8}, {"", 0},  // TGA: no signature
};

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 1 || size > (1 << 20)) return 0;
    // 0xFF: the rest is a whole file (the seeds are written so); else it follows the chosen signature.
    int sel = data[0] & 7;
    std::vector<uint8_t> buf;
    if (data[0] == 0xFF) {
        buf.assign(data + 1, data + size);
    } else {
        buf.assign(kpmagic[sel].magic, kpmagic[sel].magic + kpmagic[sel].len);
        buf.insert(buf.end(), data + 1, data + size);
        if (sel == 3 && buf.size() >= 12) buf[10] = 8, buf[11] = 0;  // the CEL header's constant bytes
    }
    int32_t w, h;
    kpgetdim((const char *)buf.data(), (int32_t)buf.size(), &w, &h);
    if ((w == 0) != (h == 0) || w < 0 || h < 0 || w > KPMAXSIDE || h > KPMAXSIDE) __builtin_trap();

    // A 40 x 30 frame inside a guarded allocation, at an offset taken from the first byte.
    const int fw = 40, fh = 30, pad = 8, stride = fw + 2 * pad;
    static uint32_t mem[(30 + 2 * 8) * (40 + 2 * 8)];
    for (auto &v : mem) v = 0xA5A5A5A5u;
    int xoff = -((data[0] >> 3) & 7) * 3, yoff = -((data[0] >> 5) & 3) * 5;
    uint32_t *origin = mem + pad * stride + pad;
    int rc = kprender((const char *)buf.data(), (int32_t)buf.size(), (intptr_t)origin, stride * 4, fw, fh, xoff, yoff);
    if (rc != 0 && rc != -1) __builtin_trap();
    for (int y = -pad; y < fh + pad; y++)
        for (int x = -pad; x < fw + pad; x++)
            if ((x < 0 || y < 0 || x >= fw || y >= fh) && origin[y * stride + x] != 0xA5A5A5A5u) __builtin_trap();
    return 0;
}
