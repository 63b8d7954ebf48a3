// Lockouts, key locks, ambient and echo spots, noisy tiles and the per-frame view-sprite tweaks.
#include "jsector.h"

#include "baselayer.h"
#include "build.h"
#include "engine.h"
#include "mdsprite.h"
#include "sectorgeom.h"
#include "tessarel.h"

#include "settings.h"
#include "gamebase.h"
#include "launchers.h"
#include "mirrors.h"
#include "player.h"
#include "rooms.h"
#include "tilelists.h"
#include "sounds.h"
#include "sprite.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>

namespace {

constexpr int16_t MARKER_PIC = 2307;
// These are hitags. They count on sprites with the marker picture, and TV_CAMERA is also looked
// for on sprites with other pictures, which go to a different status list.
constexpr int16_t TV_CAMERA = 1000, CAMERA_MARKER2 = 1001, AMBIENT = 1002, ECHOSPOT = 1005, DRIP_GENERATOR = 1006;
constexpr int16_t VOXEL_ALWAYS = 764;  // the one tile drawn as its voxel with voxels off

struct noisyrow {
    int16_t tile;
    int16_t sound;
    uint32_t flags;
};
// follow, no doppler, no panning (13); the machine hum also ambient and started at once (85)
const noisyrow noisytiles[] = {
    {380, 185, 13},  {396, 185, 13},  {430, 185, 13},  {443, 185, 13}, {512, 185, 13}, {521, 185, 13}, {541, 185, 13},
    {2720, 185, 13}, {3143, 185, 13}, {3157, 185, 13}, {795, 178, 13}, {880, 178, 13}, {460, 79, 85},
};

// Walls nothing sticks to.
const int16_t nostickpics[] = {175, 179, 300, 320, 330, 352, 780, 890, 2608, 2616};

struct keypalrow {
    int16_t key;
    int16_t pal;
};
// Keys share palettes: 4 and 5 both give 20, 1 and 8 both give 25. UnlockKeyLock compares palettes
// and not key numbers, so using key 4 also changes the locks of key 5.
const keypalrow keypalettes[] = {{1, 25}, {2, 23}, {3, 22}, {4, 20}, {5, 20}, {6, 17}, {7, 24}, {8, 25}};

// The sprite the player used and the other matching locks can end on different tiles. A row may
// repeat its own tile in the last field, as 1846 does, so those locks keep their look and still
// match on a later call.
struct lockrow {
    int16_t tile;
    int16_t sound;
    int16_t used, other;  // the tile after: the lock used, the key's other locks
};
const lockrow locktiles[] = {{1846, 209, 1847, 1846}, {1850, 325, 1851, 1851}, {1852, 324, 1853, 1854}};

struct sizerow {
    int16_t tile;
    uint8_t xrepeat, yrepeat;
};
const sizerow fixedsizes[] = {
    {1765, 39, 45}, {1769, 39, 45}, {1773, 39, 45}, {1777, 39, 45}, {1767, 36, 33}, {1771, 36, 33},
    {1775, 36, 33}, {1779, 36, 33}, {1794, 57, 58}, {1797, 43, 40}, {1807, 43, 40}, {1805, 32, 34},
    {1808, 64, 47}, {1810, 30, 38}, {1811, 50, 54}, {1817, 54, 52}, {1819, 46, 47}, {1829, 37, 30},
    {1846, 47, 40}, {1847, 47, 40}, {3030, 82, 84}, {3031, 59, 71},
};

struct tilesoundrow {
    int16_t tile;
    int16_t sound;
};
const tilesoundrow tilesounds[] = {{300, 176}, {163, 198},  {167, 198},  {175, 216},  {179, 191},
                                   {334, 222}, {2672, 226}, {3382, 226}, {2690, 234}, {2782, 225}};

constexpr int16_t DRIP_WAIT_PER_TAG = 120;
constexpr uint32_t LOCK_SOUND_FLAGS = 12, WALL_SOUND_FLAGS = 12;

// A negative result means the picture has no alternate. The range test comes first because the
// picture is used as an array index, and a negative overpicnum has to be harmless here.
int16_t alternate(int16_t pic) { return pic >= 0 && pic < MAXTILES ? aVoxelArray[pic].Parental : -1; }

// A copy of the setting, refreshed only by JS_ToggleLockouts; changing gs.ParentalLock alone does
// not alter what JS_LockoutsView does.
uint8_t lockoutwanted = 0;  // the parental lock as last taken
bool lockoutshown = false;  // the alternates are in place for a frame being drawn

}  // namespace

