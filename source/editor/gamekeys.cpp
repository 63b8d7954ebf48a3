// The game's own editor keys: the numbered and boolean tags, the 3D shade, tile and tag keys, the paste key and
// the 2D shade menu, caption mode and clip distance.
#include "edstub.h"

#include "baselayer.h"
#include "editor.h"
#include "engine.h"
#include "engine2d.h"
#include "render.h"

#include <cstdio>
#include <cstring>

// Scan codes.
enum : uint8_t {
    // The values index keystatus directly. Codes with bit 7 set belong to the extended keys: 0x9D
    // is 0x1D plus 0x80, which tells the right Ctrl from the left one.
    K_ESC = 0x01, K_1 = 0x02, K_0 = 0x0B, K_W = 0x11, K_R = 0x13, K_T = 0x14, K_P = 0x19, K_ENTER = 0x1C,
    K_A = 0x1E, K_S = 0x1F, K_D = 0x20, K_H = 0x23, K_K = 0x25, K_SEMI = 0x27, K_QUOTE = 0x28, K_LSHIFT = 0x2A,
    K_Z = 0x2C, K_X = 0x2D, K_C = 0x2E, K_V = 0x2F, K_M = 0x32, K_RSHIFT = 0x36, K_KPMINUS = 0x4A,
    K_KPPLUS = 0x4E, K_RCTRL = 0x9D, K_RALT = 0xB8, K_PGUP = 0xC9, K_PGDN = 0xD1,
};

// The engine holds 200 in qsetmode while the 3D view is up; any other value counts as 2D here and
// selects the 16-colour prompts and messages.
static bool in3d(void) { return qsetmode == 200; }
// The digit row runs 1 to 9 and then 0, so 0 needs its own case: 3 gives 0x04, 0 gives 0x0B.
// Callers pass d % 10, which puts tag 10 on the 0 key.
static uint8_t digitkey(int32_t d) { return (uint8_t)(d == 0 ? K_0 : K_1 + d - 1); } // 1..9, 0
static void clearmessage(void) { in3d() ? printmessage256("") : printmessage16(""); }

// A tag prompt of the mode in use, bounded by the field's range (limit 256 for a byte, 65536 for 16 bits).
static int32_t asktag(const char *prompt, int32_t value, int32_t limit)
{
    // The field's present value is the start value, and the prompt hands that back on Escape, so
    // callers can store the result without asking whether the user cancelled. A packed 16-bit
    // value above 32767 turns negative in the cast but keeps its low 16 bits, which is all that
    // the unpacking masks read.
    const int32_t v = in3d() ? getnumber256(prompt, (int16_t)value, limit, false)
                             : getnumber16(prompt, (int16_t)value, limit, 0);
    clearmessage();
    return v;
}

// The sprite's z in full: the number prompt of either mode, widened to 32 bits.
static int32_t askz(const char *prompt, int32_t value)
{
    // Characters typed before the prompt opened are dropped; otherwise the digit that called it up
    // could be taken as the first digit of the answer.
    bflushchars();
    // Held in 64 bits so that a further digit can be worked out first and range-checked afterwards
    // without overflowing.
    int64_t n = value;
    char line[128];
    for (;;) {
        // Escape is read from keystatus rather than from the character queue. It restores the
        // start value and leaves asksave as it was.
        if (keystatus[K_ESC]) {
            n = value;
            break;
        }
        // A quit request that arrives while the prompt is open is dropped, and the prompt goes on.
        if (edevents("number prompt", prompt) && quitevent) quitevent = 0;
        // In 3D the scene is redrawn on each pass, because the prompt is drawn over the same
        // frame. The order matters: drawrooms collects the visible sprites, ExtAnalyzeSprites may
        // then adjust them, and drawmasks draws them.
        if (in3d()) {
            drawrooms(posx, posy, posz, ang, horiz, cursectnum);
            ExtAnalyzeSprites();
            drawmasks();
        }
        const char ch = bgetchar();
        // The line is built before this pass's character is applied, so a typed digit shows up on
        // the next pass. The underscore stands as the cursor.
        std::snprintf(line, sizeof(line), "%s%lld_ ", prompt, (long long)n);
        in3d() ? printmessage256(line) : printmessage16(line);
        showframe(1);
        if (ch >= '0' && ch <= '9') {
            // A digit extends the number away from zero on either side: -12 followed by 5 gives
            // -120 - 5 = -125. A digit that would leave the 32-bit range is ignored: 300000000
            // followed by 0 would be 3000000000, so n stays as it was.
            const int64_t m = n < 0 ? n * 10 - (ch - '0') : n * 10 + (ch - '0');
            if (m >= INT32_MIN && m <= INT32_MAX) n = m;
        } else if (ch == 8 || ch == 127) {
            // Backspace arrives as 8 or 127. The division truncates toward zero, so -125 becomes
            // -12 and -5 becomes 0.
            n /= 10;
        } else if (ch == 13) {
            // Of the two ways out, Enter is the one that marks the map as changed.
            asksave = 1;
            break;
        } else if (ch == '-' && n != INT32_MIN) {
            // INT32_MIN is left out because its positive counterpart, 2147483648, does not fit the
            // 32-bit result.
            n = -n;
        }
    }
    // The key that closed the prompt must not act again in the caller's key handling, and moving
    // lockclock up to the present keeps the time spent typing from counting as elapsed frame time.
    clearkeys();
    lockclock = totalclock;
    clearmessage();
    return (int32_t)n;
}

