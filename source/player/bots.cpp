// Bot players and the overhead map's scroll mode: the input records of computer players, and the map's free follow point.
#include "bots.h"

#include "build.h"
#include "clip.h"
#include "control.h"
#include "engine.h"
#include "enginemath.h"
#include "hitscan.h"
#include "mmulti.h"
#include "sectorgeom.h"

#include "console.h"
#include "input.h"
#include "draw.h"
#include "gamebase.h"
#include "menus.h"
#include "netrules.h"
#include "player.h"
#include "rooms.h"
#include "sector.h"
#include "sprite.h"
#include "damage.h"
#include "explosion.h"
#include "missilehit.h"
#include "missilemove.h"
#include "playerlaunch.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

int32_t BotMode;
int32_t BotPlayers;

int32_t goalplayer[MAX_SW_PLAYERS];
int32_t goalsect[MAX_SW_PLAYERS];
int32_t goalwall[MAX_SW_PLAYERS];
int32_t goalx[MAX_SW_PLAYERS], goaly[MAX_SW_PLAYERS], goalz[MAX_SW_PLAYERS];
int32_t goalsprite[MAX_SW_PLAYERS];
int32_t clipmovecount[MAX_SW_PLAYERS];

int16_t searchsect[BOT_SEARCH_SIZE], searchparent[BOT_SEARCH_SIZE];
uint8_t dashow2dsector[BOT_SEARCH_SIZE / 8];

#define MISSILE_ROCKET_PIC 2018  // the rocket-class shot a bot jumps away from
#define BOT_CLIPMASK       0x10001
#define BOT_HITSCAN_MASK   0x1000040

// ---------------------------------------------------------------------------------------------------------------
// Tables

