// Map sprites at level load: floor combining, the pass that turns map sprites into actors, items and markers, and
// the loose debris on panning floors.
#include "items.h"
#include "mirrors.h"
#include "sprite.h"

#include "baselayer.h"
#include "build.h"
#include "engine.h"
#include "enginemath.h"
#include "mmulti.h"
#include "render.h"
#include "sectorgeom.h"

#include "actor.h"
#include "break.h"
#include "eel.h"
#include "coolie.h"
#include "bunny.h"
#include "coolg.h"
#include "enemyninja.h"
#include "lava.h"
#include "ripper.h"
#include "ripper2.h"
#include "gamebase.h"
#include "girlninj.h"
#include "goro.h"
#include "grenade.h"
#include "hornet.h"
#include "netrules.h"
#include "player.h"
#include "rooms.h"
#include "miscactr.h"
#include "murgon.h"
#include "mover.h"
#include "rotator.h"
#include "sector.h"
#include "slidor.h"
#include "spike.h"
#include "skel.h"
#include "skull.h"
#include "serp.h"
#include "sumo.h"
#include "vator.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#define ST1                  2307  // the marker picture
#define SPAWN_TEMPLATE_LOTAG 203
#define STAT_COMBINE         STAT_FAF  // where floor-combining markers wait until they are deleted

// Clears bits 6 and 7 of the tile's picanm entry, the engine's animation type, and keeps the other
// bits. The entry belongs to the picture, so the change reaches each sprite that shows it. The
// bounds test lets a caller pass a derived number such as picnum + 1.
static void clearanimbits(int16_t pic)
{
    if (pic >= 0 && pic < MAXTILES) picanm[pic] &= ~0xC0;
}
// A freed sprite slot carries the status MAXSTATUS, so this tells a sprite that was deleted during
// its own set-up from one that is still in the map.
static bool live(int16_t s) { return s >= 0 && s < MAXSPRITES && sprite[s].statnum < MAXSTATUS; }

// ---------------------------------------------------------------------------------------------------------------
// Shared helpers

// The walls of the sector's first loop, in order.
static std::vector<int16_t> FirstLoop(int16_t sect)
{
    // Follows point2 from the sector's first wall until it returns there. With wallptr 10, wallnum
    // 8 and an outer loop of four walls the result is 10, 11, 12, 13; the walls of inner loops are
    // left out. A chain that runs backwards past the start or out of the sector ends the walk, and
    // the count limits it to wallnum steps.
    std::vector<int16_t> loop;
    const sectorrec &sec = sector[sect];
    int32_t w = sec.wallptr;
    for (int32_t n = 0; n < sec.wallnum; n++) {
        loop.push_back((int16_t)w);
        w = wall[w].point2;
        if (w == sec.wallptr || w < sec.wallptr || w >= sec.wallptr + sec.wallnum) break;
    }
    return loop;
}

// Present in this game: sprites with extra bit 0x200 only show in network games other than cooperative ones.
static bool PresentInGame(const spriterec *sp)
{
    if (!(sp->extra & 0x200)) return true;
    return numplayers > 1 && gNet.GameType != MULTI_GAME_COOPERATIVE;
}

// The sprite's width in world units as a clip distance, held at the largest a clip distance can be.
static uint8_t WidthClip(const spriterec *sp)
{
    // A picture number outside the tile table is measured as tile 0. A tile 128 wide at xrepeat
    // 160 gives 128 * 160 / 64 = 320 and is held at 255; without the limit the cast to a byte
    // would leave 64.
    const int32_t pic = sp->picnum >= 0 && sp->picnum < MAXTILES ? sp->picnum : 0;
    const int32_t width = tilesizx[pic] * sp->xrepeat / 64;
    return (uint8_t)(width > 255 ? 255 : width < 0 ? 0 : width);
}

// These two split a 16-bit sprite field that packs two settings. 0x0A14 gives 20 from the low byte
// and 10 from the high one; both results lie in 0..255 even when the field is negative, so -1
// gives 255 twice.
static int16_t lobyte(int16_t v) { return (int16_t)(v & 0xFF); }
static int16_t hibyte(int16_t v) { return (int16_t)(((uint16_t)v >> 8) & 0xFF); }

// ---------------------------------------------------------------------------------------------------------------
// Floor combining