// ---------------------------------------------------------------------------------------------------------------
// Numbered and boolean tags (both modes)

enum targetkind { T_NONE, T_WALL, T_SECTOR, T_SPRITE };

static void globalvisibility(void)
{
    if (!(keystatus[K_RALT] && keystatus[K_RCTRL])) return;
    if (keystatus[K_KPMINUS]) {
        keystatus[K_KPMINUS] = 0;
        // The step is an eighth of the present value, so it scales with it: 1024 drops by 128 to
        // 896. The key is cleared first, which makes one press one step.
        visibility -= visibility >> 3;
        if (visibility < 0) visibility = 16348;
        asksave = 1;
    } else if (keystatus[K_KPPLUS]) {
        keystatus[K_KPPLUS] = 0;
        visibility += visibility >> 3;
        // Growth past 16348 wraps round to 0: 16000 + 2000 = 18000 becomes 0.
        if (visibility >= 16349) visibility = 0;
        asksave = 1;
    }
}

// The prompts of the numbered sprite tags 3 to 10 and their fields: byte fields are bounded by 256.
static void spritetag(int32_t tag, spriterec &sp)
{
    switch (tag) {
    case 1: sp.hitag = (int16_t)asktag("Sprite tag 1 (hitag): ", sp.hitag, 65536); break;
    case 2:
        sp.lotag = (int16_t)asktag("Sprite tag 2 (lotag): ", sp.lotag, 65536);
        // On a marker sprite the lotag takes part in the tag search, so a new value is followed by
        // a fresh search and its display, as Keys3D does after its own lotag prompt.
        if (sp.picnum == ST1) {
            FindNextTag();
            ShowNextTag();
        }
        break;
    case 3: sp.clipdist = (uint8_t)asktag("Sprite tag 3 (clipdist) : ", sp.clipdist, 256); break;
    case 4: sp.ang = (int16_t)asktag("Sprite tag 4 (ang) : ", sp.ang, 65536); break;
    case 5: sp.xvel = (int16_t)asktag("Sprite tag 5 (xvel) : ", sp.xvel, 65536); break;
    case 6: sp.yvel = (int16_t)asktag("Sprite tag 6 (yvel) : ", sp.yvel, 65536); break;
    case 7: {
        // zvel is used as two independent bytes, tag 7 the high one and tag 8 the low one. The
        // prompt shows one byte and the other is kept: with zvel 0x1234, typing 255 here gives
        // 0xFF34.
        const int32_t hi = asktag("Sprite tag 7 (zvel 1) <0-255> : ", ((uint16_t)sp.zvel >> 8) & 255, 256);
        sp.zvel = (int16_t)((sp.zvel & 0x00FF) | ((hi & 255) << 8));
        break;
    }
    case 8: {
        // The low byte alone is replaced: 0x1234 with 7 typed becomes 0x1207.
        const int32_t lo = asktag("Sprite tag 8 (zvel 2) <0-255> : ", sp.zvel & 255, 256);
        sp.zvel = (int16_t)((sp.zvel & 0xFF00) | (lo & 255));
        break;
    }
    case 9: {
        // owner is split in the same way as zvel: tag 9 edits the high byte, tag 10 the low byte,
        // and each leaves the other's half untouched.
        const int32_t hi = asktag("Sprite tag 9 (owner 1) <0-255> : ", ((uint16_t)sp.owner >> 8) & 255, 256);
        sp.owner = (int16_t)((sp.owner & 0x00FF) | ((hi & 255) << 8));
        break;
    }
    case 10: {
        const int32_t lo = asktag("Sprite tag 10 (owner 2) <0-255> : ", sp.owner & 255, 256);
        sp.owner = (int16_t)((sp.owner & 0xFF00) | (lo & 255));
        break;
    }
    default: break;
    }
}

static void walltag(int32_t tag, wallrec &w)
{
    // MoreKeys passes whatever digit was pressed, 1 to 10; walls have four tags, so 5 to 10 fall
    // to the default and open no prompt. Tags 3 and 4 share the texture panning bytes, hence the
    // limit of 256.
    switch (tag) {
    case 1: w.hitag = (int16_t)asktag("Wall tag 1 (hitag): ", w.hitag, 65536); break;
    case 2: w.lotag = (int16_t)asktag("Wall tag 2 (lotag): ", w.lotag, 65536); break;
    case 3: w.xpanning = (uint8_t)asktag("Wall tag 3 (xpanning): ", w.xpanning, 256); break;
    case 4: w.ypanning = (uint8_t)asktag("Wall tag 4 (ypanning): ", w.ypanning, 256); break;
    default: break;
    }
}