// =============================================================================================================
// The level-load pass over the markers

void JS_SpriteSetup(void)
{
    // The successor is read before the body runs, because change_sprite_stat moves the sprite to
    // another list and its link would then lead the walk through that list.
    for (int16_t i = headspritestat[STAT_DEFAULT], next; i >= 0; i = next) {
        next = nextspritestat[i];
        spriterec &sp = sprite[i];
        if (sp.picnum != MARKER_PIC) {
            if (sp.hitag == TV_CAMERA) {
                change_sprite_stat(i, STAT_SPAWN_SPOT);
                continue;
            }
            for (const noisyrow &n : noisytiles)
                if (sp.picnum == n.tile) {
                    // The sound gets pointers to the sprite's own coordinates, and the sprite is
                    // made its owner only when PlaySound returned a handle that is not negative.
                    if (PlaySound(n.sound, &sp.x, &sp.y, &sp.z, n.flags) >= 0) Set3DSoundOwner(i);
                    break;
                }
            continue;
        }
        switch (sp.hitag) {
        case TV_CAMERA:
        case CAMERA_MARKER2: change_sprite_stat(i, STAT_ST1); break;
        case AMBIENT: change_sprite_stat(i, STAT_AMBIENT); break;
        case ECHOSPOT: change_sprite_stat(i, STAT_ECHO); break;
        case DRIP_GENERATOR: {
            UserRec *u = SpawnUser(i, 0, nullptr);
            // Without a user record the generator stays an ordinary sprite in the default list, as
            // the fields below have nowhere to go.
            if (!u) break;
            u->RotNum = 0;
            // The lotag scales the wait: a lotag of 3 gives 3 * 120 = 360.
            u->WaitTics = (int16_t)(sp.lotag * DRIP_WAIT_PER_TAG);
            u->ActorActionFunc = GenerateDrips;
            change_sprite_stat(i, STAT_NO_STATE);
            sp.cstat |= (int16_t)0x8000;
            break;
        }
        default: break;
        }
    }
    for (int32_t w = 0; w < numwalls; w++)
        for (int16_t p : nostickpics)
            if (wall[w].picnum == p) {
                // The bit is added with an OR so that the other bits the map stored in extra
                // survive.
                wall[w].extra |= 0x80;
                break;
            }
}

// Walks the whole sprite array instead of a status list, so it finds the markers whether or not
// JS_SpriteSetup has already moved them to STAT_AMBIENT. It stops at the first bad one.
bool AmbientLevelCheck(const char *mapname, char *msg, size_t msgsize)
{
    for (int16_t i = 0; i < MAXSPRITES; i++) {
        const spriterec &sp = sprite[i];
        // A statnum of MAXSTATUS marks a free slot, whose other fields may be left over from a
        // deleted sprite.
        if (sp.statnum >= MAXSTATUS || sp.picnum != MARKER_PIC || sp.hitag != AMBIENT) continue;
        if (sp.lotag >= 0 && sp.lotag < MAX_AMBIENT_SOUNDS) continue;
        // With a size of zero msg is not touched, yet the result is still false.
        if (msgsize)
            std::snprintf(msg, msgsize,
                          "Map %s: sprite %d (x %d, y %d): AMBIENT lotag %d names no ambient sound (0..%d)",
                          mapname ? mapname : "", i, sp.x, sp.y, sp.lotag, MAX_AMBIENT_SOUNDS - 1);
        return false;
    }
    return true;
}