void PreMapCombineFloors(void)
{
    // One marker per match number; of two markers with the same lotag the one met later in the
    // list takes the slot.
    int16_t slot[32];
    for (int16_t &s : slot) s = -1;
    for (int16_t i = headspritestat[STAT_DEFAULT], next; i >= 0; i = next) {
        // The successor is read first because changespritestat relinks the sprite into another
        // list.
        next = nextspritestat[i];
        spriterec *sp = &sprite[i];
        if (sp->picnum != ST1 || (sp->hitag != 202 && sp->hitag != 203)) continue;
        // Done before the match is checked, so that a skipped marker is also deleted at the end.
        // The list is borrowed from STAT_FAF and emptied below, so this function has to run before
        // SpriteSetup puts its own markers there.
        changespritestat(i, STAT_COMBINE);
        if (sp->lotag < 0 || sp->lotag > 31) {
            initprintf("WARNING: floor-combining marker at %d,%d has match %d outside 0..31; skipped\n", sp->x, sp->y,
                       sp->lotag);
            continue;
        }
        slot[sp->lotag] = i;
    }

    // Slots are taken in match order. Hitag 202 sets the base, and each 203 after it is moved onto
    // that base until another 202 appears: with 202 in slot 0, 203 in slots 1 and 2 and 202 in
    // slot 3, the first two moves aim at slot 0 and later ones at slot 3.
    int16_t base = slot[0];
    std::vector<uint8_t> seen((size_t)numsectors);
    std::vector<int16_t> list;
    for (int32_t n = 0; n < 32; n++) {
        const int16_t m = slot[n];
        if (m < 0) continue;
        const spriterec *mp = &sprite[m];
        if (mp->hitag == 202) {
            base = m;
            continue;
        }
        // The hitag is tested too because base starts as whatever slot 0 holds, which may itself
        // be a 203 marker.
        if (base < 0 || sprite[base].hitag != 202) {
            initprintf("WARNING: floor-combining marker at %d,%d has no base marker before it; skipped\n", mp->x,
                       mp->y);
            continue;
        }
        if (mp->sectnum < 0 || mp->sectnum >= numsectors) continue;
        // Taken once, before anything moves, because the marker lies in one of the moved sectors
        // and shifts with it. A base at x 1000 and a marker at x 5000 give dx = -4000, which lands
        // the marker on the base. Heights are not changed.
        const int32_t dx = sprite[base].x - mp->x, dy = sprite[base].y - mp->y;

        // Every sector joined to the marker's through the walls' portals, once each.
        std::fill(seen.begin(), seen.end(), 0);
        list.clear();
        list.push_back(mp->sectnum);
        seen[(size_t)mp->sectnum] = 1;
        // The list grows while it is walked, hence the index instead of an iterator. A sector is
        // flagged in seen when it is appended, not when it is visited; otherwise two neighbours
        // could append it twice and its walls would be shifted twice.
        for (size_t k = 0; k < list.size(); k++) {
            const sectorrec &sec = sector[list[k]];
            for (int32_t w = sec.wallptr; w < sec.wallptr + sec.wallnum; w++) {
                const int16_t ns = wall[w].nextsector;
                if (ns < 0 || ns >= numsectors || seen[(size_t)ns]) continue;
                seen[(size_t)ns] = 1;
                list.push_back(ns);
            }
        }
        for (int16_t sect : list) {
            for (int16_t i = headspritesect[sect]; i >= 0; i = nextspritesect[i]) {
                sprite[i].x += dx;
                sprite[i].y += dy;
            }
            const sectorrec &sec = sector[sect];
            for (int32_t w = sec.wallptr; w < sec.wallptr + sec.wallnum; w++) {
                wall[w].x += dx;
                wall[w].y += dy;
            }
        }
        // Players are shifted apart from the sprites, using seen to tell whether they stand in the
        // moved group. The current position and both earlier ones get the same offset, so the
        // differences between them stay as they were and the move doesn't look like motion.
        for (int32_t p = connecthead; p >= 0 && p < MAX_SW_PLAYERS; p = connectpoint2[p]) {
            PlayerRec *pp = &Player[p];
            if (pp->Sector < 0 || pp->Sector >= numsectors || !seen[(size_t)pp->Sector]) continue;
            pp->PosX += dx, pp->PosY += dy;
            pp->OldPosX += dx, pp->OldPosY += dy;
            pp->PrevX += dx, pp->PrevY += dy;
        }
    }

    // Deletes all markers gathered above, the used ones as well as the skipped ones, so that
    // SpriteSetup no longer meets them.
    for (int16_t i = headspritestat[STAT_COMBINE], next; i >= 0; i = next) {
        next = nextspritestat[i];
        KillSprite(i);
    }
}

// ---------------------------------------------------------------------------------------------------------------
// Actors

int ActorTestSpawn(spriterec *sp)
{
    // The status test matters: the waiting copy keeps lotag 203 but has left STAT_DEFAULT, so it
    // isn't taken for a template again while it is on the trigger list.
    if (sp->statnum == STAT_DEFAULT && sp->lotag == SPAWN_TEMPLATE_LOTAG) {
        const int16_t s = (int16_t)(sp - sprite);
        // A spawn template: a copy waits for the spawn triggers, the map's own sprite goes.
        const int16_t t = COVERinsertsprite(sp->sectnum, STAT_DEFAULT);
        if (t >= 0) {
            // The assignment also copies the status and sector numbers. The copy was inserted with
            // the same two values as the original, so its fields still agree with the lists it is
            // linked in; only then can changespritestat move it.
            sprite[t] = sprite[s];
            changespritestat(t, STAT_SPAWN_TRIGGER);
            // The waiting copy neither blocks movement nor stops hitscans. When no sprite was free
            // there is no copy, and the original still goes because the answer is 0 either way.
            sprite[t].cstat &= ~0x101;
        }
        return 0;
    }
    if (DebugActor) return 0;
    // The low three bits of extra hold the lowest skill at which the actor appears: a value of 2
    // is refused at Skill 1 and accepted at Skill 2, and 0 is accepted from Skill 0 up.
    if ((sp->extra & 7) <= Skill) return 1;
    const char *name = nullptr;
    // Actors the skill test refuses can still stay when other map parts depend on them. Pictures
    // 1300 and 1210 need a positive lotag other than the template's and a positive extra; picture
    // 5426 stays without further conditions.
    if ((sp->picnum == 1300 || sp->picnum == 1210) && sp->lotag > 0 && sp->lotag != SPAWN_TEMPLATE_LOTAG &&
        sp->extra > 0)
        name = sp->picnum == 1300 ? "serpent" : "sumo";
    else if (sp->picnum == 5426) name = "murgon";
    if (!name) return 0;
    initprintf("WARNING: skill-masked %s at %d,%d,%d not being killed because it activates something\n", name, sp->x,
               sp->y, sp->z);
    return 1;
}

namespace {
// One row per first picture of an actor. Rows with skilltest false bypass ActorTestSpawn
// altogether, so neither the skill, nor the debug switch, nor the template lotag affects them.
struct ActorKind {
    int16_t pic;
    int (*setup)(int16_t);
    bool skilltest;
};
}  // namespace

static const ActorKind ActorKinds[] = {
    {4096, SetupNinja, true},      {4162, SetupNinja, true},      {1400, SetupCoolie, true},
    {820, SetupSkull, true},       {817, SetupBetty, true},       {800, SetupHornet, true},
    {1441, SetupCoolg, true},      {4277, SetupCoolg, true},      {623, SetupPachinkoLight, false},
    {1300, SetupSerp, true},       {1367, SetupSkel, true},       {1210, SetupSumo, true},
    {2355, SetupLava, true},       {3780, SetupEel, true},        {2540, SetupTrashCan, false},
    {1469, SetupGoro, true},       {1580, SetupRipper, true},     {4320, SetupRipper2, true},
    {4550, SetupBunny, true},      {4768, SetupPachinko1, false}, {4792, SetupPachinko2, false},
    {4816, SetupPachinko3, false}, {4840, SetupPachinko4, false}, {5023, SetupToiletGirl, true},
    {5032, SetupWashGirl, true},   {4594, SetupCarGirl, true},    {4590, SetupMechanicGirl, true},
    {4600, SetupSailorGirl, true}, {4604, SetupPruneGirl, true},  {5162, SetupGirlNinja, true},
    {5426, SetupMurgon, true},
};