static void sectortag(int32_t tag, sectorrec &s)
{
    // Digits 8 to 10 reach the default and do nothing. The panning tags are byte fields and are
    // limited to 256, the two real tags to 65536.
    switch (tag) {
    case 1: s.hitag = (int16_t)asktag("Sector tag 1 (hitag): ", s.hitag, 65536); break;
    case 2: s.lotag = (int16_t)asktag("Sector tag 2 (lotag): ", s.lotag, 65536); break;
    case 3: s.ceilingxpanning = (uint8_t)asktag("Sector tag 3 (ceilingxpanning): ", s.ceilingxpanning, 256); break;
    case 4: s.ceilingypanning = (uint8_t)asktag("Sector tag 4 (ceilingypanning): ", s.ceilingypanning, 256); break;
    case 5: s.floorxpanning = (uint8_t)asktag("Sector tag 5 (floorxpanning): ", s.floorxpanning, 256); break;
    case 6: s.floorypanning = (uint8_t)asktag("Sector tag 6 (floorypanning): ", s.floorypanning, 256); break;
    // Tag 7 edits the floor's y panning as tag 6 does: the key has always done so.
    case 7: s.floorypanning = (uint8_t)asktag("Sector tag 7 (floorypanning): ", s.floorypanning, 256); break;
    default: break;
    }
}

// The Shift rows: sprite tags 11 to 15.
static void spriteshifttag(int32_t tag, int16_t snum, spriterec &sp)
{
    switch (tag) {
    case 11:
        dsprintf(tempbuf, sizeof(tempbuf), "Sprite tag 11 (shade) (snum = %d): ", (int)snum);
        sp.shade = (int8_t)asktag(tempbuf, sp.shade, 256);
        break;
    case 12: sp.pal = (uint8_t)asktag("Sprite tag 12 (pal): ", sp.pal, 256); break;
    case 13: {
        // Both offsets are typed as one number, x in the low byte and y in the high byte: x 5 and
        // y 2 show as 5 + 2 * 256 = 517. The uint8_t casts matter for negative offsets: -1 must
        // enter as 255, or its sign bits would swamp the y half.
        const int32_t v = asktag("Sprite tag 13 (xoffset/yoffset): ",
                                 (uint8_t)sp.xoffset | ((uint8_t)sp.yoffset << 8), 65536);
        sp.xoffset = (int8_t)(v & 255);
        sp.yoffset = (int8_t)((v >> 8) & 255);
        break;
    }
    case 14: {
        // Packed like tag 13, but the repeats are already unsigned and need no cast: 64 by 64
        // shows as 64 + 64 * 256 = 16448.
        const int32_t v = asktag("Sprite tag 14 (xrepeat/yrepeat): ", sp.xrepeat | (sp.yrepeat << 8), 65536);
        sp.xrepeat = (uint8_t)(v & 255);
        sp.yrepeat = (uint8_t)((v >> 8) & 255);
        break;
    }
    case 15: sp.z = askz("Sprite tag 15 (z): ", sp.z); break;
    default: break;
    }
}

// Entry tag - 1 holds the bit of extra for that boolean tag. The order is not that of the bits:
// tag 7 is 0x0010 and tag 11 is 0x0020. The lowest three bits are absent, since ' + K cycles a
// number there.
static const int16_t booleanbits[11] = {0x0040, 0x0080, 0x0100, 0x0200, 0x0400, 0x0800,
                                        0x0010, 0x2000, 0x4000, (int16_t)0x8000, 0x0020};

static void booleantag(int32_t tag, spriterec &sp)
{
    // tag must lie in 1 to 11, as it indexes the table unchecked; the ; loop in MoreKeys keeps to
    // that. Tag 10's bit is negative as an int16_t, yet the test below still answers for bit 15
    // alone, because both operands are sign-extended alike.
    const int16_t bit = booleanbits[tag - 1];
    dsprintf(tempbuf, sizeof(tempbuf), "Boolean Sprite tag %d (0 or 1): ", (int)tag);
    const int32_t v = asktag(tempbuf, (sp.extra & bit) ? 1 : 0, 2);
    if (v) sp.extra |= bit;
    else sp.extra &= (int16_t)~bit;
}