// =============================================================================================================
// The lockout lists

ORG_TILE orgwalllist = {&orgwalllist, &orgwalllist, 0, 0};
ORG_TILE orgwalloverlist = {&orgwalloverlist, &orgwalloverlist, 0, 0};
ORG_TILE orgsectorceilinglist = {&orgsectorceilinglist, &orgsectorceilinglist, 0, 0};
ORG_TILE orgsectorfloorlist = {&orgsectorfloorlist, &orgsectorfloorlist, 0, 0};

// Each list is a ring whose static head points at itself when empty, so no link is ever null.
// Linking the node just before the head appends it at the tail. The head carries no surface; its
// index is never read.
void InsertOrgTile(ORG_TILE *node, ORG_TILE *list)
{
    node->Next = list;
    node->Prev = list->Prev;
    list->Prev->Next = node;
    list->Prev = node;
}

// The node is already in the list when it is returned, with index 0 from calloc, so the caller has
// to fill in index and orgpicnum before anything searches the list.
ORG_TILE *InitOrgTile(ORG_TILE *list)
{
    ORG_TILE *node = static_cast<ORG_TILE *>(std::calloc(1, sizeof(ORG_TILE)));
    if (!node) return nullptr;
    InsertOrgTile(node, list);
    return node;
}

ORG_TILE *FindOrgTile(int16_t index, ORG_TILE *list)
{
    for (ORG_TILE *n = list->Next; n != list; n = n->Next)
        if (n->index == index) return n;
    return nullptr;
}

// Only for nodes from InitOrgTile: the heads are static storage and must not reach free. The
// node's links are gone afterwards, so a walk has to fetch its next node first.
void KillOrgTile(ORG_TILE *node)
{
    node->Prev->Next = node->Next;
    node->Next->Prev = node->Prev;
    std::free(node);
}

// Does not return. The kind runs from 1 to 4 in the order JS_InitLockouts records the surfaces,
// and decides whether number is a wall or a sector.
void JS_PlockError(int16_t number, int16_t kind)
{
    TerminateGame();
    std::printf("ERROR: JS_InitLockouts(), out of range tile number\n");
    switch (kind) {
    case 1:
        std::printf("wall %d, x %ld, y %ld, pic %d\n", number, (long)wall[number].x, (long)wall[number].y,
                    wall[number].picnum);
        break;
    case 2:
        std::printf("wall %d, x %ld, y %ld, OVERpic %d\n", number, (long)wall[number].x, (long)wall[number].y,
                    wall[number].overpicnum);
        break;
    case 3: std::printf("sector %d, ceiling %d\n", number, sector[number].ceilingpicnum); break;
    default: std::printf("sector %d, floor %d\n", number, sector[number].floorpicnum); break;
    }
    std::fflush(stdout);
    // a map the game cannot show is a failure for whatever started it
    std::exit(1);
}

// Adds a node only for a picture that has an alternate. An existing node for the same index is
// reused, which keeps one node per surface. When memory runs out the surface is skipped and simply
// keeps its normal picture.
static void recordsurface(ORG_TILE *list, int16_t index, int16_t pic, int16_t kind)
{
    const int16_t alt = alternate(pic);
    if (alt > MAX_LOCKOUT_PIC) JS_PlockError(index, kind);
    if (alt < 0) return;
    ORG_TILE *node = FindOrgTile(index, list);
    if (!node) node = InitOrgTile(list);
    if (!node) return;
    node->index = index;
    node->orgpicnum = pic;
}

void JS_UnInitLockouts(void)
{
    // The real pictures go back first, since they are stored in the nodes about to be freed.
    JS_LockoutsView(0);
    for (ORG_TILE *list : {&orgwalllist, &orgwalloverlist, &orgsectorceilinglist, &orgsectorfloorlist})
        while (list->Next != list) KillOrgTile(list->Next);
}