// The sprite's index is found by subtraction, so sp must point into the sprite array. The result
// of the kind's own set-up is ignored: once it has been called the answer is 1. A 0 has two
// meanings, so a caller that goes on using the sprite must first check that it still exists, as
// SetupOneSprite does with live().
int ActorSpawn(spriterec *sp)
{
    const int16_t s = (int16_t)(sp - sprite);
    for (const ActorKind &k : ActorKinds) {
        if (k.pic != sp->picnum) continue;
        if (k.skilltest && !ActorTestSpawn(sp)) {
            KillSprite(s);
            return 0;
        }
        clearanimbits(sp->picnum);
        k.setup(s);
        return 1;
    }
    return 0;
}

// Looks in the same table as ActorSpawn, so a new row serves both. It applies no skill test and
// changes nothing.
bool ActorKindPicture(int16_t picnum)
{
    for (const ActorKind &k : ActorKinds)
        if (k.pic == picnum) return true;
    return false;
}

// ---------------------------------------------------------------------------------------------------------------
// Markers

// Two view-through markers of one kind with one match cannot be told apart: the map is refused.
[[noreturn]] static void TwoViewThru(const spriterec *a, const spriterec *b)
{
    // The process ends here, so the marker pass never resumes. The coordinates are cast to long to
    // match the %ld conversions.
    TerminateGame();
    std::printf("Two VIEW_THRU_ tags with same match found on level\n1: x %ld, y %ld \n2: x %ld, y %ld\nin map %s\n",
                (long)a->x, (long)a->y, (long)b->x, (long)b->y, LevelName);
    std::fflush(stdout);
    std::exit(1);
}

// The first wall a level ray from 2048 above the marker along its angle meets (-1 none), and the sector it lies in.
static int16_t WallAhead(const spriterec *sp, int16_t *hitsect)
{
    // Height grows downwards, so subtracting 2048 raises the start of the ray. Its direction is
    // the cosine and sine of the angle, a quarter turn being 512 of 2048 steps, with a vertical
    // part of 0. The hit sprite and hit point are discarded.
    int16_t hs = -1, hw = -1, hsp = -1;
    int32_t hx, hy, hz;
    FAFhitscan(sp->x, sp->y, sp->z - 2048, sp->sectnum, sintable[(sp->ang + 512) & 2047], sintable[sp->ang & 2047], 0,
               &hs, &hw, &hsp, &hx, &hy, &hz, 0x41000040u);
    *hitsect = hs;
    return hw;
}

// Records the mover's activity and function from its kind.
static void MoverStart(int16_t s, UserRec *u, int (*manual)(int16_t), int (*automatic)(int16_t))
{
    const spriterec *sp = &sprite[s];
    u->Tics = 0;
    // The high byte of owner counts waits in units of 15 clock counts: 8 gives 120, and the
    // largest, 255, gives 3825, which fits the 16-bit field.
    u->WaitTics = (int16_t)(hibyte(sp->owner) * 15);
    u->Flags |= U_ACTIVE;
    const int32_t kind = MoverKind(*sp);
    // There are three outcomes. MOVER_KIND_AUTO gets the automatic function and starts active;
    // MOVER_KIND_AUTO_MATCH gets the same function but starts inactive; other kinds get the manual
    // function and start inactive. A null automatic, as SetupTurner passes, sends all kinds down
    // the manual branch.
    if (automatic && (kind == MOVER_KIND_AUTO || kind == MOVER_KIND_AUTO_MATCH)) {
        u->ActorActionFunc = automatic;
        if (kind == MOVER_KIND_AUTO_MATCH) u->Flags &= ~U_ACTIVE;
    } else {
        u->ActorActionFunc = manual;
        u->Flags &= ~U_ACTIVE;
    }
}

static void SetupVator(int16_t s)
{
    spriterec *sp = &sprite[s];
    const int16_t sect = sp->sectnum;
    sectorrec *sec = &sector[sect];
    UserRec *u = SpawnUser(s, 0, nullptr);
    SetSectorWallBits(sect, 0x80, true, true);
    MoverStart(s, u, DoVator, DoVatorAuto);
    // Bit 0x2000 is tested before the next line sets it, so a second lift marker in the same
    // sector finds it and flags the sector as moved by both. SpriteSetup zeroes extra before the
    // pass, which keeps a previous level's bit from being mistaken for this.
    if (sec->extra & 0x2000) GetSectUser(sect)->Flags |= SECTFU_VATOR_BOTH;
    sec->extra |= 0x2000 | 0x40;
    // The default tag is given only when both of the sector's tags are 0, so tags placed in the
    // map survive.
    if (sec->lotag == 0 && sec->hitag == 0) sec->lotag = 206;
    // The marker's velocity and angle fields are settings here: xvel is the rate of speed change,
    // and ang is a speed, not a direction.
    u->VelRate = sp->xvel;
    u->VelTarget = u->jump_speed = sp->ang;
    const bool ceiling = (sp->cstat & 0x8) != 0;
    int32_t *plane = ceiling ? &sec->ceilingz : &sec->floorz;
    // SaveZ keeps the height the plane has in the map, whichever end it starts from. By default
    // the plane starts there and its target is the marker's height.
    u->SaveZ = *plane;
    u->ZTarget = sp->z;
    // Bit 0x40 swaps the two ends. With a floor at 0 and the marker at -8192, the floor starts at
    // -8192, its target becomes 0, and the sprites of the sector are moved by -8192 so that they
    // keep their place relative to the plane.
    if (sp->extra & 0x40) {
        const int32_t old = *plane;
        *plane = sp->z;
        u->ZTarget = old;
        MoveSpritesWithSector(sect, sp->z - old, ceiling);
    }
    // Set last, so that it holds the actual starting height after a possible swap.
    u->OldZ = *plane;
}