void MoreKeys(int16_t searchstat_, int16_t searchwall_, int16_t searchsector_, int16_t pointhighlight_)
{
    // Runs before a target is looked for, since it changes the view as a whole and needs no aimed
    // object.
    globalvisibility();

    targetkind kind = T_NONE;
    int32_t obj = -1;
    if (in3d()) {
        // For a sprite, searchstat 3, the sprite's number arrives in the searchwall argument; for
        // a ceiling or floor the sector's number is used instead.
        if (searchstat_ == 0 || searchstat_ == 4) kind = T_WALL, obj = searchwall_;
        else if (searchstat_ == 1 || searchstat_ == 2) kind = T_SECTOR, obj = searchsector_;
        else if (searchstat_ == 3) kind = T_SPRITE, obj = searchwall_;
    } else if (pointhighlight_ >= 0 && (pointhighlight_ & 0x4000)) {
        // Bit 14 of the highlighted point says sprite and the low 14 bits are its number: 0x4005
        // is sprite 5. A wall point yields no target, so in 2D these keys act on sprites.
        kind = T_SPRITE, obj = pointhighlight_ & 0x3FFF;
    }
    // The one place where the index is checked. The tag routines below index wall, sector and
    // sprite with it directly, so any new kind of target needs its range test here.
    if ((kind == T_WALL && (obj < 0 || obj >= numwalls)) || (kind == T_SECTOR && !validsector(obj)) ||
        (kind == T_SPRITE && (obj < 0 || obj >= MAXSPRITES)))
        kind = T_NONE;

    const bool shift = keystatus[K_LSHIFT] || keystatus[K_RSHIFT];

    if (keystatus[K_QUOTE]) {
        if (keystatus[K_K]) {
            keystatus[K_K] = 0;
            if (kind == T_SPRITE) {
                spriterec &sp = sprite[obj];
                // The low three bits hold a small counter that steps 0, 1, 2, 3 and back to 0; the
                // mask with 3 also drops bit 2, so 5 goes to 2. The higher bits, where the boolean
                // tags live, are kept.
                sp.extra = (int16_t)((sp.extra & ~7) | (((sp.extra & 7) + 1) & 3));
                asksave = 1;
            }
        }
        for (int32_t d = 1; d <= 10; d++) {
            const uint8_t key = digitkey(d % 10);
            if (!keystatus[key]) continue;
            // The digit is consumed even without a target, so it cannot fire a second time in the
            // ; loop below.
            keystatus[key] = 0;
            // With Shift, digits 1 to 5 mean sprite tags 11 to 15 and do nothing on walls and
            // sectors; they do not fall back to the plain tags. Digits 6 to 10 ignore Shift.
            if (shift && d <= 5) {
                if (d <= 2) keystatus[K_SEMI] = 0;
                if (kind == T_SPRITE) spriteshifttag(10 + d, (int16_t)obj, sprite[obj]);
            } else if (kind == T_SPRITE) {
                spritetag(d, sprite[obj]);
            } else if (kind == T_WALL) {
                walltag(d, wall[obj]);
            } else if (kind == T_SECTOR) {
                sectortag(d, sector[obj]);
            }
        }
    }

    if (keystatus[K_SEMI]) {
        for (int32_t d = 1; d <= 10; d++) {
            const uint8_t key = digitkey(d % 10);
            if (!keystatus[key]) continue;
            keystatus[key] = 0;
            // Ten digits cover tags 1 to 10, so the eleventh boolean borrows Shift + 1. Shift
            // makes no difference to the other digits.
            const int32_t tag = (shift && d == 1) ? 11 : d;
            if (kind == T_SPRITE) booleantag(tag, sprite[obj]);
        }
    }
}

// ---------------------------------------------------------------------------------------------------------------
// 3D keys

static bool aimwall3d(void) { return (searchstat == 0 || searchstat == 4) && searchwall >= 0 && searchwall < numwalls; }
// Ceiling (1) and floor (2) both name their sector in searchsector. The test must pass before
// searchsector is used as an index.
static bool aimplane3d(void) { return (searchstat == 1 || searchstat == 2) && validsector(searchsector); }
// For an aimed sprite searchwall holds the sprite's number, which is why it is checked against
// MAXSPRITES.
static bool aimsprite3d(void) { return searchstat == 3 && searchwall >= 0 && searchwall < MAXSPRITES; }

static int8_t addshade(int32_t shade, int32_t d)
{
    // The sum is made and clamped in 32 bits before it is narrowed: 120 + 10 gives 127, where a
    // bare cast of 130 would wrap to -126.
    shade += d;
    return (int8_t)(shade < -128 ? -128 : (shade > 127 ? 127 : shade));
}

// ' + keypad plus or minus on a plane: its shade, and the sector's sprites the other way when the plane lights
// them (a parallaxed ceiling, or the floor under a plain ceiling).
static void planeshade(int32_t d)
{
    sectorrec &s = sector[searchsector];
    const bool ceil = searchstat == 1, plax = (s.ceilingstat & 1) != 0;
    if (ceil) s.ceilingshade = addshade(s.ceilingshade, d);
    else s.floorshade = addshade(s.floorshade, d);
    // Bit 0 of ceilingstat decides which of the two planes takes the sprites along. With it clear,
    // raising the floor's shade by 1 lowers that of the sector's sprites by 1, while the ceiling
    // changes alone.
    if ((ceil && plax) || (!ceil && !plax))
        for (int32_t i = headspritesect[searchsector]; i >= 0; i = nextspritesect[i])
            sprite[i].shade = addshade(sprite[i].shade, -d);
    asksave = 1;
}

static bool marked(int32_t sect)
{
    // A count of zero or below means nothing is marked; the loop does not run and the answer is
    // false.
    for (int32_t i = 0; i < highlightsectorcnt; i++)
        if (highlightsector[i] == sect) return true;
    return false;
}