void JS_InitLockouts(void)
{
    // Emptying the lists also takes any shown alternates off the map; otherwise the loops below
    // would record those alternates as the real pictures.
    JS_UnInitLockouts();
    for (int16_t w = 0; w < numwalls; w++) {
        recordsurface(&orgwalllist, w, wall[w].picnum, 1);
        recordsurface(&orgwalloverlist, w, wall[w].overpicnum, 2);
    }
    for (int16_t s = 0; s < numsectors; s++) {
        recordsurface(&orgsectorceilinglist, s, sector[s].ceilingpicnum, 3);
        recordsurface(&orgsectorfloorlist, s, sector[s].floorpicnum, 4);
    }
}

void JS_ToggleLockouts(void) { lockoutwanted = gs.ParentalLock ? 1 : 0; }

// The picture field a list's nodes stand for.
static int16_t *surfacepic(const ORG_TILE *list, int16_t index)
{
    // The list's address selects the field. An index beyond the current map gives null, which
    // JS_LockoutsView skips.
    if (list == &orgwalllist) return index < numwalls ? &wall[index].picnum : nullptr;
    if (list == &orgwalloverlist) return index < numwalls ? &wall[index].overpicnum : nullptr;
    if (list == &orgsectorceilinglist) return index < numsectors ? &sector[index].ceilingpicnum : nullptr;
    return index < numsectors ? &sector[index].floorpicnum : nullptr;
}

// Calls come in pairs around the drawing of a frame: on swaps the alternates in, off puts the
// saved pictures back. A picture changed between the two is overwritten by the off call.
void JS_LockoutsView(int32_t on)
{
    // A second on call must do nothing, or it would save the alternates as the real pictures. The
    // off test ignores lockoutwanted, so a lock switched off in the middle of a frame is still
    // undone.
    if (on ? (lockoutshown || !lockoutwanted) : !lockoutshown) return;
    for (ORG_TILE *list : {&orgwalllist, &orgwalloverlist, &orgsectorceilinglist, &orgsectorfloorlist})
        for (ORG_TILE *n = list->Next; n != list; n = n->Next) {
            int16_t *pic = surfacepic(list, n->index);
            if (!pic) continue;
            if (on) {
                // what the game shows now (a switch may have changed it since the level began) comes back after
                n->orgpicnum = *pic;
                // Looked up from the current picture, not the one recorded at level load. If the
                // new picture has no usable alternate it stays, and the off call writes the same
                // value back.
                const int16_t alt = alternate(*pic);
                if (alt >= 0 && alt <= MAX_LOCKOUT_PIC) *pic = alt;
            } else {
                *pic = n->orgpicnum;
            }
        }
    lockoutshown = on != 0;
}

// =============================================================================================================
// Key locks

int16_t KeyLockPalette(int16_t key)
{
    for (const keypalrow &k : keypalettes)
        if (k.key == key) return k.pal;
    return 0;
}

// Changes every lock sprite in the default list that has the key's palette, each playing its sound
// at its own place. lockspritenum only picks the tile: with key 4, the used lock of tile 1852
// becomes 1853 and the others 1854.
void UnlockKeyLock(int16_t key, int16_t lockspritenum)
{
    const int16_t pal = KeyLockPalette(key);
    for (int16_t i = headspritestat[STAT_DEFAULT], next; i >= 0; i = next) {
        next = nextspritestat[i];
        spriterec &sp = sprite[i];
        if (sp.pal != pal) continue;
        for (const lockrow &l : locktiles)
            if (sp.picnum == l.tile) {
                PlaySound(l.sound, &sp.x, &sp.y, &sp.z, LOCK_SOUND_FLAGS);
                sp.picnum = i == lockspritenum ? l.used : l.other;
                break;
            }
    }
}

// =============================================================================================================
// Echo spots

int32_t EchoLevel(int32_t lotag) { return lotag < 100 ? 100 : lotag > 200 ? 200 : lotag; }