static void SetupSpike(int16_t s)
{
    spriterec *sp = &sprite[s];
    const int16_t sect = sp->sectnum;
    UserRec *u = SpawnUser(s, 0, nullptr);
    SetSectorWallBits(sect, 0x80, false, true);
    MoverStart(s, u, DoSpike, DoSpikeAuto);
    sector[sect].extra |= 0x40;
    u->VelRate = sp->xvel;
    u->VelTarget = u->jump_speed = sp->ang;
    // Unlike a lift, a spike leaves the sector's planes alone: its current height is kept in
    // ZClip. The resting height is the ceiling or floor level found at the marker's position,
    // chosen by cstat bit 0x8.
    int32_t hiz, ceilhit, loz, florhit;
    getzrangepoint(sp->x, sp->y, sp->z, sect, &hiz, &ceilhit, &loz, &florhit);
    const int32_t basez = (sp->cstat & 0x8) ? hiz : loz;
    u->ZClip = u->SaveZ = basez;
    u->ZTarget = sp->z;
    // The same swap as for a lift: the spike starts at the marker's height and its target is the
    // resting height. SpikeAlign is called once ZClip holds the new start.
    if (sp->extra & 0x40) {
        u->ZTarget = basez;
        u->ZClip = sp->z;
        SpikeAlign(s);
    }
    u->OldZ = u->ZClip;
}

// The record of a rotator or a sliding door: speeds, and for a rotator the sector's wall points.
static void SetupTurner(int16_t s, bool rotator)
{
    spriterec *sp = &sprite[s];
    const int16_t sect = sp->sectnum;
    sectorrec *sec = &sector[sect];
    UserRec *u = SpawnUser(s, 0, nullptr);
    SetSectorWallBits(sect, 0x80, true, true);
    MoverStart(s, u, rotator ? DoRotator : DoSlidor, nullptr);
    // Both tags are overwritten whatever the map had there, unlike the lift's. The marker's lotag
    // becomes the sector's hitag.
    sec->lotag = (int16_t)(rotator ? 218 : 220);
    sec->hitag = sp->lotag;
    // The record starts zeroed, so the arrays stay null and the count in w[6] stays 0 for a
    // sliding door. It is handed to the sprite's game record, which holds it from then on.
    MoverDataRec *md = (MoverDataRec *)std::calloc(1, sizeof(MoverDataRec));
    if (!md) return;
    md->w[0] = 0;
    md->w[1] = md->w[2] = sp->xvel;
    // zvel packs two settings: 0x0A02 puts 10 into w[3] and w[4] and 2 into w[5].
    md->w[3] = md->w[4] = hibyte(sp->zvel);
    md->w[5] = lobyte(sp->zvel);
    u->MoverData = md;
    if (rotator && sec->wallnum > 0) {
        md->xs = (int32_t *)std::calloc((size_t)sec->wallnum, sizeof(int32_t));
        md->ys = (int32_t *)std::calloc((size_t)sec->wallnum, sizeof(int32_t));
        // The count is stored only when both arrays exist, so a non-zero w[6] means both can be
        // indexed. Entry k belongs to wall wallptr + k and keeps the point as it was at level
        // load, before a rotation changes it.
        if (md->xs && md->ys) {
            md->w[6] = sec->wallnum;
            for (int32_t k = 0; k < sec->wallnum; k++) {
                md->xs[k] = wall[sec->wallptr + k].x;
                md->ys[k] = wall[sec->wallptr + k].y;
            }
        }
    }
    // Comes last, when the mover record is attached and filled.
    if (!rotator && (sp->extra & 0x400)) DoSlidorInstantClose(s);
}

static void SetupLight(int16_t s, bool diffuse)
{
    spriterec *sp = &sprite[s];
    const sectorrec &sec = sector[sp->sectnum];
    sp->z = 0;
    // For the non-diffuse kind a high byte of 0 is replaced by 1 and the low byte is kept: 0x0005
    // becomes 0x0105.
    if (!diffuse && hibyte(sp->zvel) == 0) sp->zvel = (int16_t)((1 << 8) | lobyte(sp->zvel));
    // The sprite's drawing offsets serve as storage for the sector's original shades, floor in
    // xoffset and ceiling in yoffset.
    sp->xoffset = sec.floorshade;
    sp->yoffset = sec.ceilingshade;
    UserRec *u = SpawnUser(s, 0, nullptr);
    std::vector<uint8_t> shades;
    // The shades are stored in wall order, each wall followed by its other side when bit 0x400
    // asks for that. Four walls, two of them with a neighbour, give six entries with the bit and
    // four without. Code that reads the array has to walk the walls with the same tests or the
    // entries no longer match.
    for (int32_t w = sec.wallptr; w < sec.wallptr + sec.wallnum; w++) {
        shades.push_back((uint8_t)wall[w].shade);
        // The other side only where there is one.
        if ((sp->extra & 0x400) && wall[w].nextwall >= 0) shades.push_back((uint8_t)wall[wall[w].nextwall].shade);
    }
    // At least one byte is requested because malloc(0) may return null. WallCount is set only when
    // the array exists.
    u->WallShade = (uint8_t *)std::malloc(shades.empty() ? 1 : shades.size());
    if (u->WallShade) {
        if (!shades.empty()) std::memcpy(u->WallShade, shades.data(), shades.size());
        u->WallCount = (int32_t)shades.size();
    }
    if (!diffuse) u->spal = sp->pal;
    changespritestat(s, diffuse ? STAT_LIGHTING_DIFFUSE : STAT_LIGHTING);
}

