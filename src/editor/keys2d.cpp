// The 2D editor's key commands: the key table in the order the keys are read each pass, and the commands
// behind the simple keys (flags, tags, palettes, sprites, links, point insertion).
#include "keys2d.h"

#include "baselayer.h"
#include "build.h"
#include "drawsector.h"
#include "editor.h"
#include "edstub.h"
#include "engine.h"
#include "engine2d.h"
#include "enginemath.h"
#include "geometry.h"
#include "hitscan.h"
#include "marking.h"
#include "sectorgeom.h"

#include <cstdio>

// ---------------------------------------------------------------------------------------------------------------
// Helpers

static bool shiftdown(void) { return keystatus[0x2A] || keystatus[0x36]; }
static bool ctrldown(void) { return keystatus[0x1D] || keystatus[0x9D]; }
static bool altdown(void) { return keystatus[0x38] || keystatus[0xB8]; }

int16_t sectorundercursor(void)
{
    for (int32_t s = 0; s < numsectors; s++)
        if (inside(cursormapx, cursormapy, (int16_t)s) == 1) return (int16_t)s;
    return -1;
}

static int32_t highlightedsprite(void)
{
    return (pointhighlight >= 16384 && pointhighlight < 16384 + MAXSPRITES) ? pointhighlight - 16384 : -1;
}

static int32_t highlightedline(void) { return (linehighlight >= 0 && linehighlight < numwalls) ? linehighlight : -1; }

// Panels draw into the status bar inside a drawing block of their own here (the loop's has ended).
static void sectorpanel(int16_t s)
{
    clearmidstatbar16();
    begindrawing();
    showsectordata(s);
    enddrawing();
}
static void wallpanel(int16_t w)
{
    clearmidstatbar16();
    begindrawing();
    showwalldata(w);
    enddrawing();
}
static void spritepanel(int16_t i)
{
    clearmidstatbar16();
    begindrawing();
    showspritedata(i);
    enddrawing();
}

// The game extension's panels and editors draw in the status bar at rows counted from ydim16, so while they
// run ydim16 is the top of the bar (the map area's bottom), whatever the screen's height.
static void exthook(void (*fn)(int16_t), int16_t n)
{
    ydim16 = ydim - 144;
    fn(n);
    ydim16 = ydim - 144;
}

static int32_t sgn(int32_t v) { return (v > 0) - (v < 0); }

// ---------------------------------------------------------------------------------------------------------------
// Flags

// B: blocking; both sides of a two-sided line unless Shift keeps the other side as it is.
static void toggleblocking(void)
{
    pointhighlight = (int16_t)getpointhighlight(cursormapx, cursormapy);
    linehighlight = (int16_t)getlinehighlight(cursormapx, cursormapy);
    const int32_t i = highlightedsprite();
    if (i >= 0) {
        sprite[i].cstat ^= 1;
        sprite[i].cstat = (int16_t)((sprite[i].cstat & ~256) | ((sprite[i].cstat & 1) << 8));
        asksave = 1;
        return;
    }
    const int32_t w = highlightedline();
    if (w < 0) return;
    wall[w].cstat = (int16_t)((wall[w].cstat ^ 1) & ~64);
    const int16_t nw = wall[w].nextwall;
    if (nw >= 0 && nw < numwalls && !shiftdown()) {
        wall[nw].cstat &= ~(1 | 64);
        wall[nw].cstat |= wall[w].cstat & 1;
    }
    asksave = 1;
}

// Ctrl+H: the hitscan bit, in the same way.
static void togglehitscan(void)
{
    pointhighlight = (int16_t)getpointhighlight(cursormapx, cursormapy);
    linehighlight = (int16_t)getlinehighlight(cursormapx, cursormapy);
    const int32_t i = highlightedsprite();
    if (i >= 0) {
        sprite[i].cstat ^= 256;
        asksave = 1;
        return;
    }
    const int32_t w = highlightedline();
    if (w < 0) return;
    wall[w].cstat ^= 64;
    const int16_t nw = wall[w].nextwall;
    if (nw >= 0 && nw < numwalls && !shiftdown()) {
        wall[nw].cstat &= ~64;
        wall[nw].cstat |= wall[w].cstat & 64;
    }
    asksave = 1;
}

// ---------------------------------------------------------------------------------------------------------------
// Prompts

// A typed tag that differs from the old one is a change to the map like any other.
static void settag(int16_t &tag, int32_t typed)
{
    if ((int16_t)typed == tag) return;
    tag = (int16_t)typed;
    asksave = 1;
}

