// Span primitives: the inner loops that walk a tile's texels through a shade table onto the screen.
// A setup call stores what stays constant over many runs; the run then takes only what changes.
#pragma once

#include <cstdint>

// Shared with the renderer, which sets them before the runs that read them.
extern int32_t asm1, asm2;      // texture steps of the horizontal runs; asm1 also steps slopevlin's depth
extern intptr_t asm3;           // shade table address (mhline, thline), or start depth (slopevlin)
extern int32_t globalx3, globaly3;  // slopevlin's texture steps per unit of inverse depth

// ---- Setup ---------------------------------------------------------------------------------
void setvlinebpl(int32_t dabpl);
void fixtransluscence(const uint8_t *datransoff);
void settransnormal(void);
void settransreverse(void);
void sethlinesizes(int32_t logx, int32_t logy, const uint8_t *bufplc);
void setpalookupaddress(const uint8_t *paladdr);
// The shade tables last given to setpalookupaddress (for callers that must put them back).
const uint8_t *getpalookupaddress(void);
void setuphlineasm4(int32_t bxinc, int32_t byinc);
// packedlogs: log height << 8 | log width.
void setupslopevlin(int32_t packedlogs, const uint8_t *bufplc, int32_t pinc);
void setupvlineasm(int32_t neglogy);
void setupmvlineasm(int32_t neglogy);
void setuptvlineasm(int32_t neglogy);
void msethlineshift(int32_t logx, int32_t logy);
void tsethlineshift(int32_t logx, int32_t logy);
void setupspritevline(const uint8_t *paloffs, int32_t bxinc, int32_t byinc, int32_t ysiz);
void msetupspritevline(const uint8_t *paloffs, int32_t bxinc, int32_t byinc, int32_t ysiz);
void tsetupspritevline(const uint8_t *paloffs, int32_t bxinc, int32_t byinc, int32_t ysiz);
void setupdrawslab(int32_t dabpl, const uint8_t *pal);
// Does nothing; kept for the engine's start-up order.
void mmxoverlay(void);

// ---- Runs ----------------------------------------------------------------------------------
// count + 1 pixels from p leftwards; skipincs 0 reloads the steps from asm1/asm2 first.
void hlineasm4(int32_t cnt, int32_t skipincs, int32_t paloffs, uint32_t by, uint32_t bx, uint8_t *p);
// (cnt >> 16) pixels from p rightwards; texel 255 skipped. thline blends.
void mhline(const uint8_t *bufplc, uint32_t bx, int32_t cntup16, int32_t junk, uint32_t by, uint8_t *p);
void thline(const uint8_t *bufplc, uint32_t bx, int32_t cntup16, int32_t junk, uint32_t by, uint8_t *p);
// cnt pixels, p stepping by the setup's screen step; the shade list is walked backwards.
void slopevlin(uint8_t *p, int32_t junk, const uint8_t *const *slopalptr, int32_t cnt, uint32_t bx, uint32_t by);
// count + 1 pixels down a wall column; m skips texel 255, t also blends.
void vlineasm1(int32_t vinc, const uint8_t *pal, int32_t cnt, uint32_t vplc, const uint8_t *bufplc, uint8_t *p);
void mvlineasm1(int32_t vinc, const uint8_t *pal, int32_t cnt, uint32_t vplc, const uint8_t *bufplc, uint8_t *p);
void tvlineasm1(int32_t vinc, const uint8_t *pal, int32_t cnt, uint32_t vplc, const uint8_t *bufplc, uint8_t *p);
// The same down a column of `height` texels whose rows wrap inside it, with the row shift and the
// screen step given.
void vlinewrap(int32_t vinc, const uint8_t *pal, int32_t cnt, uint32_t vplc, const uint8_t *col, uint8_t *p,
               uint32_t shift, uint32_t height, intptr_t step);
void mvlinewrap(int32_t vinc, const uint8_t *pal, int32_t cnt, uint32_t vplc, const uint8_t *col, uint8_t *p,
                uint32_t shift, uint32_t height, intptr_t step);
void tvlinewrap(int32_t vinc, const uint8_t *pal, int32_t cnt, uint32_t vplc, const uint8_t *col, uint8_t *p,
                uint32_t shift, uint32_t height, intptr_t step);
// count - 1 pixels down, at 16.16 texel (x, y) stepping by the setup's increments.
void spritevline(int32_t bx, int32_t by, int32_t cnt, const uint8_t *bufplc, uint8_t *p);
void mspritevline(int32_t bx, int32_t by, int32_t cnt, const uint8_t *bufplc, uint8_t *p);
void tspritevline(int32_t bx, int32_t by, int32_t cnt, const uint8_t *bufplc, uint8_t *p);
// rows x width pixels of one voxel colour run.
void drawslab(int32_t dx, uint32_t v, int32_t dy, int32_t vi, const uint8_t *vptr, uint8_t *p);
// 4 * cnt source bytes written leftwards, ending just before p.
void stretchhline(const uint8_t *junk, uint32_t bx, int32_t cnt, int32_t step, const uint8_t *source, uint8_t *p);