// A marker records what it marks and goes to its list, or is deleted.
static void SetupMarker(int16_t s)
{
    spriterec *sp = &sprite[s];
    const int16_t sect = sp->sectnum;
    sectorrec *sec = &sector[sect];
    // clipdist is a setting on these markers, read by tags 9, 90 and 136. A value of 32 counts as
    // unset and becomes 0.
    if (sp->clipdist == 32) sp->clipdist = 0;
    // Markers don't block or stop hitscans, and they are not drawn.
    sp->cstat = (int16_t)((sp->cstat & ~0x101) | 0x8000);
    const int16_t tag = sp->hitag;

    if ((tag >= 500 && tag <= 599) || tag == 27) {
        change_sprite_stat(s, STAT_ST1);
        return;
    }
    // For tags 0 to 15 the tag is also the number of the bit it sets in the sector's extra: tag 3
    // sets 0x8, tag 7 sets 0x80. The lower limit keeps negative tags out of the shift. A marker
    // whose values have all gone into the sector's record is deleted; those looked up later move
    // to a list.
    if (tag >= 0 && tag <= 15) {
        sec->extra |= (int16_t)(1u << tag);
        switch (tag) {
        case 0:
            GetSectUser(sect)->Depth = sp->lotag;
            KillSprite(s);
            return;
        case 1: KillSprite(s); return;
        case 3: {
            SectUserRec *su = GetSectUser(sect);
            su->CurrentSpeed = sp->lotag;
            su->CurrentAng = sp->ang;
            KillSprite(s);
            return;
        }
        case 5: change_sprite_stat(s, STAT_NO_RIDE); return;
        case 7:
            GetSectUser(sect)->Number = sp->lotag;
            change_sprite_stat(s, STAT_UNDERWATER);
            return;
        case 8:
            GetSectUser(sect)->Number = sp->lotag;
            change_sprite_stat(s, STAT_UNDERWATER2);
            return;
        case 9: {
            SectUserRec *su = GetSectUser(sect);
            su->Number = sp->lotag;
            if (sp->clipdist == 1) su->Flags |= SECTFU_UNDERWATER2;
            change_sprite_stat(s, STAT_UNDERWATER3);
            return;
        }
        // The sector bit is the whole effect; the marker stays in STAT_DEFAULT.
        default: return;
        }
    }

    switch (tag) {
    case 16:
    case 31:
    case 39:
    case 45:
    case 49:
    case 50:
    case 51:
    case 52:
    case 53:
    case 55:
    case 64:
    case 65:
    case 68:
    case 70:
    case 73:
    case 74:
    case 75:
    case 76:
    case 77:
    case 79:
    case 80:
    case 81:
    case 100:
    case 101:
    case 102:
    case 147: change_sprite_stat(s, STAT_ST1); return;
    case 19:
    case 21:
        // With bit 0x40 the panning starts at rest. The speed remains readable in lotag.
        sp->xvel = (sp->extra & 0x40) ? 0 : sp->lotag;
        change_sprite_stat(s, tag == 19 ? STAT_FLOOR_PAN : STAT_CEILING_PAN);
        return;
    case 23: {
        int16_t hitsect;
        const int16_t hw = WallAhead(sp, &hitsect);
        if (hw < 0) {
            KillSprite(s);
            return;
        }
        sp->owner = hw;
        sp->xvel = (sp->extra & 0x40) ? 0 : sp->lotag;
        // The angle gave the direction of the ray, so it may be replaced only after WallAhead has
        // run. From here on ang holds the angle from yvel, and owner holds the wall number.
        sp->ang = sp->yvel;
        // The ray can pass through portals and end in another sector; the marker then moves to the
        // sector the wall belongs to.
        if (hitsect >= 0 && hitsect != sp->sectnum) changespritesect(s, hitsect);
        change_sprite_stat(s, STAT_WALL_PAN);
        return;
    }
    case 28:
        GetSectUser(sect)->Number = sp->lotag;
        KillSprite(s);
        return;
    case 29: {
        SectUserRec *su = GetSectUser(sect);
        su->Special = 29;
        su->Number = sp->lotag;
        KillSprite(s);
        return;
    }
    case 30: {
        change_sprite_stat(s, STAT_CLIMB_MARKER);
        // The ladder's partner stands just in front of it, looking back.
        const int16_t n = COVERinsertsprite(sect, 506);
        // Without a free sprite the ladder marker stays on its list with no partner.
        if (n < 0) return;
        spriterec *np = &sprite[n];
        // The sine table peaks near 16384, so times 3 and shifted by 7 the offset is about 384
        // units along the marker's angle. A marker with angle 0 gets a partner about 384 further
        // along x, with angle 1024.
        np->x = sp->x + ((sintable[(sp->ang + 512) & 2047] * 3) >> 7);
        np->y = sp->y + ((sintable[sp->ang & 2047] * 3) >> 7);
        np->z = sp->z;
        np->ang = (int16_t)((sp->ang + 1024) & 2047);
        np->picnum = sp->picnum;
        np->cstat = 0;
        np->extra = 0;
        return;
    }
    case 32:
        GetSectUser(sect)->Flags |= SECTFU_SO_DONT_BOB;
        KillSprite(s);
        return;
    case 33: {
        SectUserRec *su = GetSectUser(sect);
        su->Flags |= SECTFU_SO_SINK_DEST;
        su->Number = sp->lotag;
        KillSprite(s);
        return;
    }
    case 34:
        GetSectUser(sect)->Flags |= SECTFU_SO_DONT_SINK;
        KillSprite(s);
        return;
    case 47:
        GetSectUser(sect)->Flags |= SECTFU_DONT_COPY_PALETTE;
        KillSprite(s);
        return;
    case 37: {
        SectUserRec *su = GetSectUser(sect);
        su->Special = 37;
        su->WhirlpoolDepth = sp->lotag;
        KillSprite(s);
        return;
    }
    case 38:
        // The walls of the first loop are marked on both sides where a neighbour exists; walls of
        // inner loops are not touched.
        for (int16_t w : FirstLoop(sect)) {
            wall[w].cstat |= 0x4000;
            if (wall[w].nextwall >= 0) wall[wall[w].nextwall].cstat |= 0x4000;
        }
        KillSprite(s);
        return;
    case 43:
    case 44:
    case 63:
        SpawnUser(s, 0, nullptr);
        sp->owner = -1;
        change_sprite_stat(s, STAT_TRAP);
        return;
    case 46:
        pskybits = sp->lotag;
        // An ordinary angle lies in 0..2047, so an ang of 512 leaves the scale alone, while 8192
        // is taken as the new scale.
        if (sp->ang > 2048) parallaxyscale = sp->ang;
        KillSprite(s);
        return;
    case 56: {
        UserRec *u = SpawnUser(s, ST1, nullptr);
        change_sprite_stat(s, STAT_NO_STATE);
        u->ActorActionFunc = DoLavaErupt;
        int16_t lo = lobyte(sp->owner), hi = hibyte(sp->owner);
        // Zero bytes get defaults, and the completed pair is written back: an owner of 0 becomes
        // 10 * 256 + 20 = 2580. The first wait is drawn from the low byte in units of 120 clock
        // counts, and even 255 * 120 = 30600 fits the 16-bit field.
        if (lo == 0) lo = 20;
        u->WaitTics = (int16_t)(RandomRange(lo) * 120);
        if (hi == 0) hi = 10;
        sp->owner = (int16_t)((hi << 8) | lo);
        sp->z += 7680;
        return;
    }
    case 57:
        SetSectorWallBits(sect, 0x80, false, true);
        // The sector is closed up and what is needed to restore it is kept on the marker: the
        // floor's slope in xvel and the ceiling's in yvel, each only if that plane was sloped. The
        // slopes are removed so that the two planes can meet flat.
        if (sec->floorstat & 0x2) {
            sp->xvel = sec->floorheinum;
            sec->floorheinum = 0;
            sec->floorstat &= ~0x2;
        }
        if (sec->ceilingstat & 0x2) {
            sp->yvel = sec->ceilingheinum;
            sec->ceilingheinum = 0;
            sec->ceilingstat &= ~0x2;
        }
        // The height has to be measured before the ceiling is brought down to the floor. It is
        // kept in units of 256: a ceiling at -16384 over a floor at 0 gives 64.
        sp->ang = (int16_t)(std::abs(sec->ceilingz - sec->floorz) >> 8);
        sec->ceilingz = sec->floorz;
        change_sprite_stat(s, STAT_EXPLODING_CEIL_FLOOR);
        return;
    case 58:
        SetSectorWallBits(sect, 0x80, false, true);
        change_sprite_stat(s, STAT_COPY_DEST);
        return;
    case 59: change_sprite_stat(s, STAT_COPY_SOURCE); return;
    case 66:
        sp->zvel = 100;
        sp->yvel = 100;
        change_sprite_stat(s, STAT_DEMO_CAMERA_MARK);
        return;
    case 69:
        if (!User[s]) SpawnUser(s, ST1, nullptr);
        // A size of 64 by 64 counts as not chosen and is stored as 0.
        if (sp->xrepeat == 64 && sp->yrepeat == 64) sp->xrepeat = sp->yrepeat = 0;
        change_sprite_stat(s, STAT_SPAWN_SPOT);
        return;
    case 71:
    case 72:
        GetSectUser(sect)->Flags |= tag == 71 ? SECTFU_SO_SLOPE_FLOOR_TO_POINT : SECTFU_SO_SLOPE_CEILING_TO_POINT;
        sec->extra |= 0x40;
        KillSprite(s);
        return;
    case 82: {
        SectUserRec *su = GetSectUser(sect);
        su->Damage = sp->lotag;
        if (sp->extra & 0x40) su->Flags |= SECTFU_DAMAGE;
        KillSprite(s);
        return;
    }
    case 84:
    case 85:
    case 86:
    case 87:
    case 88:
        sp->cstat |= (int16_t)0x8000;
        sec->extra |= 0x4;
        // Only this side of the first loop's portals is marked, and a low byte of 1 in owner turns
        // the marking off.
        if (tag == 84 && lobyte(sp->owner) != 1)
            for (int16_t w : FirstLoop(sect))
                if (wall[w].nextwall >= 0) wall[w].cstat |= (int16_t)0x8000;
        change_sprite_stat(s, tag == 87 ? STAT_WARP_COPY_SPRITE1 : tag == 88 ? STAT_WARP_COPY_SPRITE2 : STAT_WARP);
        return;
    case 90:
        sec->extra |= 0x10;
        // Both adjustments are global, so with several such markers the one processed last
        // decides.
        PlaxCeilGlobZadjust = sp->lotag;
        PlaxFloorGlobZadjust = sp->clipdist;
        KillSprite(s);
        return;
    case 92:
        SetupVator(s);
        change_sprite_stat(s, STAT_VATOR);
        return;
    case 94: change_sprite_stat(s, STAT_VATOR); return;
    case 97:
    case 98:
        sec->extra |= 0x10;
        change_sprite_stat(s, STAT_ST1);
        return;
    case 99: change_sprite_stat(s, STAT_NO_SLOPE); return;
    case 103: change_sprite_stat(s, STAT_WALL_MOVE); return;
    case 104: change_sprite_stat(s, STAT_WALL_MOVE_CANSEE); return;
    case 106:
        SetupSpike(s);
        change_sprite_stat(s, STAT_SPIKE);
        return;
    case 108: SetupLight(s, false); return;
    case 109: SetupLight(s, true); return;
    case 110:
    case 111:
    case 112:
    case 113:
    case 114:
    case 115: change_sprite_stat(s, STAT_FAF); return;
    case 120:
    case 121:
        // The search comes before the marker joins the list, so it cannot find itself. The tag is
        // compared as well as the match: a 120 and a 121 with the same lotag may stand together,
        // two 120s may not.
        for (int16_t i = headspritestat[STAT_FAF]; i >= 0; i = nextspritestat[i])
            if (sprite[i].hitag == tag && sprite[i].lotag == sp->lotag) TwoViewThru(&sprite[i], sp);
        change_sprite_stat(s, STAT_FAF);
        return;
    case 130: change_sprite_stat(s, STAT_WALL_DONT_MOVE_UPPER); return;
    case 131: change_sprite_stat(s, STAT_WALL_DONT_MOVE_LOWER); return;
    case 132: change_sprite_stat(s, STAT_BREAKABLE); return;
    case 133: {
        // The 16-bit product is split over two signed bytes, low half in xoffset: yvel 5 gives
        // 6000, or 0x1770, stored as 0x70 and 0x17. Putting it together again requires the low
        // byte to be taken as unsigned. Values of yvel from 0 to 54 fit the 16 bits.
        const uint16_t v = (uint16_t)(sp->yvel * 1200);
        sp->xoffset = (int8_t)(v & 0xFF);
        sp->yoffset = (int8_t)(v >> 8);
        change_sprite_stat(s, STAT_QUAKE_SPOT);
        return;
    }
    case 134:
        // The angle is split in the same way: 1536, or 0x0600, gives 0 in xoffset and 6 in
        // yoffset.
        sp->xoffset = (int8_t)(sp->ang & 0xFF);
        sp->yoffset = (int8_t)((uint16_t)sp->ang >> 8);
        change_sprite_stat(s, STAT_SOUND_SPOT);
        return;
    case 135: {
        SectUserRec *su = GetSectUser(sect);
        su->Flags |= SECTFU_SLIDE_SECTOR;
        su->CurrentSpeed = sp->lotag;
        KillSprite(s);
        return;
    }
    case 136:
        // A high byte of 0 or 1, or bit 0x40, switches the override on at once; clipdist 0 selects
        // the ceiling, other values the floor. The high byte is then kept in yvel times 128, so 1
        // becomes 128 and 255 becomes 32640, which still fits.
        if (hibyte(sp->zvel) < 2 || (sp->extra & 0x40)) {
            if (sp->clipdist == 0) sec->ceilingstat |= (int16_t)0x8000;
            else sec->floorstat |= (int16_t)0x8000;
        }
        sp->yvel = (int16_t)(hibyte(sp->zvel) << 7);
        change_sprite_stat(s, STAT_CEILING_FLOOR_OVERRIDE);
        return;
    case 140:
        sec->extra |= 0x4000;
        change_sprite_stat(s, STAT_TRIGGER);
        return;
    case 141: change_sprite_stat(s, STAT_DELETE_SPRITE); return;
    case 143:
        SetupTurner(s, true);
        change_sprite_stat(s, STAT_ROTATOR);
        return;
    case 144: change_sprite_stat(s, STAT_ROTATOR_PIVOT); return;
    case 145:
        SetupTurner(s, false);
        change_sprite_stat(s, STAT_SLIDOR);
        return;
    case 146: change_sprite_stat(s, STAT_CHANGOR); return;
    case 148: {
        int16_t hitsect;
        const int16_t hw = WallAhead(sp, &hitsect);
        if (hw >= 0) wall[hw].extra |= 0x80;
        KillSprite(s);
        return;
    }
    case 149:
        if (PresentInGame(sp)) change_sprite_stat(s, STAT_SPAWN_ITEMS);
        else KillSprite(s);
        return;
    case 150: change_sprite_stat(s, STAT_STOP_SOUND_SPOT); return;
    default: return;  // read where it stands by the code that looks for it
    }
}

