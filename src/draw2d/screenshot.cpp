// Screenshots: the screen saved to the first free numbered TGA or PCX file of a name pattern.
#include <cerrno>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "baselayer.h"
#include "engine.h"
#include "engine2d.h"
#include "filewrite.h"
#include "glvorlen.h"
#include "osd.h"

int32_t capturecount = 0;

// ---- File name and exclusive creation --------------------------------------------------------

// Whether the pattern has room for the four-digit number before a dot and a three-letter extension.
static bool capturepattern(const char *pattern)
{
    if (!pattern) return false;
    const char *dot = std::strrchr(pattern, '.');
    return dot && dot - pattern >= 4 && std::strlen(dot + 1) >= 3;
}

// Writes the picture to the next free numbered file of the pattern with the given extension, passing over
// every name that already exists without writing anything for it. The file is written whole under a
// temporary name and then linked in, so an existing capture is never overwritten and a failed write leaves
// nothing behind.
static int32_t capturewrite(const char *pattern, const char *ext, const std::vector<uint8_t> &data)
{
    std::string name = pattern;
    const size_t dot = name.rfind('.');
    for (; capturecount <= 9999; capturecount++) {
        const int32_t n = capturecount;
        name[dot - 4] = (char)('0' + n / 1000 % 10);
        name[dot - 3] = (char)('0' + n / 100 % 10);
        name[dot - 2] = (char)('0' + n / 10 % 10);
        name[dot - 1] = (char)('0' + n % 10);
        std::memcpy(&name[dot + 1], ext, 3);
        // Asking first keeps a folder full of captures from costing one whole picture write per taken
        // number; the exclusive creation below still guards against a file appearing meanwhile.
        if (FILE *taken = std::fopen(name.c_str(), "rb")) {
            std::fclose(taken);
            continue;
        }
        if (filecreate(name.c_str(), data.data(), data.size())) {
            OSD_Printf("Saved screenshot to %s\n", name.c_str());
            capturecount++;
            return 0;
        }
        if (errno != EEXIST) return -1;
    }
    return -1;
}

static void put16(std::vector<uint8_t> &v, size_t at, int32_t x)
{
    v[at] = (uint8_t)(x & 255);
    v[at + 1] = (uint8_t)((x >> 8) & 255);
}

static bool glcapture(void) { return rendmode >= 3 && qsetmode == 200 && bpp > 8; }

// The GL frame buffer read back as rows of red, green, blue, bottom row first (rows 4-aligned).
static bool glreadback(std::vector<uint8_t> &rgb, size_t &stride)
{
    if (!bglReadPixels) return false;
    stride = ((size_t)xdim * 3 + 3) & ~(size_t)3;
    rgb.resize(stride * (size_t)ydim);
    bglReadPixels(0, 0, xdim, ydim, GL_RGB, GL_UNSIGNED_BYTE, rgb.data());
    return true;
}

// The 8-bit frame, rows top first, each index XORed with the inverse mask.
static bool frameread(std::vector<uint8_t> &pix, uint8_t inv)
{
    begindrawing();
    const bool ok = frameplace != 0 && xdim <= xres && ydim <= yres;
    if (ok) {
        pix.resize((size_t)xdim * ydim);
        for (int32_t y = 0; y < ydim; y++) {
            const uint8_t *row = (const uint8_t *)frameplace + (intptr_t)y * bytesperline;
            for (int32_t x = 0; x < xdim; x++) pix[(size_t)y * xdim + x] = row[x] ^ inv;
        }
    }
    enddrawing();
    return ok;
}

// ---- TGA -------------------------------------------------------------------------------------------