// Lo and hi tags are typed as 0..65535 and kept as the 16-bit field (40000 is stored as -25536).
static void tagprompt(bool hi)
{
    char text[64];
    const char *tagname = hi ? "Hi-tag" : "Lo-tag";
    if (!altdown()) {
        const int16_t s = sectorundercursor();
        if (s < 0) return;
        int16_t &tag = hi ? sector[s].hitag : sector[s].lotag;
        std::snprintf(text, sizeof(text), "Sector (%ld) %s: ", (long)s, tagname);
        settag(tag, getnumber16(text, tag, 65536, 0));
        sectorpanel(s);
    } else if (highlightedsprite() >= 0) {
        const int16_t i = (int16_t)highlightedsprite();
        int16_t &tag = hi ? sprite[i].hitag : sprite[i].lotag;
        std::snprintf(text, sizeof(text), "Sprite (%ld) %s: ", (long)i, tagname);
        settag(tag, getnumber16(text, tag, 65536, 0));
        spritepanel(i);
    } else if (highlightedline() >= 0) {
        const int16_t w = (int16_t)highlightedline();
        int16_t &tag = hi ? wall[w].hitag : wall[w].lotag;
        std::snprintf(text, sizeof(text), "Wall (%ld) %s: ", (long)w, tagname);
        settag(tag, getnumber16(text, tag, 65536, 0));
        wallpanel(w);
    }
    printmessage16("");
}

static void key_t(void)
{
    if (ctrldown()) {
        showtags = showtags ? 0 : 1;
        printmessage16(showtags ? "Show tags ON" : "Show tags OFF");
        return;
    }
    tagprompt(false);
}

static void key_h(void)
{
    if (ctrldown()) {
        togglehitscan();
        return;
    }
    tagprompt(true);
}

static void key_p(void)
{
    const int16_t s = sectorundercursor();
    if (s < 0) return;
    char text[64];
    std::snprintf(text, sizeof(text), "Sector (%ld) Ceilingpal: ", (long)s);
    sector[s].ceilingpal = (uint8_t)getnumber16(text, sector[s].ceilingpal, 256, 0);
    sectorpanel(s);
    std::snprintf(text, sizeof(text), "Sector (%ld) Floorpal: ", (long)s);
    sector[s].floorpal = (uint8_t)getnumber16(text, sector[s].floorpal, 256, 0);
    sectorpanel(s);
    printmessage16("");
}

// E: the status list; a number beyond the lists leaves the sprite where it is.
static void key_e(void)
{
    const int32_t i = highlightedsprite();
    if (i >= 0) {
        char text[64];
        std::snprintf(text, sizeof(text), "Sprite (%ld) Status list: ", (long)i);
        const uint16_t st = (uint16_t)getnumber16(text, sprite[i].statnum, 65536, 0);
        if (st < MAXSTATUS && st != sprite[i].statnum) changespritestat((int16_t)i, (int16_t)st);
        spritepanel((int16_t)i);
    }
    printmessage16("");
}

static void key_tab(void)
{
    if (altdown() || ctrldown()) {
        if (highlightedsprite() >= 0)
            spritepanel((int16_t)highlightedsprite());
        else if (highlightedline() >= 0)
            wallpanel((int16_t)highlightedline());
        else
            clearmidstatbar16();
        return;
    }
    clearmidstatbar16();
    const int16_t s = sectorundercursor();
    if (s >= 0) {
        begindrawing();
        showsectordata(s);
        enddrawing();
    }
}

// ---------------------------------------------------------------------------------------------------------------
// Sprites

// O: the sprite goes backwards until it meets a hitscan wall or sprite, and then faces out of the wall.
static void key_o(void)
{
    const int32_t i = highlightedsprite();
    if (i < 0 || !validsector(sprite[i].sectnum)) return;
    spriterec &sp = sprite[i];
    int16_t hsect, hwall, hspr;
    int32_t hx, hy, hz;
    hitscan(sp.x, sp.y, sp.z, sp.sectnum, sintable[(sp.ang + 1536) & 2047], sintable[(sp.ang + 1024) & 2047], 0,
            &hsect, &hwall, &hspr, &hx, &hy, &hz, 0x1000040);
    if (hsect < 0) return;
    sp.x = hx;
    sp.y = hy;
    changespritesect((int16_t)i, hsect);
    if (hwall >= 0 && hwall < numwalls) {
        const int32_t dx = wall[wall[hwall].point2].x - wall[hwall].x, dy = wall[wall[hwall].point2].y - wall[hwall].y;
        sp.ang = (int16_t)((getangle(dx, dy) + 512) & 2047);
        if (inside(sp.x, sp.y, sp.sectnum) == 0) {
            sp.x -= sgn(dy);
            sp.y += sgn(dx);
        }
    }
    asksave = 1;
}