// ' + C: the aimed tile replaced by the clipboard's, over the marked sectors or the whole map.
static void replacetiles(void)
{
    const bool some = highlightsectorcnt > 0;
    if (aimwall3d()) {
        // Copied out before the loop, because the aimed wall is itself among those replaced;
        // comparing with the wall directly would change the tile searched for halfway through.
        const int16_t from = wall[searchwall].picnum;
        if (some) {
            for (int32_t h = 0; h < highlightsectorcnt; h++) {
                const sectorrec &s = sector[highlightsector[h]];
                for (int32_t w = s.wallptr; w < s.wallptr + s.wallnum; w++)
                    if (wall[w].picnum == from) wall[w].picnum = temppicnum;
            }
        } else {
            for (int32_t w = 0; w < MAXWALLS; w++)
                if (wall[w].picnum == from) wall[w].picnum = temppicnum;
        }
    } else if (aimplane3d()) {
        if (searchstat == 1) {
            const int16_t from = sector[searchsector].ceilingpicnum;
            for (int32_t i = 0; i < MAXSECTORS; i++) {
                if (some ? (marked(i) && sector[i].ceilingpicnum == 0) : sector[i].ceilingpicnum == from)
                    sector[i].ceilingpicnum = temppicnum;
            }
        }
        const int16_t from = sector[searchsector].floorpicnum;
        for (int32_t i = 0; i < MAXSECTORS; i++)
            if ((!some || marked(i)) && sector[i].floorpicnum == from) sector[i].floorpicnum = temppicnum;
    } else if (aimsprite3d()) {
        // Sprites are replaced over the whole map or not at all: with sectors marked this returns
        // before asksave is set.
        if (some) return;
        const int16_t from = sprite[searchwall].picnum;
        for (int32_t i = 0; i < MAXSPRITES; i++)
            if (sprite[i].picnum == from) sprite[i].picnum = temppicnum;
    }
    asksave = 1;
}

// ; + P: surfaces of the marked sectors whose palette matches are marked with shade 127.
static bool palmatch(uint8_t pal) { return temppal ? pal == temppal : pal != 0; }