int32_t screencapture_tga(const char *filename, char inverseit)
{
    if (xdim <= 0 || ydim <= 0) return -1;
    if (!capturepattern(filename)) return -1;
    std::vector<uint8_t> out;
    try {
        const bool gl = glcapture();
        out.assign(18, 0);
        out[2] = gl ? 2 : 1;
        put16(out, 12, xdim);
        put16(out, 14, ydim);
        out[16] = gl ? 24 : 8;
        if (gl) {
            std::vector<uint8_t> rgb;
            size_t stride = 0;
            if (!glreadback(rgb, stride)) throw std::bad_alloc();
            for (int32_t y = 0; y < ydim; y++)
                for (int32_t x = 0; x < xdim; x++) {
                    const uint8_t *p = &rgb[(size_t)y * stride + (size_t)x * 3];
                    out.push_back(p[2]);
                    out.push_back(p[1]);
                    out.push_back(p[0]);
                }
        } else {
            out[1] = 1;
            put16(out, 5, 256);
            out[7] = 24;
            for (int32_t i = 0; i < 256; i++) {
                out.push_back(curpalettefaded[i].b);
                out.push_back(curpalettefaded[i].g);
                out.push_back(curpalettefaded[i].r);
            }
            std::vector<uint8_t> pix;
            if (!frameread(pix, (inverseit && qsetmode != 200) ? 15 : 0)) throw std::bad_alloc();
            for (int32_t y = ydim - 1; y >= 0; y--)
                out.insert(out.end(), pix.begin() + (std::ptrdiff_t)y * xdim, pix.begin() + (std::ptrdiff_t)(y + 1) * xdim);
        }
    } catch (const std::bad_alloc &) {
        return -1;
    }
    return capturewrite(filename, "tga", out);
}

// ---- PCX -------------------------------------------------------------------------------------------

// One run-length coded line of n bytes (every step-th byte from src), padded to an even length.
static void pcxline(std::vector<uint8_t> &out, const uint8_t *src, int32_t n, int32_t step)
{
    int32_t i = 0;
    while (i < n) {
        const uint8_t v = src[(size_t)i * step];
        int32_t run = 1;
        while (i + run < n && run < 63 && src[(size_t)(i + run) * step] == v) run++;
        if (run == 1 && v < 0xC0) {
            out.push_back(v);
        } else {
            out.push_back((uint8_t)(0xC0 | run));
            out.push_back(v);
        }
        i += run;
    }
    if (n & 1) out.push_back(0);
}

int32_t screencapture_pcx(const char *filename, char inverseit)
{
    if (xdim <= 0 || ydim <= 0) return -1;
    if (!capturepattern(filename)) return -1;
    std::vector<uint8_t> out;
    try {
        const bool gl = glcapture();
        out.assign(128, 0);
        out[0] = 10;
        out[1] = 5;
        out[2] = 1;
        out[3] = 8;
        put16(out, 8, xdim - 1);
        put16(out, 10, ydim - 1);
        put16(out, 12, 72);
        put16(out, 14, 72);
        out[65] = gl ? 3 : 1;
        put16(out, 66, xdim + (xdim & 1));
        put16(out, 68, 1);
        if (gl) {
            std::vector<uint8_t> rgb;
            size_t stride = 0;
            if (!glreadback(rgb, stride)) throw std::bad_alloc();
            for (int32_t y = ydim - 1; y >= 0; y--)
                for (int32_t c = 0; c < 3; c++) pcxline(out, &rgb[(size_t)y * stride + c], xdim, 3);
        } else {
            std::vector<uint8_t> pix;
            if (!frameread(pix, (inverseit && qsetmode != 200) ? 15 : 0)) throw std::bad_alloc();
            for (int32_t y = 0; y < ydim; y++) pcxline(out, &pix[(size_t)y * xdim], xdim, 1);
            out.push_back(12);
            for (int32_t i = 0; i < 256; i++) {
                out.push_back(curpalettefaded[i].r);
                out.push_back(curpalettefaded[i].g);
                out.push_back(curpalettefaded[i].b);
            }
        }
    } catch (const std::bad_alloc &) {
        return -1;
    }
    return capturewrite(filename, "pcx", out);
}

int32_t screencapture(const char *filename, char inverseit)
{
    return captureformat == 1 ? screencapture_pcx(filename, inverseit) : screencapture_tga(filename, inverseit);
}