// Comma and full stop: the highlighted sprite turns by 128, or by 1 every pass while Shift is held.
static void turnsprite(uint8_t key, int32_t dir)
{
    const bool shift = shiftdown();
    if (!shift) keystatus[key] = 0;
    if (highlightsectorcnt > 0) {
        turnmarkedsectors(dir);
        return;
    }
    const int32_t i = highlightedsprite();
    if (i < 0) return;
    sprite[i].ang = (int16_t)((sprite[i].ang + dir * (shift ? 1 : 128)) & 2047);
    // A turned sprite is a change to the map like any other.
    asksave = 1;
    spritepanel((int16_t)i);
}
static void key_comma(void) { turnsprite(0x33, -1); }
static void key_period(void) { turnsprite(0x34, 1); }

int32_t insertsprite2d(void)
{
    const int16_t s = sectorundercursor();
    if (s < 0) return -1;

    // The most used tile, counted before the new sprite takes a slot.
    for (int32_t k = 0; k < MAXTILES_EDITOR; k++) localartfreq[k] = 0;
    for (int32_t k = 0; k < MAXSPRITES; k++)
        if (sprite[k].statnum < MAXSTATUS && sprite[k].picnum >= 0 && sprite[k].picnum < MAXTILES_EDITOR)
            localartfreq[sprite[k].picnum]++;
    int32_t most = 0;
    for (int32_t k = 1; k < MAXTILES_EDITOR; k++)
        if (localartfreq[k] > localartfreq[most]) most = k;

    const int32_t i = insertsprite(s, 0);
    if (i < 0) {
        printmessage16("No free sprite: the map holds 16384.");
        return -1;
    }
    spriterec &sp = sprite[i];
    sp.x = snaptogrid(cursormapx);
    sp.y = snaptogrid(cursormapy);
    sp.cstat = (int16_t)defaultspritecstat;
    sp.shade = 0;
    sp.pal = 0;
    sp.xrepeat = sp.yrepeat = 64;
    sp.xoffset = sp.yoffset = 0;
    sp.ang = 1536;
    sp.xvel = sp.yvel = sp.zvel = 0;
    sp.owner = -1;
    sp.clipdist = 32;
    sp.lotag = sp.hitag = 0;
    sp.extra = -1;
    sp.z = getflorzofslope(s, sp.x, sp.y);
    sp.picnum = (int16_t)(localartfreq[most] > 0 ? most : 0);
    if (somethingintab == 3) {
        int32_t pic = temppicnum;
        if (pic < 0 || pic >= MAXTILES || tilesizx[pic] <= 0 || tilesizy[pic] <= 0) {
            pic = 0;
            for (int32_t k = 0; k < MAXTILES; k++)
                if (tilesizx[k] > 0 && tilesizy[k] > 0) {
                    pic = k;
                    break;
                }
        }
        sp.picnum = (int16_t)pic;
        sp.shade = tempshade;
        sp.pal = temppal;
        sp.xrepeat = tempxrepeat ? tempxrepeat : 1;
        sp.yrepeat = tempyrepeat ? tempyrepeat : 1;
        sp.cstat = tempcstat;
    }
    if (sp.cstat & 128) sp.z -= (tilesizy[sp.picnum] * sp.yrepeat) << 1;
    if (tilesizy[sp.picnum] >= 32) sp.cstat |= 1;
    printmessage16("Sprite inserted.");
    updatenumsprites();
    asksave = 1;
    return i;
}

static void key_s(void)
{
    if (altdown())
        sectorfromemptyarea();
    else
        insertsprite2d();
}

// Delete without right Ctrl: the highlighted sprite. The key is kept down while nothing is highlighted.
static void key_delete(void)
{
    if (keystatus[0x9D]) {
        keystatus[0xD3] = 0;
        deletesectors2d();
        return;
    }
    if (pointhighlight < 0) return;
    keystatus[0xD3] = 0;
    const int32_t i = highlightedsprite();
    if (i < 0) return;
    deletesprite((int16_t)i);
    printmessage16("Sprite deleted.");
    updatenumsprites();
    asksave = 1;
}

// ---------------------------------------------------------------------------------------------------------------
// Walls