// ---------------------------------------------------------------------------------------------------------------
// The pass over the map's sprites

static bool inrange(int16_t v, int16_t lo, int16_t hi) { return v >= lo && v <= hi; }

// An item placed in the map.
static void SetupMapItem(int16_t s, const StateRec *state)
{
    spriterec *sp = &sprite[s];
    if (!PresentInGame(sp)) {
        KillSprite(s);
        return;
    }
    UserRec *u = SpawnUser(s, sp->picnum, state);
    IconDefault(s);
    // These settings follow IconDefault so that they have the last word for their pictures.
    switch (sp->picnum) {
    case 1804:
    case 1782:
    case 1880:
    case 3031:
    case 2520: clearanimbits(sp->picnum); break;
    case 1794: u->Radius = 350; break;
    case 3030:
        // Palette 19 is the only one kept; others become 17.
        if (sp->pal != 19) sp->pal = 17;
        u->spal = sp->pal;
        break;
    default: break;
    }
    // This item also takes over its sector's tags: the hitag becomes 9000 and the lotag carries
    // the item's palette.
    if (sp->picnum == 2520) {
        u->spal = sp->pal;
        sector[sp->sectnum].hitag = 9000;
        sector[sp->sectnum].lotag = sp->pal;
    }
}

static void SetupMapKey(int16_t s)
{
    spriterec *sp = &sprite[s];
    if (gNet.GameType == MULTI_GAME_COMMBAT || gNet.GameType == MULTI_GAME_AI_BOTS) {
        KillSprite(s);
        return;
    }
    const int16_t k = KeyEntryOfPic(sp->picnum);
    // A picture without a key entry gets no game record and stays in STAT_DEFAULT, drawn as
    // placed.
    if (k < 0) {
        initprintf("WARNING: picture %d at %d,%d is no key; left as it is\n", sp->picnum, sp->x, sp->y);
        return;
    }
    // The record is made with id 0 and no state, and both are then filled in by hand. ID keeps the
    // picture from the map, while the animation comes from the key table and may show a different
    // picture.
    UserRec *u = SpawnUser(s, 0, nullptr);
    u->ID = sp->picnum;
    u->spal = sp->pal;
    u->State = u->StateStart = s_Key[k];
    u->Tics = 0;
    clearanimbits(u->State->Pic);
    clearanimbits(sp->picnum);
    clearanimbits((int16_t)(sp->picnum + 1));
    change_sprite_stat(s, STAT_ITEM);
    sp->cstat &= ~0x101;
    u->Radius = 500;
    sp->hitag = 9999;
    DoActorZrange(s);
}