const int32_t fdmatrix[13][13] = {
    {128, 128, 128, 128, 128, 128, 128, 128, 128, 128, 128, 128, 128},
    {1024, 512, 128, 128, 2560, 128, 2560, 128, 2560, 2560, 2560, 128, 128},
    {2560, 1024, 512, 512, 2560, 128, 2560, 2560, 1024, 2560, 2560, 2560, 2560},
    {512, 512, 512, 512, 2560, 128, 2560, 512, 512, 512, 512, 512, 512},
    {2560, 2560, 2560, 2560, 2560, 2560, 2560, 2560, 2560, 2560, 2560, 2560, 2560},
    {512, 512, 512, 512, 2048, 512, 2560, 2560, 512, 2560, 2560, 2560, 2560},
    {128, 128, 128, 128, 512, 128, 128, 128, 128, 128, 128, 128, 128},
    {1536, 1536, 1536, 1536, 2560, 1536, 1536, 1536, 1536, 1536, 1536, 1536, 1536},
    {2560, 1024, 512, 1024, 1024, 1024, 2560, 512, 1024, 2560, 2560, 512, 512},
    {128, 128, 128, 128, 128, 128, 128, 128, 128, 128, 128, 128, 128},
    {512, 512, 512, 512, 512, 512, 512, 512, 512, 512, 512, 512, 512},
    {1024, 512, 128, 128, 2560, 512, 2560, 1024, 128, 2560, 1024, 1024, 1024},
    {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
};

// The pickups a wandering bot heads for, with how much it wants each.
struct BotPickup {
    int16_t pic;
    int16_t score;
};
static const BotPickup BotPickups[] = {
    {1793, 20},   // throwing stars
    {1794, 60},   // shotgun
    {1796, 25},   // large rocket
    {1797, 60},   // uzi
    {1799, 20},   // uzi ammunition
    {1800, 30},   // missile battery
    {1803, 50},   // portable medkit
    {1805, 15},   // flash bomb
    {1807, 60},   // uzi on the floor
    {1808, 15},   // gas bomb
    {1809, 200},  // nuclear warhead
    {1811, 150},  // rail gun
    {1812, 40},   // rail ammunition
    {1814, 120},  // guardian head
    {1817, 90},   // grenade launcher
    {1818, 100},  // missile launcher
    {1820, 40},   // heart ammunition
    {1823, 20},   // shot shells
    {1824, 180},  // ripper heart
    {1829, 5},    // caltrops
    {1831, 30},   // grenade shells
    {1842, 60},   // sticky bombs
    {1843, 25},   // rocket
    {1900, 10},  {2307, 5}, {2308, 5}, {2309, 5},  {2310, 5},
    {2311, 5},   {2312, 5}, {2313, 5}, {3035, 40},  // guardian head ammunition
};

static bool pickuppic(int32_t pic)
{
    for (const BotPickup &b : BotPickups)
        if (b.pic == pic) return true;
    return false;
}

int32_t getspritescore(int32_t snum, int32_t dapicnum)
{
    (void)snum;
    for (const BotPickup &b : BotPickups)
        if (b.pic == dapicnum) return b.score;
    return 0;
}

int32_t BotKeepDistance(int32_t botweapon, int32_t targetweapon)
{
    // The table has no row or column for the sword: it keeps the distance of the fists.
    auto column = [](int32_t w) { return (w < 0 || w >= 13) ? 0 : w; };
    return std::max(fdmatrix[column(botweapon)][column(targetweapon)], 128);
}

// ---------------------------------------------------------------------------------------------------------------
// The bots' own generator: seeded at each level start, never the game's (whose order every machine shares) nor the
// run-time library's (which the wall clock and the screen code also draw from), so a bot game plays the same again.

#define BOT_SEED 0x4B535642u
static uint32_t BotSeed = BOT_SEED;

static int32_t botrand(void)
{
    uint32_t s = BotSeed;
    s ^= s << 13;
    s ^= s >> 17;
    s ^= s << 5;
    BotSeed = s;
    return (int32_t)(s & 0x7FFFFFFFu);
}

int32_t BotRandomRange(int32_t range)
{
    if (range <= 0) return 0;
    int32_t r = botrand();
    if (r == 0x7FFFFFFF) r = 0x7FFFFFFE;
    const int32_t v = r / (0x7FFFFFFF / range);
    return v >= range ? range - 1 : v;
}

// ---------------------------------------------------------------------------------------------------------------
// Small helpers

static inline int32_t sinof(int32_t a) { return sintable[a & 2047]; }
static inline int32_t cosof(int32_t a) { return sintable[(a + 512) & 2047]; }

static bool sectorvalid(int32_t s) { return s >= 0 && s < numsectors; }

static bool connected(int32_t p)
{
    int32_t guard = 0;
    for (int32_t i = connecthead; i >= 0 && i < MAX_SW_PLAYERS && guard < MAX_SW_PLAYERS; i = connectpoint2[i], guard++)
        if (i == p) return true;
    return false;
}

// A player in the game with a body in the world.
static bool bodyof(int32_t p, const spriterec **sp)
{
    if (p < 0 || p >= MAX_SW_PLAYERS || !connected(p)) return false;
    const int16_t s = Player[p].PlayerSprite;
    if (s < 0 || s >= MAXSPRITES || sprite[s].statnum >= MAXSTATUS || !sectorvalid(sprite[s].sectnum)) return false;
    *sp = &sprite[s];
    return true;
}

// The length of (dx, dy) from the engine's square root; a squared length past 32 bits is scaled down first.
static int32_t botdist(int64_t dx, int64_t dy)
{
    uint64_t sq = (uint64_t)(dx * dx) + (uint64_t)(dy * dy);
    int32_t shift = 0;
    while (sq > 0xFFFFFFFFull) {
        sq >>= 2;
        shift++;
    }
    return ksqrt((uint32_t)sq) << shift;
}

// Each player's eye sees the other's, both lifted by lift.
static bool seesplayer(int32_t a, int32_t b, int32_t lift)
{
    const spriterec *sa, *sb;
    if (!bodyof(a, &sa) || !bodyof(b, &sb)) return false;
    const PlayerRec *pa = &Player[a], *pb = &Player[b];
    return FAFcansee(pa->PosX, pa->PosY, pa->PosZ - lift, sa->sectnum, pb->PosX, pb->PosY, pb->PosZ - lift,
                     sb->sectnum) != 0;
}

static bool alive(int32_t p) { return !(Player[p].Flags & P_DEAD); }

// A slow wave different for every bot: the sideways drift of its strafing and of its way around obstacles.
static int32_t botwave(int32_t snum)
{
    const uint32_t c = (uint32_t)snum * 13468u + (uint32_t)PlayClock;
    return sintable[(c * 64u) & 2047] + sintable[((c + 4245u) * 32u) & 2047] + sintable[((c + 6745u) * 16u) & 2047] +
           sintable[(c * 8u + 125480u) & 2047];
}

static int32_t wallangle(int32_t w)
{
    const wallrec &a = wall[w], &b = wall[a.point2];
    return getangle(b.x - a.x, b.y - a.y);
}

// The turn toward a heading, an eighth of the difference, at most 80 either way.
static int32_t turntoward(int32_t heading, int32_t ang)
{
    const int32_t diff = (((heading - ang) + 1024) & 2047) - 1024;
    return std::clamp(diff >> 3, -80, 80);
}

static inline int16_t vel16(int64_t v) { return (int16_t)std::clamp<int64_t>(v, -32768, 32767); }

// ---------------------------------------------------------------------------------------------------------------
// Weapon and inventory

void BOT_ChooseWeapon(PlayerRec *pp, const UserRec *u, InputPacketRec *syn)
{
    if (!u) return;
    const int32_t inhand = u->WeaponNum;
    int32_t choice = -1;
    if (inhand == WPN_MICRO && pp->WpnRocketNuke && pp->WpnRocketType != 2) {
        choice = WPN_MICRO;  // the launcher's own key again turns it to the nuke
    } else {
        for (int32_t w = 9; w > inhand && w > 0; w--)
            if (((pp->WpnFlags >> w) & 1) && pp->WpnAmmo[w] > DamageData[w].min_ammo) {
                choice = w;
                break;
            }
    }
    // The key of weapon w is w + 1; the launcher's key with the launcher in hand changes its mode.
    if (choice >= 1 && choice <= 9) syn->bits = (syn->bits & ~SK_WEAPON_MASK) | (uint32_t)(choice + 1);
}

void BOT_UseInventory(PlayerRec *pp, int32_t item, InputPacketRec *syn)
{
    if (pp->InventoryNum == item) syn->bits |= SK_INV_USE;
    else syn->bits |= SK_INV_USE | SK_INV_LEFT;  // the step left comes first, then the use of what it lands on
}

// ---------------------------------------------------------------------------------------------------------------
// The path over sectors

static inline bool visited(int32_t s) { return (dashow2dsector[s >> 3] >> (s & 7)) & 1; }
static inline void markvisited(int32_t s) { dashow2dsector[s >> 3] |= (uint8_t)(1u << (s & 7)); }

// The wall of the start sector into the next sector that the bot walks through, and the point just past it.
static void pickgoalwall(int32_t snum, int16_t start, int16_t next)
{
    const PlayerRec *pp = &Player[snum];
    const int64_t x = pp->PosX, y = pp->PosY;
    const sectorrec &ns = sector[next];
    int64_t sx = 0, sy = 0;
    for (int32_t w = ns.wallptr; w < ns.wallptr + ns.wallnum; w++) {
        sx += wall[w].x;
        sy += wall[w].y;
    }
    const int64_t cx = ns.wallnum > 0 ? sx / ns.wallnum : x, cy = ns.wallnum > 0 ? sy / ns.wallnum : y;

    int32_t across = -1, longest = -1;
    int64_t longestlen = -1;
    const sectorrec &ss = sector[start];
    for (int32_t w = ss.wallptr; w < ss.wallptr + ss.wallnum; w++) {
        if (wall[w].nextsector != next) continue;
        const int64_t x1 = wall[w].x, y1 = wall[w].y, x2 = wall[wall[w].point2].x, y2 = wall[wall[w].point2].y;
        // The line from the eye to the centre passes between the wall's ends.
        if ((y1 - y) * (cx - x) <= (x1 - x) * (cy - y) && (cx - x) * (y2 - y) >= (cy - y) * (x2 - x)) {
            across = w;
            break;
        }
        const int64_t len = (x2 - x1) * (x2 - x1) + (y2 - y1) * (y2 - y1);
        if (len > longestlen) {
            longestlen = len;
            longest = w;
        }
    }
    const int32_t w = across >= 0 ? across : longest;
    if (w < 0) return;
    const wallrec &a = wall[w], &b = wall[a.point2];
    const int32_t wa = wallangle(w);
    goalsect[snum] = next;
    goalwall[snum] = w;
    goalx[snum] = (int32_t)((((int64_t)a.x + b.x) >> 1) + (sinof(wa + 1536 + 512) >> 8));
    goaly[snum] = (int32_t)((((int64_t)a.y + b.y) >> 1) + (sinof(wa + 1536) >> 8));
    goalz[snum] = ns.floorz - 8192;
}

bool BotFindPath(int32_t snum, int16_t start, int16_t target)
{
    if (snum < 0 || snum >= MAX_SW_PLAYERS) return false;
    goalsect[snum] = goalwall[snum] = -1;
    if (!sectorvalid(start)) return false;

    std::memset(dashow2dsector, 0, sizeof(dashow2dsector));
    int32_t head = 0, tail = 0;
    searchsect[tail] = start;
    searchparent[tail] = -1;
    tail++;
    markvisited(start);

    for (; head < tail; head++) {
        const int32_t s = searchsect[head];
        const sectorrec &sec = sector[s];
        for (int32_t w = sec.wallptr; w < sec.wallptr + sec.wallnum; w++) {
            const int32_t n = wall[w].nextsector;
            if (!sectorvalid(n)) continue;
            const int32_t mx = (int32_t)(((int64_t)wall[w].x + wall[wall[w].point2].x) >> 1);
            const int32_t my = (int32_t)(((int64_t)wall[w].y + wall[wall[w].point2].y) >> 1);
            int32_t ncz, nfz, scz, sfz;
            getzsofslope((int16_t)n, mx, my, &ncz, &nfz);
            // Doors and lifts count as open whatever their height now.
            const bool door = sector[n].lotag >= 15 && sector[n].lotag <= 22;
            if ((int64_t)nfz - ncz < 7168 && !door) continue;
            getzsofslope((int16_t)s, mx, my, &scz, &sfz);
            if ((int64_t)sfz - nfz > 18432) continue;  // a step up too high; any drop will do
            if (visited(n)) continue;
            markvisited(n);
            if (tail >= BOT_SEARCH_SIZE) continue;
            searchsect[tail] = (int16_t)n;
            searchparent[tail] = (int16_t)head;
            tail++;
            if (n != target) continue;

            // Back along the parents to the first sector after the start.
            int32_t e = tail - 1;
            while (searchparent[e] > 0) e = searchparent[e];
            pickgoalwall(snum, start, searchsect[e]);
            return goalsect[snum] >= 0;
        }
    }
    return false;
}

// ---------------------------------------------------------------------------------------------------------------
// Flag games

// A bot game on a map with two team flags is played by teams: each player joins the team whose flag stands nearer
// its start (its body takes that flag's colour, the colour the flag's scoring sector asks of a carrier), bots hunt
// only the other team, and a bot with nobody of it in sight goes for the other team's flag, or home with it.
#define BOT_FLAG_ID 2520

struct BotBase {
    uint8_t pal;
    int16_t flag;  // the flag standing at the base (hidden while it is carried)
    int32_t x, y;
    int16_t sect;
};
static BotBase BotBases[2];
static bool BotFlagGame;

static int32_t bodypal(int32_t p) { return sprite[Player[p].PlayerSprite].pal; }

// Two players of one team in a flag game (never in another game).
static bool teammates(int32_t a, int32_t b)
{
    const spriterec *sa, *sb;
    return BotFlagGame && bodyof(a, &sa) && bodyof(b, &sb) && sa->pal == sb->pal;
}

// Whether the player carries a flag.
static bool carriesflag(int32_t p)
{
    const int16_t body = Player[p].PlayerSprite;
    for (int16_t i = headspritestat[STAT_ITEM]; i >= 0; i = nextspritestat[i])
        if (const UserRec *fu = User[i]; fu && fu->ID == BOT_FLAG_ID && fu->Attach == body) return true;
    return false;
}

// Whether a base's own flag stands there to be taken.
static bool flagathome(const BotBase &b)
{
    const int16_t f = b.flag;
    if (f < 0 || f >= MAXSPRITES || sprite[f].statnum != STAT_ITEM || (sprite[f].cstat & 0x8000)) return false;
    const UserRec *fu = User[f];
    return fu && fu->ID == BOT_FLAG_ID && fu->Attach < 0;
}

// Where the bot's team wants it when it fights nobody: the other team's flag while it stands at its base, else
// home (with the flag it carries, or to guard its own).
static bool flagobjective(int32_t snum, bool carrying, int32_t *x, int32_t *y, int16_t *sect)
{
    const int32_t pal = bodypal(snum);
    const int t = BotBases[0].pal == pal ? 0 : BotBases[1].pal == pal ? 1 : -1;
    if (t < 0) return false;
    const BotBase &other = BotBases[1 - t];
    const BotBase &go = !carrying && flagathome(other) ? other : BotBases[t];
    *x = go.x, *y = go.y, *sect = go.sect;
    return sectorvalid(go.sect);
}

void BotTeamSetup(void)
{
    BotFlagGame = false;
    if (gNet.GameType != MULTI_GAME_AI_BOTS) return;
    int n = 0;
    for (int16_t i = headspritestat[STAT_ITEM]; i >= 0; i = nextspritestat[i]) {
        const UserRec *fu = User[i];
        if (!fu || fu->ID != BOT_FLAG_ID || fu->Attach >= 0) continue;
        if (n == 2) return;  // more than two flags: no two teams to split into
        const spriterec *f = &sprite[i];
        BotBases[n++] = {f->pal, i, f->x, f->y, f->sectnum};
    }
    if (n != 2 || BotBases[0].pal == BotBases[1].pal) return;
    BotFlagGame = true;
    for (int32_t p = connecthead, guard = 0; p >= 0 && p < MAX_SW_PLAYERS && guard < MAX_SW_PLAYERS;
         p = connectpoint2[p], guard++) {
        PlayerRec *pp = &Player[p];
        const int16_t s = pp->PlayerSprite;
        if (s < 0 || s >= MAXSPRITES) continue;
        auto dist2 = [pp](const BotBase &b) {
            const int64_t dx = (int64_t)b.x - pp->PosX, dy = (int64_t)b.y - pp->PosY;
            return dx * dx + dy * dy;
        };
        const uint8_t pal = dist2(BotBases[0]) <= dist2(BotBases[1]) ? BotBases[0].pal : BotBases[1].pal;
        sprite[s].pal = pal;
        if (User[s]) User[s]->spal = pal;
        pp->TeamColor = (uint8_t)(pal - 16);
    }
}

bool BotTeamGame(void) { return BotFlagGame; }

// ---------------------------------------------------------------------------------------------------------------
// One bot's input record

// The fight with a seen target: fire by skill, hold the stand point, strafe, aim. The bot faces the target directly.
static void botfight(int32_t snum, int32_t target, const UserRec *u, InputPacketRec *syn, int32_t *vx, int32_t *vy)
{
    PlayerRec *pp = &Player[snum];
    const PlayerRec *op = &Player[target];
    const spriterec *bsp = &sprite[pp->PlayerSprite];
    const spriterec *osp = &sprite[op->PlayerSprite];
    const int32_t x = pp->PosX, y = pp->PosY, z = pp->PosZ;

    const int32_t r = BotRandomRange(1000);
    const bool fire = Skill == 3 || (Skill == 2 && r > 350) || (Skill == 1 && r > 550) || (Skill == 0 && r > 990);
    if (fire) syn->bits |= SK_SHOOT;
    else syn->bits &= ~SK_SHOOT;
    if (BotRandomRange(256) > 252) syn->bits |= SK_JUMP;

    // No explosive or rail shot at a wall in the bot's face.
    const int32_t inhand = u->WeaponNum;
    if (inhand == WPN_MICRO || inhand == WPN_GRENADE || inhand == WPN_RAIL) {
        int16_t hs, hw, hsp;
        int32_t hx = x + 65536, hy = y + 65536, hz = z;
        hitscan(x, y, z - 14848, bsp->sectnum, cosof(pp->Ang), sinof(pp->Ang), (100 - pp->Horiz - pp->HorizOff) * 32,
                &hs, &hw, &hsp, &hx, &hy, &hz, BOT_HITSCAN_MASK);
        const int64_t dx = (int64_t)hx - x, dy = (int64_t)hy - y;
        if (hs >= 0 && dx * dx + dy * dy < 6553600) syn->bits &= ~SK_SHOOT;
    }

    const int32_t d = BotKeepDistance(pp->BotWeaponColumn, op->BotWeaponColumn);
    const int32_t ox = op->PosX, oy = op->PosY, oz = op->PosZ;
    int32_t dist = botdist((int64_t)ox - x, (int64_t)oy - y);
    if (dist == 0) dist = 1;
    int32_t a = getangle(ox + (op->VelX >> 14) - x, oy + (op->VelY >> 14) - y) & 2047;  // where it will be next tick
    const int32_t dz = oz - z;
    const int32_t k = std::max(d, std::abs(dz) >> 4);

    // Close in or back off to the point k from the target on the line to the bot.
    const int64_t tx = ox + ((int64_t)x - ox) * k / dist, ty = oy + ((int64_t)y - oy) * k / dist;
    *vx += (int32_t)((tx - x) * 2047 / dist);
    *vy += (int32_t)((ty - y) * 2047 / dist);

    // Strafe across the line of fire, on the side the target does not face.
    const int32_t wv = botwave(snum);
    const int32_t g = osp->ang;
    const int32_t side =
        (int64_t)sinof(g) * ((int64_t)x - ox) <= (int64_t)cosof(g) * ((int64_t)y - oy) ? wv - 8192 : wv + 8192;
    *vx += (int32_t)(((int64_t)sinof(a + 1024) * side) >> 17);
    *vy += (int32_t)(((int64_t)cosof(a) * side) >> 17);

    switch (Skill) {
    case 0:
        a += BotRandomRange(512) - 256;
        *vx /= 2;
        *vy /= 2;
        break;
    case 1:
        a += BotRandomRange(256) - 128;
        *vx -= *vx / 8;
        *vy -= *vy / 8;
        break;
    case 2: a += BotRandomRange(128) - 64; break;
    default: break;
    }
    a &= 2047;

    pp->Ang = (int16_t)a;
    const int64_t aim = ((100 - (int64_t)dz * 8 / dist) - pp->Horiz) >> 1;
    syn->aimvel = (int8_t)std::clamp<int64_t>(aim, -128, 127);
    syn->bits |= SK_AUTO_AIM;
}

// A wandering bot looks for a pickup it can see in up to four sectors drawn at random; a later find replaces an
// earlier one.
static void findpickup(int32_t snum, int32_t x, int32_t y, int32_t z, int16_t sect)
{
    if (numsectors <= 0) return;
    for (int32_t tries = 0; tries < 4; tries++) {
        const int16_t s = (int16_t)(botrand() % numsectors);
        int32_t guard = 0;
        for (int16_t i = headspritesect[s]; i >= 0 && guard < MAXSPRITES; i = nextspritesect[i], guard++) {
            const spriterec *sp = &sprite[i];
            if (sp->xrepeat == 0 || sp->yrepeat == 0) continue;
            if (!pickuppic(sp->picnum)) continue;
            if (!FAFcansee(x, y, z - 8192, sect, sp->x, sp->y, sp->z - 1024, s)) continue;
            goalx[snum] = sp->x;
            goaly[snum] = sp->y;
            goalz[snum] = sp->z;
            goalsprite[snum] = i;
            break;
        }
    }
}

void computergetinput(int32_t snum, InputPacketRec *syn)
{
    // Every call fills the whole record: a bot that does not act this tick sends an empty one.
    std::memset(syn, 0, sizeof(*syn));
    const spriterec *bsp;
    if (!bodyof(snum, &bsp)) return;
    PlayerRec *pp = &Player[snum];
    const UserRec *u = LiveUser(pp->PlayerSprite);
    if (!u) return;
    if (MoveSkip4 == 0) return;

    pp->BotWeaponColumn = (int16_t)std::clamp<int32_t>(u->WeaponNum, 0, 13);
    syn->bits = SK_OPERATE;  // always pressing use opens the doors on the way
    int32_t vx = 0, vy = 0, turn = 0;
    const int32_t x = pp->PosX, y = pp->PosY, z = pp->PosZ;
    const int16_t sect = bsp->sectnum;

    auto finish = [&] {
        syn->vel = vel16(vx);
        syn->svel = vel16(vy);
        syn->angvel = (int8_t)std::clamp(turn, -128, 127);
    };

    // Keep the hunted player while it lives and can be seen, most of the time.
    int32_t &gp = goalplayer[snum];
    const spriterec *gsp;
    if (!(bodyof(gp, &gsp) && alive(gp) && BotRandomRange(1000) <= 800 && seesplayer(snum, gp, 12288)) ||
        teammates(snum, gp))
        gp = snum;

    // None: the nearest living player in sight.
    if (gp == snum) {
        int32_t best = 0x7FFFFFFF, guard = 0;
        for (int32_t p = connecthead; p >= 0 && p < MAX_SW_PLAYERS && guard < MAX_SW_PLAYERS;
             p = connectpoint2[p], guard++) {
            const spriterec *osp;
            if (p == snum || !bodyof(p, &osp) || !alive(p) || teammates(snum, p)) continue;
            if (!seesplayer(snum, p, 12288)) continue;
            const int32_t dist = botdist((int64_t)osp->x - bsp->x, (int64_t)osp->y - bsp->y);
            if (dist < best) {
                best = dist;
                gp = p;
            }
        }
    }

    BOT_ChooseWeapon(pp, u, syn);

    if (pp->Flags & P_DEAD) syn->bits |= BotRandomRange(1000) <= 990 ? SK_SHOOT : SK_SPACE_BAR;

    if (u->Health < pp->MaxHealth) BOT_UseInventory(pp, 0, syn);

    for (int16_t i = headspritestat[STAT_MISSILE]; i >= 0; i = nextspritestat[i])
        if (sprite[i].picnum == MISSILE_ROCKET_PIC) {
            syn->bits |= SK_JUMP;
            break;
        }

    // A flag carrier does not stop to fight: it runs home.
    const bool carrying = BotFlagGame && carriesflag(snum);
    if (!carrying && gp != snum && bodyof(gp, &gsp) && alive(gp) &&
        (seesplayer(snum, gp, 6144) || seesplayer(snum, gp, 12288))) {
        botfight(snum, gp, u, syn, &vx, &vy);
        finish();
        return;
    }

    // In a flag game, with nobody to fight or a flag to bring home: the team's objective.
    int32_t objx = 0, objy = 0;
    int16_t objsect = -1;
    const bool objective =
        BotFlagGame && (gp == snum || carrying) && flagobjective(snum, carrying, &objx, &objy, &objsect);

    // The next sector on the way to the hunted player (to the own sector, never found, when there is none).
    const int16_t target = objective ? objsect : (gp != snum && bodyof(gp, &gsp)) ? gsp->sectnum : sect;
    const bool found = BotFindPath(snum, sect, target);
    int32_t headang;
    if (!found && objective) {
        // In the objective's own sector: straight to it.
        goalx[snum] = objx;
        goaly[snum] = objy;
        goalsprite[snum] = -1;
    }
    if (!found) {
        if (goalsprite[snum] < 0 && !objective) findpickup(snum, x, y, z, sect);
        const int32_t dx = goalx[snum] - x, dy = goaly[snum] - y;
        const int32_t dist = botdist(dx, dy);
        if (dist == 0) {
            finish();
            return;
        }
        vx += (int32_t)((int64_t)dx * 2047 / dist);
        vy += (int32_t)((int64_t)dy * 2047 / dist);
        headang = getangle(dx, dy);
        turn = turntoward(headang, pp->Ang);
    } else {
        goalsprite[snum] = -1;
        headang = objective ? getangle(objx - x, objy - y) : getangle(Player[gp].PosX - x, Player[gp].PosY - y);
    }

    // Probe the bot's move; on a hit climb, duck and slide along what blocks it.
    if (sectorvalid(pp->Sector)) {
        int32_t px = x, py = y, pz = z;
        int16_t ps = pp->Sector;
        int32_t hit = clipmove(&px, &py, &pz, &ps, pp->VelX, pp->VelY, 164, 1024, 1024, BOT_CLIPMASK);
        if (!hit) {
            px = x, py = y, pz = z + 6144;
            ps = pp->Sector;
            hit = clipmove(&px, &py, &pz, &ps, pp->VelX, pp->VelY, 164, 1024, 1024, BOT_CLIPMASK);
        }
        if (!hit) {
            clipmovecount[snum] = 0;
        } else {
            clipmovecount[snum]++;
            const int32_t code = hit & 0xFFFF;
            bool climb = false, duck = false;
            int32_t wa = headang;
            if (hitcode_kind(code) == HIT_WALL) {
                const int32_t w = hitcode_index(code);
                if (w < numwalls) {
                    const int32_t n = wall[w].nextsector;
                    if (sectorvalid(n)) {
                        int32_t cz, fz;
                        getzsofslope((int16_t)n, x, y, &cz, &fz);
                        climb = fz <= z + 6144;
                        duck = cz >= z - 6144;
                    }
                    wa = wallangle(w);
                }
            } else if (hitcode_kind(code) == HIT_SPRITE) {
                climb = true;
            }
            if (climb && clipmovecount[snum] == 4) syn->bits |= SK_JUMP;
            if (duck) syn->bits |= SK_CRAWL;
            const int32_t wv = botwave(snum);
            vx += (int32_t)(((int64_t)sinof(wa + 1024) * wv) >> 17);
            vy += (int32_t)(((int64_t)cosof(wa) * wv) >> 17);
            if ((clipmovecount[snum] & 31) == 2) syn->bits |= SK_OPERATE;
            if (clipmovecount[snum] > 32) {
                goalsect[snum] = goalwall[snum] = -1;
                clipmovecount[snum] = 0;
            }
            goalsprite[snum] = -1;
        }
    }

    // Walk the path: to the point past the wall, facing through the opening when near it.
    if (goalsect[snum] >= 0 && goalwall[snum] >= 0) {
        const int32_t dx = goalx[snum] - x, dy = goaly[snum] - y;
        const int32_t dist = botdist(dx, dy);
        if (dist == 0) {
            finish();
            return;
        }
        const int32_t heading = dist <= 4095 ? ((wallangle(goalwall[snum]) + 1536) & 2047) : getangle(dx, dy);
        vx += (int32_t)((int64_t)dx * 2047 / dist);
        vy += (int32_t)((int64_t)dy * 2047 / dist);
        turn = turntoward(heading, pp->Ang);
    }
    finish();
}

// ---------------------------------------------------------------------------------------------------------------
// Bots in the game

void BotConnectPlayers(void)
{
    if (BotPlayers <= 0 || CommEnabled || numplayers != 1) return;
    const int32_t n = std::min(BotPlayers, BOT_MAX_PLAYERS);
    numplayers = n + 1;
    connecthead = 0;
    for (int32_t i = 0; i < MAXMULTIPLAYERS; i++) connectpoint2[i] = i + 1 < numplayers ? i + 1 : -1;
    myconnectindex = 0;
    BotMode = 1;
    gNet.GameType = MULTI_GAME_AI_BOTS;
    initprintf("%d computer player%s join the game.\n", n, n == 1 ? "" : "s");
}

void BotLevelSetup(void)
{
    for (int32_t p = 0; p < MAX_SW_PLAYERS; p++) {
        PlayerRec *pp = &Player[p];
        pp->IsAI = (uint8_t)(BotMode && p != myconnectindex && connected(p));
        if (pp->IsAI && !pp->PlayerName[0]) std::snprintf(pp->PlayerName, sizeof(pp->PlayerName), "BOT %d", p);
        goalplayer[p] = goalsect[p] = goalwall[p] = 0;
        goalx[p] = goaly[p] = goalz[p] = goalsprite[p] = clipmovecount[p] = 0;
    }
    BotSeed = BOT_SEED;
    BotFlagGame = false;
}

void BotsMakeInput(void)
{
    if (!BotMode || CommEnabled) return;
    int32_t guard = 0;
    for (int32_t p = connecthead; p >= 0 && p < MAX_SW_PLAYERS && guard < MAX_SW_PLAYERS;
         p = connectpoint2[p], guard++) {
        PlayerRec *pp = &Player[p];
        if (p == myconnectindex || pp->IsAI != 1) continue;
        InputPacketRec rec;
        computergetinput(p, &rec);
        if (!DemoPlaying && pp->MoveFifoEnd > movefifoplc) pp->InputFifo[movefifoplc & (MOVEFIFOSIZ - 1)] = rec;
    }
}

// ---------------------------------------------------------------------------------------------------------------
// Map scroll mode

int32_t mfvel, mfsvel;

static bool pressed(int32_t f) { return CONTROL_ButtonPressed(f) != 0; }

void MoveScrollMode2D(PlayerRec *pp, const ControlInputRec *sampled)
{
    ControlInputRec info;
    CONTROL_GetInput(&info);
    if (sampled) {
        info.dz += sampled->dz;
        info.dyaw += sampled->dyaw;
    }
    mfvel = mfsvel = 0;
    if (MenuInputMode || UsingMenus) return;

    if (pressed(gamefunc_Center_View)) {
        Follow_posx = pp->PosX;
        Follow_posy = pp->PosY;
    }
    if (pressed(gamefunc_Map_Follow_Mode) && !((CONTROL_ButtonHeldState2 >> (gamefunc_Map_Follow_Mode - 32)) & 1)) {
        ScrollMode2D = !ScrollMode2D;
        Follow_posx = pp->PosX;
        Follow_posy = pp->PosY;
    }

    if (pressed(gamefunc_Strafe)) mfsvel = -info.dyaw >> 6;
    mfvel = -info.dz >> 6;

    if (!HelpInputMode && !ConPanel) {
        if (pressed(gamefunc_Turn_Left)) mfsvel += 35;
        if (pressed(gamefunc_Turn_Right)) mfsvel -= 35;
    }
    if (!InputMode && !ConPanel) {
        if (pressed(gamefunc_Strafe_Left)) mfsvel += 35;
        if (pressed(gamefunc_Strafe_Right)) mfsvel -= 35;
    }
    if (!HelpInputMode && !ConPanel) {
        if (pressed(gamefunc_Move_Forward)) mfvel += 35;
        if (pressed(gamefunc_Move_Backward)) mfvel -= 35;
    }
    mfvel = std::clamp(mfvel, -80, 80);
    mfsvel = std::clamp(mfsvel, -80, 80);

    const int32_t a = pp->Ang;
    Follow_posx += (int32_t)((((int64_t)cosof(a) * mfvel) >> 9) + (((int64_t)sinof(a) * mfsvel) >> 9));
    Follow_posy += (int32_t)((((int64_t)sinof(a) * mfvel) >> 9) + (((int64_t)sinof(a + 1536) * mfsvel) >> 9));

    if (Follow_posx < x_min_bound) Follow_posx = x_min_bound;
    if (Follow_posx > x_max_bound) Follow_posx = x_max_bound;
    if (Follow_posy < y_min_bound) Follow_posy = y_min_bound;
    if (Follow_posy > y_max_bound) Follow_posy = y_max_bound;
}