static void key_f(void)
{
    if (!altdown()) return;
    const int32_t w = highlightedline();
    if (w < 0) return;
    // The engine renumbers the walls through a scratch copy beyond the map's last wall.
    holdpendingloop();
    const int16_t s = wallsector((int16_t)w);
    const int32_t x = wall[w].x, y = wall[w].y, x2 = wall[wall[w].point2].x, y2 = wall[wall[w].point2].y;
    setfirstwall(s, (int16_t)w);
    // The engine refuses when the scratch copy finds no room; the first wall then is not the chosen one.
    const wallrec &first = wall[sector[s].wallptr];
    const bool done = first.x == x && first.y == y && wall[first.point2].x == x2 && wall[first.point2].y == y2;
    restorependingloop();
    if (!done) {
        printmessage16("No room to renumber the walls: first wall unchanged");
        return;
    }
    printmessage16("This wall now sector's first wall (sector[].wallptr)");
    asksave = 1;
}

void checkalllinks(void)
{
    if (numsectors <= 0) return;
    printmessage16("CHECKING ALL POINTERS!");
    for (int32_t s = 0; s < numsectors; s++) {
        int32_t first = sector[s].wallptr;
        for (int32_t w = first; w >= 0 && w < numwalls; w++)
            if (wall[w].point2 >= 0 && wall[w].point2 < first) first = wall[w].point2;
        sector[s].wallptr = (int16_t)first;
    }
    for (int32_t s = 0; s < numsectors - 1; s++) sector[s].wallnum = (int16_t)(sector[s + 1].wallptr - sector[s].wallptr);
    sector[numsectors - 1].wallnum = (int16_t)(numwalls - sector[numsectors - 1].wallptr);
    for (int32_t w = 0; w < numwalls; w++) wall[w].nextwall = wall[w].nextsector = -1;
    for (int32_t s = 0; s < numsectors; s++)
        for (int32_t w = sector[s].wallptr; w < sector[s].wallptr + sector[s].wallnum && w < numwalls; w++)
            if (w >= 0) checksectorpointer((int16_t)w, (int16_t)s);
    printmessage16("ALL POINTERS CHECKED!");
    asksave = 1;
}

static void key_enter(void)
{
    if (keystatus[0x1D] && keystatus[0x2A]) {
        checkalllinks();
        return;
    }
    const int32_t w = highlightedline();
    if (w < 0) return;
    checksectorpointer((int16_t)w, wallsector((int16_t)w));
    printmessage16("Highlighted line pointers checked.");
    asksave = 1;
}

// Insert with nothing marked: a point on the highlighted line nearest the cursor.
static void key_insert(void)
{
    if (highlightsectorcnt > 0 || highlightcnt > 0) {
        duplicatemarked();
        return;
    }
    const int32_t w = highlightedline();
    if (w < 0) return;
    if (wallroom() < (wall[w].nextwall >= 0 ? 2 : 1)) {
        printmessage16("No room for more walls: the map holds 16384.");
        return;
    }
    int32_t x, y;
    getclosestpointonwall(cursormapx, cursormapy, w, &x, &y);
    adjustmark(&x, &y, pendingwallend);
    holdpendingloop();
    insertpoint((int16_t)w, x, y);
    printmessage16("Point inserted.");
    for (int32_t i = numwalls - 1; i >= 0; i--) {
        if (i >= numwalls) continue;
        if (wall[i].x == wall[wall[i].point2].x && wall[i].y == wall[wall[i].point2].y) deletepoint((int16_t)i);
    }
    for (int32_t i = 0; i < numwalls; i++) {
        const wallrec &p2 = wall[wall[i].point2];
        if ((wall[i].x == x && wall[i].y == y) || (p2.x == x && p2.y == y)) {
            checksectorpointer((int16_t)i, wallsector((int16_t)i));
            fixrepeats((int16_t)i);
        }
    }
    restorependingloop();
    asksave = 1;
}

// ---------------------------------------------------------------------------------------------------------------
// Simple keys

static void key_f12(void)
{
    screencapture("captxxxx.tga", shiftdown() ? 1 : 0);
    showframe(1);
}

static void key_scrolllock(void)
{
    startposx = posx;
    startposy = posy;
    startposz = posz;
    startang = ang;
    startsectnum = cursectnum;
    asksave = 1;
    printmessage16("Start position set.");
}

static void key_f5(void)
{
    const int16_t s = sectorundercursor();
    if (s >= 0) exthook(ExtShowSectorData, s);
}
static void key_f7(void)
{
    const int16_t s = sectorundercursor();
    if (s >= 0) exthook(ExtEditSectorData, s);
}
static void spriteorwallhook(void (*spritefn)(int16_t), void (*wallfn)(int16_t))
{
    if (highlightedsprite() >= 0)
        exthook(spritefn, (int16_t)highlightedsprite());
    else if (highlightedline() >= 0)
        exthook(wallfn, (int16_t)highlightedline());
}
static void key_f6(void) { spriteorwallhook(ExtShowSpriteData, ExtShowWallData); }
static void key_f8(void) { spriteorwallhook(ExtEditSpriteData, ExtEditWallData); }