void Keys3D(void)
{
    if (keystatus[K_RCTRL] && (keystatus[K_PGUP] || keystatus[K_PGDN]) && aimplane3d()) {
        // Z grows downward in this engine, so Page Up subtracts. If both keys are down, Page Up
        // wins.
        const int32_t d = keystatus[K_PGUP] ? -8192 : 8192;
        keystatus[K_PGUP] = keystatus[K_PGDN] = 0;
        if (searchstat == 1) sector[searchsector].ceilingz += d;
        else sector[searchsector].floorz += d;
        asksave = 1;
    }
    // R is read but not cleared, because the actual toggle depends on the core still finding it
    // pressed. The ' and Enter tests keep the message away when R is part of another combination.
    if (keystatus[K_R] && !keystatus[K_QUOTE] && !keystatus[K_ENTER] && aimplane3d()) {
        // The core's own R then toggles the surface, so the message tells what it is about to become.
        const bool ceil = searchstat == 1;
        const int16_t stat = ceil ? sector[searchsector].ceilingstat : sector[searchsector].floorstat;
        const bool on = (stat & 0x41) != 0;
        Message(ceil ? (on ? "Ceiling Relative OFF" : "Ceiling Relative ON") : (on ? "Floor Relative OFF" : "Floor Relative ON"),
                0);
    }

    if (keystatus[K_QUOTE] && keystatus[K_KPPLUS] && aimplane3d()) {
        keystatus[K_KPPLUS] = 0;
        // A lower shade value is brighter, so keypad plus passes -1 and keypad minus passes 1.
        planeshade(-1);
    }
    if (keystatus[K_QUOTE] && keystatus[K_KPMINUS] && aimplane3d()) {
        keystatus[K_KPMINUS] = 0;
        planeshade(1);
    }
    if (keystatus[K_QUOTE] && keystatus[K_ENTER]) {
        keystatus[K_ENTER] = 0;
        printext256(0, 0, 15, 0, "Put Graphic ONLY", 0);
        // The tile number alone is pasted; shade and palette stay. searchstat 4 is a masked wall,
        // whose visible tile is overpicnum, so the plain wall has to be tested for first.
        if (aimwall3d() && searchstat == 0) wall[searchwall].picnum = temppicnum;
        else if (aimwall3d()) wall[searchwall].overpicnum = temppicnum;
        else if (aimplane3d() && searchstat == 1) sector[searchsector].ceilingpicnum = temppicnum;
        else if (aimplane3d()) sector[searchsector].floorpicnum = temppicnum;
        else if (aimsprite3d()) sprite[searchwall].picnum = temppicnum;
        asksave = 1;
    }
    if (keystatus[K_SEMI] && keystatus[K_S]) {
        keystatus[K_S] = 0;
        // The aimed object merely selects the kind to work on. Which objects change is decided by
        // the clipboard: those carrying temppicnum receive tempshade, whether or not the aimed one
        // does.
        if (aimwall3d()) {
            for (int32_t w = 0; w < MAXWALLS; w++)
                if (wall[w].picnum == temppicnum) wall[w].shade = tempshade;
        } else if (aimplane3d()) {
            for (int32_t i = 0; i < MAXSECTORS; i++) {
                if (sector[i].ceilingpicnum == temppicnum) sector[i].ceilingshade = tempshade;
                if (searchstat == 2 && sector[i].floorpicnum == temppicnum) sector[i].floorshade = tempshade;
            }
        } else if (aimsprite3d()) {
            for (int32_t i = 0; i < MAXSPRITES; i++)
                if (sprite[i].picnum == temppicnum) sprite[i].shade = tempshade;
        }
        asksave = 1;
    }
    if (keystatus[K_QUOTE] && keystatus[K_C]) {
        keystatus[K_C] = 0;
        replacetiles();
    }
    if (keystatus[K_QUOTE] && keystatus[K_T]) {
        keystatus[K_T] = 0;
        if (aimwall3d()) wall[searchwall].lotag = getnumber256("Wall lotag: ", wall[searchwall].lotag, 65536, true);
        else if (aimplane3d())
            sector[searchsector].lotag = getnumber256("Sector lotag: ", sector[searchsector].lotag, 65536, true);
        else if (aimsprite3d()) {
            spriterec &sp = sprite[searchwall];
            sp.lotag = getnumber256("Sprite lotag: ", sp.lotag, 65536, true);
            if (sp.picnum == ST1) {
                FindNextTag();
                ShowNextTag();
            }
        }
    }
    if (keystatus[K_QUOTE] && keystatus[K_H]) {
        keystatus[K_H] = 0;
        if (aimwall3d()) wall[searchwall].hitag = getnumber256("Wall hitag: ", wall[searchwall].hitag, 65536, true);
        else if (aimplane3d())
            sector[searchsector].hitag = getnumber256("Sector hitag: ", sector[searchsector].hitag, 65536, true);
        else if (aimsprite3d())
            sprite[searchwall].hitag = getnumber256("Sprite hitag: ", sprite[searchwall].hitag, 65536, true);
    }
    if (keystatus[K_QUOTE] && keystatus[K_S]) {
        keystatus[K_S] = 0;
        if (aimwall3d() && searchstat == 0)
            wall[searchwall].shade = (int8_t)getnumber256("Wall shade: ", wall[searchwall].shade, 128, true);
        else if (aimplane3d() && searchstat == 1)
            sector[searchsector].ceilingshade =
                (int8_t)getnumber256("Sector shade: ", sector[searchsector].ceilingshade, 128, true);
        else if (aimplane3d())
            sector[searchsector].floorshade =
                (int8_t)getnumber256("Sector shade: ", sector[searchsector].floorshade, 128, true);
        else if (aimsprite3d())
            sprite[searchwall].shade = (int8_t)getnumber256("Sprite shade: ", sprite[searchwall].shade, 128, true);
    }
    if (keystatus[K_QUOTE] && keystatus[K_V]) {
        keystatus[K_V] = 0;
        if (aimplane3d())
            sector[searchsector].visibility =
                (uint8_t)getnumber256("Sector visibility: ", sector[searchsector].visibility, 256, true);
    }
    // This switch and the next two change how the view is drawn and not the map, so asksave is
    // left alone.
    if (keystatus[K_QUOTE] && keystatus[K_X]) {
        keystatus[K_X] = 0;
        bVoxelsOn = !bVoxelsOn;
    }
    if (keystatus[K_QUOTE] && keystatus[K_Z]) {
        keystatus[K_Z] = 0;
        bSpinBobVoxels = !bSpinBobVoxels;
    }
    if (keystatus[K_QUOTE] && keystatus[K_A]) {
        keystatus[K_A] = 0;
        bAutoSize = !bAutoSize;
    }
    if (keystatus[K_QUOTE] && keystatus[K_M]) {
        keystatus[K_M] = 0;
        ToggleSprites();
    }
    if (keystatus[K_QUOTE] && keystatus[K_P]) {
        keystatus[K_P] = 0;
        // Paints the clipboard's palette over the marked sectors. A sector's walls lie in one run
        // of wallnum entries from wallptr; the far side of a shared wall belongs to the neighbour
        // and keeps its palette unless that sector is marked too.
        for (int32_t h = 0; h < highlightsectorcnt; h++) {
            sectorrec &s = sector[highlightsector[h]];
            s.ceilingpal = s.floorpal = temppal;
            for (int32_t w = s.wallptr; w < s.wallptr + s.wallnum; w++) wall[w].pal = temppal;
        }
        asksave = 1;
    }
    if (keystatus[K_SEMI] && keystatus[K_P]) {
        keystatus[K_P] = 0;
        for (int32_t h = 0; h < highlightsectorcnt; h++) {
            sectorrec &s = sector[highlightsector[h]];
            // With temppal 5 just palette 5 matches; with temppal 0 any nonzero palette does. 127
            // is the darkest shade, and the former shades are not kept.
            if (palmatch(s.ceilingpal)) s.ceilingshade = 127;
            if (palmatch(s.floorpal)) s.floorshade = 127;
            for (int32_t w = s.wallptr; w < s.wallptr + s.wallnum; w++)
                if (palmatch(wall[w].pal)) wall[w].shade = 127;
        }
        asksave = 1;
    }
    // Comes last so that a message set above already shows in this frame; the call also counts its
    // remaining frames down.
    ShowMessage();
}

