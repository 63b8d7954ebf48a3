// Span primitives of the classic renderer: horizontal, wall, sloped, sprite and voxel runs.
#include "a.h"

#include <cstddef>

#include "enginemath.h"

int32_t asm1, asm2;
intptr_t asm3;
int32_t globalx3, globaly3;

static int32_t bpl;
static const uint8_t *gtrans;
static int32_t transmode;
static int32_t glogx, glogy;
static const uint8_t *gbuf;
static const uint8_t *ghlinepal;
static int32_t gbxinc, gbyinc;
static int32_t gpinc;
static const uint8_t *gpal;

// ---- Helpers -------------------------------------------------------------------------------

// The top `log` bits of a 32-bit texture position. A log of 0 names a one-texel dimension, so it
// gives 0 rather than the whole position a masked 32-bit shift would leave.
static inline uint32_t topbits(uint32_t pos, int32_t log)
{
    uint32_t s = (uint32_t)(32 - log);
    return s >= 32 ? 0 : pos >> s;
}

// The horizontal and sloped runs' texel: column from u, row from v, column-major tile.
static inline uint8_t hlinetexel(uint32_t u, uint32_t v)
{
    return gbuf[((size_t)topbits(u, glogx) << (glogy & 31)) + topbits(v, glogy)];
}

static inline uint32_t wallrow(uint32_t vplc) { return (uint32_t)glogy >= 32 ? 0 : vplc >> glogy; }

static inline uint8_t blend(uint8_t screen, uint8_t colour)
{
    return transmode == 0 ? gtrans[((unsigned)screen << 8) + colour] : gtrans[screen + ((unsigned)colour << 8)];
}

// ---- Setup ---------------------------------------------------------------------------------

void setvlinebpl(int32_t dabpl) { bpl = dabpl; }
void fixtransluscence(const uint8_t *datransoff) { gtrans = datransoff; }
void settransnormal(void) { transmode = 0; }
void settransreverse(void) { transmode = 1; }

void sethlinesizes(int32_t logx, int32_t logy, const uint8_t *bufplc)
{
    glogx = logx;
    glogy = logy;
    gbuf = bufplc;
}

void setpalookupaddress(const uint8_t *paladdr) { ghlinepal = paladdr; }
const uint8_t *getpalookupaddress(void) { return ghlinepal; }

void setuphlineasm4(int32_t bxinc, int32_t byinc)
{
    gbxinc = bxinc;
    gbyinc = byinc;
}

void setupslopevlin(int32_t packedlogs, const uint8_t *bufplc, int32_t pinc)
{
    glogy = packedlogs >> 8;
    glogx = packedlogs & 255;
    gbuf = bufplc;
    gpinc = pinc;
}

void setupvlineasm(int32_t neglogy) { glogy = neglogy; }
void setupmvlineasm(int32_t neglogy) { glogy = neglogy; }
void setuptvlineasm(int32_t neglogy) { glogy = neglogy; }

void msethlineshift(int32_t logx, int32_t logy)
{
    glogx = logx;
    glogy = logy;
}

void tsethlineshift(int32_t logx, int32_t logy)
{
    glogx = logx;
    glogy = logy;
}

static void setupsprite(const uint8_t *paloffs, int32_t bxinc, int32_t byinc, int32_t ysiz)
{
    gpal = paloffs;
    gbxinc = bxinc;
    gbyinc = byinc;
    glogy = ysiz;
}

void setupspritevline(const uint8_t *paloffs, int32_t bxinc, int32_t byinc, int32_t ysiz) { setupsprite(paloffs, bxinc, byinc, ysiz); }
void msetupspritevline(const uint8_t *paloffs, int32_t bxinc, int32_t byinc, int32_t ysiz) { setupsprite(paloffs, bxinc, byinc, ysiz); }
void tsetupspritevline(const uint8_t *paloffs, int32_t bxinc, int32_t byinc, int32_t ysiz) { setupsprite(paloffs, bxinc, byinc, ysiz); }

void setupdrawslab(int32_t dabpl, const uint8_t *pal)
{
    bpl = dabpl;
    gpal = pal;
}

void mmxoverlay(void) {}

// ---- Horizontal runs -----------------------------------------------------------------------

void hlineasm4(int32_t cnt, int32_t skipincs, int32_t paloffs, uint32_t by, uint32_t bx, uint8_t *p)
{
    if (!skipincs) {
        gbxinc = asm1;
        gbyinc = asm2;
    }
    const uint8_t *pal = ghlinepal + paloffs;
    for (; cnt >= 0; cnt--) {
        *p-- = pal[hlinetexel(bx, by)];
        bx -= (uint32_t)gbxinc;
        by -= (uint32_t)gbyinc;
    }
}

void mhline(const uint8_t *bufplc, uint32_t bx, int32_t cntup16, int32_t, uint32_t by, uint8_t *p)
{
    gbuf = bufplc;
    gpal = (const uint8_t *)asm3;
    for (int32_t cnt = cntup16 >> 16; cnt > 0; cnt--) {
        uint8_t t = hlinetexel(bx, by);
        if (t != 255) *p = gpal[t];
        p++;
        bx += (uint32_t)asm1;
        by += (uint32_t)asm2;
    }
}