static void key_c(void)
{
    if (arcwall == -1)
        arcwall = (int16_t)highlightedline();
    else
        arcwall = -1;
}
static void key_padminus(void)
{
    if (arcpointcount > 1) arcpointcount--;
}
static void key_padplus(void)
{
    if (arcpointcount < 63) arcpointcount++;
}

// Space: with an arc wall chosen the arc is shown every pass and Space inserts its points; otherwise (or when
// the arc has no centre) Space draws.
static void key_space(void)
{
    if (arcwall >= 0 && arcpass()) return;
    if (keystatus[0x39]) drawspace();
}

// The left button: while it is up, the wall point or sprite nearest the pointer is the one the keys act on.
static void leftbutton(void)
{
    leftbuttondrag();
    if (!(mousebuttons & 1)) {
        pointhighlight = (int16_t)getpointhighlight(cursormapx, cursormapy);
        sectordragactive = 0;
    }
}

static void key_f1(void) { posx -= 1; }
static void key_f2(void) { posx += 1; }
static void key_f3(void) { posy -= 1; }
static void key_f4(void) { posy += 1; }
static void key_f9(void) { ang = (int16_t)(ang - 1); }
static void key_f10(void) { ang = (int16_t)(ang + 1); }

// ---------------------------------------------------------------------------------------------------------------
// The key table

enum keymode : uint8_t {
    K_ONCE, // cleared when its command runs: holding the key acts once
    K_SELF, // the command decides whether the key is cleared (acts every pass while held otherwise)
    K_PASS, // runs every pass, key down or not (states, and the arc shown while one is chosen)
};

struct keycommand {
    uint8_t scan;
    keymode mode;
    void (*run)(void);
};

static const keycommand nudgekeys[] = {
    {0x3B, K_ONCE, key_f1}, {0x3C, K_ONCE, key_f2}, {0x3D, K_ONCE, key_f3},
    {0x3E, K_ONCE, key_f4}, {0x43, K_ONCE, key_f9}, {0x44, K_ONCE, key_f10},
};

// From F12 to the left button; the view keys of the 2D loop follow (the right and middle buttons, the zoom
// keys, G, L).
static const keycommand keysbefore[] = {
    {0x58, K_ONCE, key_f12},   {0x30, K_ONCE, toggleblocking}, {0x21, K_ONCE, key_f},
    {0x18, K_ONCE, key_o},     {0x33, K_SELF, key_comma},      {0x34, K_SELF, key_period},
    {0x46, K_ONCE, key_scrolllock}, {0x3F, K_ONCE, key_f5},    {0x40, K_ONCE, key_f6},
    {0x41, K_ONCE, key_f7},    {0x42, K_ONCE, key_f8},         {0x14, K_ONCE, key_t},
    {0x23, K_ONCE, key_h},     {0x19, K_ONCE, key_p},          {0x12, K_ONCE, key_e},
    {0x0F, K_ONCE, key_tab},   {0x36, K_PASS, pointbox},       {0xB8, K_PASS, sectorbox},
    {0x00, K_PASS, leftbutton},
};

// From J to Insert; the 2D-mode key and Escape are the loop's own.
static const keycommand keysafter[] = {
    {0x24, K_ONCE, joinsectors}, {0x1F, K_ONCE, key_s},       {0x2E, K_ONCE, key_c},
    {0x4A, K_ONCE, key_padminus}, {0x4E, K_ONCE, key_padplus}, {0x39, K_PASS, key_space},
    {0x1C, K_ONCE, key_enter},   {0x0E, K_ONCE, drawbackspace}, {0xD3, K_SELF, key_delete},
    {0xD2, K_ONCE, key_insert},
};

template <size_t N> static void runkeys(const keycommand (&table)[N])
{
    for (const keycommand &k : table) {
        if (k.mode == K_PASS) {
            k.run();
            continue;
        }
        // The key bound to the 2D mode is the loop's, whatever else it names.
        if (!keystatus[k.scan] || k.scan == vorlenkeys[14]) continue;
        if (k.mode == K_ONCE) keystatus[k.scan] = 0;
        k.run();
    }
}

void keys2d_nudge(void) { runkeys(nudgekeys); }
void keys2d_beforeview(void) { runkeys(keysbefore); }
void keys2d_afterview(void) { runkeys(keysafter); }