void WKey3D(void)
{
    if (!keystatus[K_W]) return;
    // The key is consumed even when nothing is aimed at; asksave is set just when a tile was
    // written.
    keystatus[K_W] = 0;
    if (aimwall3d()) wall[searchwall].picnum = temppicnum;
    else if (aimplane3d() && searchstat == 1) sector[searchsector].ceilingpicnum = temppicnum;
    else if (aimplane3d()) sector[searchsector].floorpicnum = temppicnum;
    else if (aimsprite3d()) sprite[searchwall].picnum = temppicnum;
    else return;
    asksave = 1;
}

void ToggleSprites(void)
{
    static const int16_t hidden[] = {800, 820, 1095, 1300, 1367, 1400, 1469, 1580, 2307,
                                     2308, 2309, 2310, 2311, 2312, 2313, 2355, 4096};
    // Cycles 0, 1, 2, 0. Bit 15 of cstat makes a sprite invisible. Step 1 sets it on the listed
    // tiles and step 2 on the whole array, so nothing has to be cleared in between. Back at 0 it
    // is cleared everywhere, including on sprites that had it before the cycle began.
    DebugActorFreeze = (uint8_t)((DebugActorFreeze + 1) % 3);
    for (int32_t i = 0; i < MAXSPRITES; i++) {
        spriterec &sp = sprite[i];
        if (DebugActorFreeze == 1) {
            for (int16_t t : hidden)
                if (sp.picnum == t) sp.cstat |= (int16_t)0x8000;
        } else if (DebugActorFreeze == 2) {
            sp.cstat |= (int16_t)0x8000;
        } else {
            sp.cstat &= (int16_t)~0x8000;
        }
    }
}

// ---------------------------------------------------------------------------------------------------------------
// 2D keys and the shade menu

// An amount typed for the shade menu: 0 for none; above 10000 it counts down from 10000 (10005 is -5).
static int32_t askamount(const char *prompt, bool adjust)
{
    int32_t v = getnumber16(prompt, 0, 65536, 1);
    // Applied when the caller asks for an adjustment; PlaxSetShade passes false and gets the
    // number as typed.
    if (adjust && v > 10000) v = 10000 - v;
    return v;
}

static void menuresult(const char *fmt, int32_t count)
{
    // A null fmt just clears the prompt line and the bar. Otherwise fmt must hold exactly one %ld,
    // because the count is passed as a long.
    printmessage16("");
    clearmidstatbar16();
    if (!fmt) return;
    dsprintf(tempbuf, sizeof(tempbuf), fmt, (long)count);
    printext16(8, ydim16 + 32, 11, -1, tempbuf, 0);
}

void PlaxSetShade(void)
{
    const int32_t shade = askamount("Plax Sky set shade to #: ", false);
    // The prompt starts at 0, so Escape and a plain Enter both come back as 0 and leave the map
    // and asksave untouched.
    if (!shade) return;
    int32_t count = 0;
    // Bit 0 of ceilingstat marks a parallaxed sky. The count sits in the same statement through
    // the comma, so it covers just the ceilings that were set.
    for (int32_t i = 0; i < numsectors; i++)
        if (sector[i].ceilingstat & 1) sector[i].ceilingshade = (int8_t)shade, count++;
    asksave = 1;
    menuresult("%ld Plax Sky shades set.", count);
}

void PlaxAdjustShade(void)
{
    const int32_t d = askamount("Plax Sky adjust shade by (+10000 for negative): ", true);
    if (!d) return;
    int32_t count = 0;
    for (int32_t i = 0; i < numsectors; i++)
        if (sector[i].ceilingstat & 1) sector[i].ceilingshade = (int8_t)(sector[i].ceilingshade + d), count++;
    asksave = 1;
    menuresult("%ld Plax Sky shades adjusted.", count);
}

static void shadesector(int32_t s, int32_t d)
{
    // Handles the planes and the sprites but not the walls: a wall can be reached from two
    // sectors, so AdjustShade deals with walls separately.
    sector[s].ceilingshade = (int8_t)(sector[s].ceilingshade + d);
    sector[s].floorshade = (int8_t)(sector[s].floorshade + d);
    for (int32_t i = headspritesect[s]; i >= 0; i = nextspritesect[i]) sprite[i].shade = (int8_t)(sprite[i].shade + d);
}

// A wall shared by two marked sectors is shaded once: bit 0 of its extra marks it meanwhile.
static void shadewallonce(int32_t w, int32_t d)
{
    // Relies on bit 0 being clear when AdjustShade begins, since a wall that already carries it is
    // taken as done.
    if (wall[w].extra & 1) return;
    wall[w].shade = (int8_t)(wall[w].shade + d);
    wall[w].extra |= 1;
}