void thline(const uint8_t *bufplc, uint32_t bx, int32_t cntup16, int32_t, uint32_t by, uint8_t *p)
{
    gbuf = bufplc;
    gpal = (const uint8_t *)asm3;
    for (int32_t cnt = cntup16 >> 16; cnt > 0; cnt--) {
        uint8_t t = hlinetexel(bx, by);
        if (t != 255) *p = blend(*p, gpal[t]);
        p++;
        bx += (uint32_t)asm1;
        by += (uint32_t)asm2;
    }
}

// ---- Sloped runs ---------------------------------------------------------------------------

void slopevlin(uint8_t *p, int32_t, const uint8_t *const *slopalptr, int32_t cnt, uint32_t bx, uint32_t by)
{
    int32_t d = (int32_t)asm3;
    for (; cnt > 0; cnt--) {
        uint32_t r = (uint32_t)krecip(d >> 6);
        d = (int32_t)((uint32_t)d + (uint32_t)(asm1 >> 3));
        uint8_t t = hlinetexel(bx + (uint32_t)globalx3 * r, by + (uint32_t)globaly3 * r);
        *p = (*slopalptr)[t];
        slopalptr--;
        p += gpinc;
    }
}

// ---- Wall runs -----------------------------------------------------------------------------

void vlineasm1(int32_t vinc, const uint8_t *pal, int32_t cnt, uint32_t vplc, const uint8_t *bufplc, uint8_t *p)
{
    gbuf = bufplc;
    gpal = pal;
    for (; cnt >= 0; cnt--) {
        *p = pal[bufplc[wallrow(vplc)]];
        p += bpl;
        vplc += (uint32_t)vinc;
    }
}

void mvlineasm1(int32_t vinc, const uint8_t *pal, int32_t cnt, uint32_t vplc, const uint8_t *bufplc, uint8_t *p)
{
    gbuf = bufplc;
    gpal = pal;
    for (; cnt >= 0; cnt--) {
        uint8_t t = bufplc[wallrow(vplc)];
        if (t != 255) *p = pal[t];
        p += bpl;
        vplc += (uint32_t)vinc;
    }
}

void tvlineasm1(int32_t vinc, const uint8_t *pal, int32_t cnt, uint32_t vplc, const uint8_t *bufplc, uint8_t *p)
{
    gbuf = bufplc;
    gpal = pal;
    for (; cnt >= 0; cnt--) {
        uint8_t t = bufplc[wallrow(vplc)];
        if (t != 255) *p = blend(*p, pal[t]);
        p += bpl;
        vplc += (uint32_t)vinc;
    }
}

// ---- Sprite runs ---------------------------------------------------------------------------

static inline const uint8_t *spritetexel(const uint8_t *buf, int32_t x, int32_t y)
{
    return buf + (intptr_t)(x >> 16) * glogy + (y >> 16);
}

void spritevline(int32_t bx, int32_t by, int32_t cnt, const uint8_t *bufplc, uint8_t *p)
{
    for (cnt--; cnt > 0; cnt--) {
        *p = gpal[*spritetexel(bufplc, bx, by)];
        bx = (int32_t)((uint32_t)bx + (uint32_t)gbxinc);
        by = (int32_t)((uint32_t)by + (uint32_t)gbyinc);
        p += bpl;
    }
}

void mspritevline(int32_t bx, int32_t by, int32_t cnt, const uint8_t *bufplc, uint8_t *p)
{
    for (cnt--; cnt > 0; cnt--) {
        uint8_t t = *spritetexel(bufplc, bx, by);
        if (t != 255) *p = gpal[t];
        bx = (int32_t)((uint32_t)bx + (uint32_t)gbxinc);
        by = (int32_t)((uint32_t)by + (uint32_t)gbyinc);
        p += bpl;
    }
}

void tspritevline(int32_t bx, int32_t by, int32_t cnt, const uint8_t *bufplc, uint8_t *p)
{
    for (cnt--; cnt > 0; cnt--) {
        uint8_t t = *spritetexel(bufplc, bx, by);
        if (t != 255) *p = blend(*p, gpal[t]);
        bx = (int32_t)((uint32_t)bx + (uint32_t)gbxinc);
        by = (int32_t)((uint32_t)by + (uint32_t)gbyinc);
        p += bpl;
    }
}

// ---- Voxel slabs and stretched lines -------------------------------------------------------

void drawslab(int32_t dx, uint32_t v, int32_t dy, int32_t vi, const uint8_t *vptr, uint8_t *p)
{
    for (; dy > 0; dy--) {
        uint8_t c = gpal[vptr[v >> 16]];
        for (int32_t x = 0; x < dx; x++) p[x] = c;
        p += bpl;
        v += (uint32_t)vi;
    }
}

void stretchhline(const uint8_t *, uint32_t bx, int32_t cnt, int32_t step, const uint8_t *source, uint8_t *p)
{
    for (int32_t i = 4 * cnt; i > 0; i--) {
        *--p = source[bx >> 16];
        bx -= (uint32_t)step;
    }
}