static bool IsSwitchPic(int16_t p)
{
    // The numbers between the ranges, 555 to 557, 580 and 585 to 588, are not switches.
    return inrange(p, 551, 554) || inrange(p, 558, 579) || inrange(p, 581, 584) || p == 589;
}

// One map sprite of status 0.
static void SetupOneSprite(int16_t s)
{
    // The tests run from special to general, and the first that claims the sprite ends its set-up.
    // A sprite with a bad sector number is left untouched, since everything below indexes the
    // sector table.
    spriterec *sp = &sprite[s];
    if (sp->sectnum < 0 || sp->sectnum >= numsectors) return;
    int32_t cz, fz;
    getzsofslope(sp->sectnum, sp->x, sp->y, &cz, &fz);
    // Marks sprites in the lower half of the sector, heights growing downwards. With the ceiling
    // at -8192 and the floor at 0 the middle is -4096, so a sprite at -1000 gets the bit. Slopes
    // are taken at the sprite's own position.
    if (sp->z > ((cz + fz) >> 1)) sp->cstat |= 0x2000;
    // The two bits choose wall or floor alignment; both together are no alignment, so the sprite
    // falls back to facing the view.
    if ((sp->cstat & 0x30) == 0x30) sp->cstat &= ~0x30;
    // What blocks movement is made to stop hitscans too.
    if (sp->cstat & 0x1) sp->cstat |= 0x100;

    if (!(sp->extra & 0x40) || sp->picnum == ST1) {
        SetupSpriteForBreak(sp);
    } else {
        // The mask keeps the skill bits and 0x40 but drops 0x200, so PresentInGame accepts these
        // sprites in all game types from here on.
        sp->extra &= 0x11EF;
        if (sp->hitag == 132) {
            sp->clipdist = WidthClip(sp);
            sp->extra |= 0x2000;
            sp->cstat |= 0x4100;
        }
    }

    if (sp->lotag == 257) {
        if (!PresentInGame(sp)) {
            KillSprite(s);
            return;
        }
        // Picture 80 stays visible and others are hidden by 0x8000. The low bits of zvel override
        // that: 1 hides, 2 shows, and with both set the sprite is shown because 2 is applied last.
        sp->cstat = (int16_t)((sp->cstat & ~0x1) | (sp->picnum == 80 ? 0x4100 : 0xC100));
        if (sp->zvel & 0x1) sp->cstat |= (int16_t)0x8000;
        if (sp->zvel & 0x2) sp->cstat &= ~0x8000;
        change_sprite_stat(s, STAT_EXPLODE_ON_MATCH);
        return;
    }
    if (inrange(sp->picnum, 1900, 2000)) {
        // Track pictures map straight onto the track lists from STAT_TRACK up: 1900 goes to 200
        // and 2000 to 300. A wall-aligned one is left where it is, yet its set-up ends here too.
        if (!(sp->cstat & 0x10)) change_sprite_stat(s, (int16_t)(sp->picnum - 1700));
        return;
    }
    // A result of 0 can also mean that the skill test deleted the sprite; the second test prevents
    // further work on the freed slot.
    if (ActorSpawn(sp) || !live(s)) return;
    if (SetupMapDebris(s)) return;

    const int16_t pic = sp->picnum;
    if (const StateRec *state = ItemState(pic)) {
        SetupMapItem(s, state);
        return;
    }
    if (inrange(pic, 1765, 1779)) {
        SetupMapKey(s);
        return;
    }
    if (IsSwitchPic(pic)) {
        if (PresentInGame(sp)) sp->cstat |= 0x101;
        else KillSprite(s);
        return;
    }
    switch (pic) {
    case 443:
    case 453:
    case 463:
    case 468:
    case 475:
    case 666:
        SpawnUser(s, pic, nullptr);
        sp->clipdist = WidthClip(sp);
        sp->cstat |= 0x4100;
        sp->extra |= 0x2000;
        return;
    case 360:
    case 361:
    case 362:
    case 5011:
        SpawnUser(s, pic, nullptr);
        change_sprite_stat(s, STAT_DEFAULT);
        sp->extra |= 0x1000;
        sp->cstat = (int16_t)((sp->cstat & ~0x1) | 0x100);
        return;
    case 1846:
    case 1850:
    case 1852:
    case 2470:
        if (!PresentInGame(sp)) KillSprite(s);
        return;
    case 3143:
    case 3157: {
        // The record's id is 3212 for both pictures, not the sprite's own number.
        UserRec *u = SpawnUser(s, 3212, nullptr);
        change_sprite_stat(s, STAT_STATIC_FIRE);
        u->Radius = 200;
        sp->cstat &= ~0x101;
        sp->hitag = 9999;
        sp->shade = -40;
        return;
    }
    case ST1: SetupMarker(s); return;
    default: break;
    }
    if (inrange(pic, 2309, 2316)) {
        // List 506 is skipped because the ladder partners made for tag 30 use it: picture 2313
        // goes to 505 and 2314 to 507.
        static const int16_t stat[8] = {501, 502, 503, 504, 505, 507, 508, 509};
        change_sprite_stat(s, stat[pic - 2309]);
    }
}