void AdjustShade(void)
{
    const int32_t d = askamount("Adjust amount (+10000 for negative): ", true);
    if (!d) return;
    // A negative count means no sectors are marked, so the whole map is shaded. Going by wall
    // index meets each wall once, and no marks are needed.
    if (highlightsectorcnt < 0) {
        for (int32_t w = 0; w < numwalls; w++) wall[w].shade = (int8_t)(wall[w].shade + d);
        for (int32_t s = 0; s < numsectors; s++) shadesector(s, d);
    } else {
        for (int32_t h = 0; h < highlightsectorcnt; h++) {
            const int32_t s = highlightsector[h];
            if (!validsector(s)) continue;
            shadesector(s, d);
            for (int32_t w = sector[s].wallptr; w < sector[s].wallptr + sector[s].wallnum; w++) {
                shadewallonce(w, d);
                // The far side of a shared wall is shaded along with the near one, even if its
                // sector is not marked. Take marked sectors sharing walls 10 and 20 with d = 3:
                // the first sector shades both, the second finds both marked, and each ends up 3
                // higher, not 6.
                if (wall[w].nextwall >= 0) shadewallonce(wall[w].nextwall, d);
            }
        }
        // Removes the marks again; left in place, they would make the next adjustment skip these
        // walls.
        for (int32_t w = 0; w < MAXWALLS; w++) wall[w].extra &= (int16_t)~1;
    }
    asksave = 1;
    menuresult(nullptr, 0);
}

void AdjustVisibility(void)
{
    const int32_t d = askamount("Adjust non-zero vis sectors by (+10000 for neg): ", true);
    if (!d) return;
    int32_t count = 0;
    auto adjust = [&](int32_t s) {
        // A visibility of 0 is left alone and not counted, as the prompt promises. The sector
        // check matters for the marked list, whose entries are used as indices.
        if (!validsector(s) || !sector[s].visibility) return;
        sector[s].visibility = (uint8_t)(sector[s].visibility + d);
        count++;
    };
    if (highlightsectorcnt >= 0)
        for (int32_t h = 0; h < highlightsectorcnt; h++) adjust(highlightsector[h]);
    else
        for (int32_t s = 0; s < numsectors; s++) adjust(s);
    asksave = 1;
    menuresult("%ld Vis adjusted.", count);
}

void ShadeMenu(void)
{
    if (in3d()) return;
    clearmidstatbar16();
    printext16(8, ydim16 + 32, 11, -1, "(1) Plax Set ", 0);
    printext16(8, ydim16 + 40, 11, -1, "(2) Plax Adjust ", 0);
    printext16(8, ydim16 + 48, 11, -1, "(3) Shade Adjust ", 0);
    printext16(8, ydim16 + 56, 11, -1, "(4) Visibility ", 0);
    showframe(1);
    // The ' and M keys that opened the menu are still down; without this reset BKeyPressed would
    // report them at once and the menu would close unread. The frame is shown beforehand because
    // the waiting loop draws nothing.
    ResetKeys();
    while (!BKeyPressed()) edevents("shade menu", nullptr);
    // The four digits are sampled before the second reset wipes them, and that reset keeps the
    // chosen key from acting again later. Any key other than 1 to 4 just leaves the menu.
    const bool k1 = keystatus[0x02], k2 = keystatus[0x03], k3 = keystatus[0x04], k4 = keystatus[0x05];
    ResetKeys();
    if (k1) PlaxSetShade();
    else if (k2) PlaxAdjustShade();
    else if (k3) AdjustShade();
    else if (k4) AdjustVisibility();
}

void SetClipdist2D(void)
{
    if (in3d() || highlightcnt < 0) return;
    // The prompt gives its start value on Escape too: Escape must leave the sprites as they are.
    const int16_t saved = asksave;
    // asksave serves as the signal here: cleared before the prompt, it is nonzero afterwards if
    // the user confirmed. The former value is put back, so Escape neither marks the map as changed
    // nor loses an earlier mark.
    asksave = 0;
    const int32_t cd = getnumber16("Sprite Clipdist: ", 0, 65536, 1);
    const bool answered = asksave != 0;
    asksave = saved;
    printmessage16("");
    clearmidstatbar16();
    if (!answered) return;
    for (int32_t i = 0; i < highlightcnt; i++)
        if (highlight[i] & 0x4000) {
            // Bit 14 marks a sprite in the highlight list and the low 14 bits are its number:
            // 0x4007 is sprite 7. Highlighted wall points are passed over.
            const int32_t s = highlight[i] & 0x3FFF;
            sprite[s].clipdist = (uint8_t)cd;
        }
    asksave = 1;
}

void Keys2D(void)
{
    // The ' key is read and left set, while each letter is cleared as it is used, so holding ' and
    // tapping V steps the caption mode once per tap.
    if (in3d() || !keystatus[K_QUOTE]) return;
    if (keystatus[K_M]) {
        keystatus[K_M] = 0;
        ShadeMenu();
    }
    if (keystatus[K_V]) {
        keystatus[K_V] = 0;
        CaptionMode = (int16_t)((CaptionMode + 1) % 5);
    }
    if (keystatus[K_D]) {
        keystatus[K_D] = 0;
        SetClipdist2D();
    }
}