void JS_ProcessEchoSpot(void)
{
    if (screenpeek < 0 || screenpeek >= MAX_SW_PLAYERS) return;
    const PlayerRec *pp = &Player[screenpeek];
    bool near = false;
    for (int16_t i = headspritestat[STAT_ECHO]; i >= 0; i = nextspritestat[i]) {
        const spriterec &sp = sprite[i];
        // The spot's angle field serves as its radius, and the distance is the sum of both axes,
        // not a straight line: offsets of 300 and 400 make 700, so an angle of 699 is out of
        // reach.
        if (std::abs(pp->PosX - sp.x) + std::abs(pp->PosY - sp.y) > sp.ang) continue;
        // The lotag is held between 100 and 200, so 0 gives 100 and 250 gives 200. There is no
        // break: where spots overlap, the last one in the list sets the level.
        COVER_SetReverb(EchoLevel(sp.lotag));
        near = true;
    }
    // Reverb is switched off only when no spot is in reach and the player neither dives nor has a
    // Reverb value of his own above zero.
    if (!near && !(pp->Flags & P_DIVING) && pp->Reverb <= 0) COVER_SetReverb(0);
}

// =============================================================================================================
// View sprites

uint8_t bAutoSize = 1;

// Works on the view sprite handed in, and leaves the repeats alone for a tile without a row.
void DoAutoSize(spriterec *tspr)
{
    if (!bAutoSize) return;
    for (const sizerow &r : fixedsizes)
        if (tspr->picnum == r.tile) {
            tspr->xrepeat = r.xrepeat;
            tspr->yrepeat = r.yrepeat;
            return;
        }
}

void JAnalyzeSprites(spriterec *tspr)
{
    // Has to come before the voxel swap below, because the size table is searched by tile number
    // and picnum holds a voxel number afterwards.
    DoAutoSize(tspr);
    const int16_t pic = tspr->picnum;
    if (pic < 0 || pic >= MAXTILES) return;
    // In this renderer a tile with a loaded model keeps its tile number, so the model is drawn
    // instead of the voxel.
    if (rendmode == 3 && usemodels && md_tilehasmodel(pic) >= 0) return;
    if (!gs.Voxels && pic != VOXEL_ALWAYS) return;
    const int16_t vox = aVoxelArray[pic].Voxel;
    if (vox < 0) return;
    tspr->picnum = vox;
    // Both alignment bits together tell the engine that picnum is a voxel index and not a tile.
    tspr->cstat |= 0x30;
}

// =============================================================================================================
// Wall sounds

int16_t CheckTileSound(int16_t picnum)
{
    for (const tilesoundrow &r : tilesounds)
        if (r.tile == picnum) return r.sound;
    return -1;
}

// Returns the new sprite, or -1 when the wall or its sector is not valid or no sprite could be
// made. The sprite is returned even if the sound did not start, so the result does not tell
// whether anything is heard.
int16_t SpawnWallSound(int16_t sndnum, int16_t wallnum)
{
    if (wallnum < 0 || wallnum >= numwalls) return -1;
    const wallrec &w = wall[wallnum], &w2 = wall[w.point2];
    // A wall between two sectors puts the sprite in the sector behind it; a solid wall uses its
    // own sector.
    int16_t sect = w.nextsector >= 0 ? w.nextsector : sectorofwall(wallnum);
    if (!validsector(sect)) return -1;
    const int16_t i = COVERinsertsprite(sect, STAT_DEFAULT);
    if (i < 0) return -1;
    spriterec &sp = sprite[i];
    // The sprite sits at the middle of the wall, halfway between the sector's floor and ceiling
    // heights: ends at x 100 and 300 give 200.
    sp.x = (w.x + w2.x) >> 1;
    sp.y = (w.y + w2.y) >> 1;
    sp.z = (sector[sect].ceilingz + sector[sect].floorz) >> 1;
    // Invisible, since the sprite only serves as a position and owner for the sound.
    sp.cstat = (int16_t)0x8000;
    if (PlaySound(sndnum, &sp.x, &sp.y, &sp.z, WALL_SOUND_FLAGS) >= 0) Set3DSoundOwner(i);
    return i;
}