void SpriteSetup(void)
{
    clearanimbits(1094);
    FreeAllSectUsers();
    // Markers only add bits to extra, so it has to be zero before the pass; the sectors' game
    // records are released for the same reason.
    for (int32_t i = 0; i < numsectors; i++) sector[i].extra = 0;
    JS_SpriteSetup();
    for (int16_t i = headspritestat[STAT_DEFAULT], next; i >= 0; i = next) {
        // Set-up may delete the sprite or move it to another list, and either would break the
        // chain, so the successor is read first.
        next = nextspritestat[i];
        SetupOneSprite(i);
    }
}

void SpriteSetupPost(void)
{
    // The floor-pan list is complete only after SpriteSetup has gone through the whole map, and
    // only then is it known which sprites became actors or items. That is why this is a second
    // pass.
    for (int16_t m = headspritestat[STAT_FLOOR_PAN]; m >= 0; m = nextspritestat[m]) {
        const int16_t sect = sprite[m].sectnum;
        if (sect < 0 || sect >= numsectors) continue;
        for (int16_t i = headspritesect[sect]; i >= 0; i = nextspritesect[i]) {
            spriterec *sp = &sprite[i];
            // Markers, wall- or floor-aligned sprites and sprites with a game record are passed
            // over. The record test also covers a sector with two floor-pan markers: sprites taken
            // for the first already have a record when the second is handled.
            if (sp->picnum == ST1 || (sp->cstat & 0x30) || User[i]) continue;
            // Only sprites resting near the floor drift: over a floor at 0, one at -900 is taken
            // and one at -2000 is not.
            if (std::abs(getflorzofslope(sect, sp->x, sp->y) - sp->z) > 1024) continue;
            UserRec *u = SpawnUser(i, 0, nullptr);
            // Changing the status leaves the sector list as it is, so this loop can read its
            // successor afterwards.
            change_sprite_stat(i, STAT_NO_STATE);
            u->CeilingDist = 1024;
            u->FloorDist = -512;
            u->ActorActionFunc = DoActorDebris;
            sp->cstat |= 0x4100;
            sp->extra |= 0x2000;
        }
    }
}
