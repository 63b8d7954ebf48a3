// Headless game runs for tests: a map from the map builder, the level's sprite set-up, N game ticks, a world digest.
#include "gamesim.h"

#include "build.h"
#include "enginemath.h"
#include "mmulti.h"

#include "gamebase.h"
#include "gamedefs.h"
#include "net.h"
#include "damage.h"
#include "explosion.h"
#include "missilehit.h"
#include "missilemove.h"
#include "playerlaunch.h"
#include "player.h"
#include "ninja.h"
#include "panel.h"
#include "predict.h"
#include "sector.h"
#include "sobj.h"
#include "sobjmove.h"
#include "sprite.h"
#include "track.h"

#include <cmath>
#include <cstring>
#include <map>
#include <set>

namespace gamesim {

// Needs a level loaded by loadlevel. Tracks and sector objects are set up before the objects are
// placed on the tracks, and the post set-up comes last.
void setupobjects()
{
    AnimCnt = 0;
    TrackSetup();
    SectorSetup();
    PlaceSectorObjectsOnTracks();
    PostSetupSectorObject();
}

// Sets up the players as well as the objects, so it is called instead of setupobjects, after
// loadlevel. Gives null when player 0 got no sprite; callers must test for that.
PlayerRec *readytodrive()
{
    InitAllPlayers();
    InitMultiPlayerInfo();
    InitAllPlayerSprites();
    TrackSetup();
    SectorSetup();
    PlaceSectorObjectsOnTracks();
    PostSetupSectorObject();
    PlayerRec *pp = &Player[0];
    if (pp->PlayerSprite < 0) return nullptr;
    User[pp->PlayerSprite]->Health = 100;
    pp->KeyLatch = 0xFFFFFFFFu;
    Prediction = 0;
    MoveSkip4 = 1;
    movefifoplc = 10;
    // With the whole input queue zeroed, whatever slot is read holds no input until the test
    // writes some.
    std::memset(pp->InputFifo, 0, sizeof pp->InputFifo);
    return pp;
}

// Clears all four object pointers of every player slot, whether or not that player is in the game.
void leavevehicles()
{
    for (PlayerRec &p : Player) p.SectObj = p.SectObjControl = p.RemoteSectObj = p.SectObjRiding = nullptr;
}

void objectstick()
{
    totalsynctics += 3;
    DoAnim(3);
    // An xmid of 0x7FFFFFFF marks a slot without an object. Objects with an animator of their own
    // are passed over, so turrets do not move here.
    for (SECTOR_OBJECT &so : SectorObject)
        if (so.xmid != 0x7FFFFFFF && !so.Animator) MoveSectorObjects(&so, 3);
}

bool loadlevel(const fixtures::MapBuilder &b, int version)
{
    // The last level's sprite and sector records go before the new map is loaded over them. When
    // loading fails they are already gone, while the player records are still the old ones.
    for (int32_t i = 0; i < MAXSPRITES; i++) FreeUser((int16_t)i);
    FreeAllSectUsers();
    const fixtures::LoadedMap m = fixtures::loadintoworld(b, version);
    if (m.result < 0) return false;

    initmathtables(); // the square roots the engine's slide uses
    bool sines = false;
    for (int i = 0; i < 2048 && !sines; i++) sines = sintable[i] != 0;
    // Fills the sine table only if it is all zero, so a table already loaded stays. A full turn is
    // 2048 steps and 1.0 is 16384: entry 512, a quarter turn, becomes 16384 and entry 256 becomes
    // 11585.
    if (!sines)
        for (int i = 0; i < 2048; i++) sintable[i] = (int16_t)std::lround(16384.0 * std::sin(i * (M_PI / 1024.0)));

    MoveSkip2 = MoveSkip4 = MoveSkip8 = 0;
    DebugActorFreeze = 0;
    wait_active_check_offset = 0;
    // A fixed seed and a zeroed draw count make runs repeatable; both also go into worlddigest.
    randomseed = 17;
    krandcount = 0;
    numplayers = 1;
    connecthead = 0;
    // The -1 ends the list of players after player 0; worlddigest walks this list.
    connectpoint2[0] = -1;
    myconnectindex = 0;
    movefifoplc = 0;
    MoveThingsCount = totalsynctics = PlayClock = 0;
    GamePaused = 0;
    CommEnabled = 0;
    FinishTimer = 0;
    ExitLevel = FinishedLevel = 0;
    ChopTics = 0;
    // Each run starts as a new game: nothing is carried over from the last run's level (a respawn fills the copy).
    for (UserRec &u : puser) u = UserRec{};
    // Clearing the records would drop the only pointers to the last run's panel sprites: give them back first.
    for (PlayerRec &p : Player) pClearSpriteList(&p);
    std::memset(Player, 0, sizeof(Player));
    for (PlayerRec &p : Player) {
        // Zero is a valid sprite number, so the cleared records need -1 to say that there is none.
        p.PlayerSprite = p.UnderSprite = -1;
        p.Killer = -1;
    }
    // The start position must be in the player record after the memset above, which would wipe it.
    Player[0].PosX = m.x, Player[0].PosY = m.y, Player[0].PosZ = m.z;
    Player[0].Ang = m.ang;
    Player[0].Sector = m.sect;

    SpriteSetup();
    SpriteSetupPost();
    return true;
}

// Sets only the size of the picture, no pixels; sizes are kept as 16-bit numbers.
void settile(int pic, int w, int h)
{
    tilesizx[pic] = (int16_t)w;
    tilesizy[pic] = (int16_t)h;
}

void tick() { domovethings(); }

void runticks(int n)
{
    for (int i = 0; i < n; i++) tick();
}

namespace {
// 32-bit FNV-1a: each byte is xored in, then the hash is multiplied, wrapping at 32 bits. One zero
// byte turns the start value into 84696351. The order of the bytes matters, so the order of the
// calls in worlddigest is part of the result.
struct Fnv {
    uint32_t h = 2166136261u;
    void add(const void *p, size_t n)
    {
        const uint8_t *b = (const uint8_t *)p;
        for (size_t i = 0; i < n; i++) h = (h ^ b[i]) * 16777619u;
    }
    // Hashes as many bytes as the type has, so changing a field's type changes the digest even
    // when its value stays the same.
    template <class T> void val(T v) { add(&v, sizeof(v)); }
};
} // namespace

uint32_t worlddigest()
{
    Fnv f;
    for (int32_t s = 0; s < numsectors; s++) {
        f.val(sector[s].ceilingz);
        f.val(sector[s].floorz);
    }
    for (int32_t i = 0; i < MAXSPRITES; i++) {
        const spriterec &sp = sprite[i];
        // A statnum of MAXSTATUS or more marks a free slot, whose leftover bytes must not count.
        if (sp.statnum >= MAXSTATUS) continue;
        // The slot number is hashed too, so the same sprite in another slot gives another digest.
        f.val(i);
        f.add(&sp, sizeof(sp));
        const UserRec *u = User[i];
        if (!u) continue;
        // Pointers are hashed as distances, since addresses can differ between runs: a state two
        // records past StateStart gives 2, and no state gives -1.
        f.val(u->State && u->StateStart ? (int32_t)(u->State - u->StateStart) : -1);
        f.val(u->State ? u->State->Pic : (int16_t)-1);
        f.val(u->Tics);
        f.val(u->Flags);
        f.val(u->Flags2);
        f.val(u->Health);
        f.val(u->ID);
        f.val(u->HiZ);
        f.val(u->LoZ);
        f.val(u->ret);
        f.val(u->Attach);
        f.val(u->Goal);
        f.val(u->Target ? (int32_t)(u->Target - sprite) : -1);
        f.val(u->ActiveCheckTics);
        f.val(u->InactiveTime);
        f.val(u->WaitTics);
        f.val(u->Counter);
    }
    for (int32_t p = connecthead; p >= 0; p = connectpoint2[p]) {
        f.val(Player[p].PosX);
        f.val(Player[p].PosY);
        f.val(Player[p].PosZ);
    }
    // Catches runs that drew random numbers differently even where the world still looks the same.
    f.val(krandcount);
    f.val(randomseed);
    return f.h;
}

// ---------------------------------------------------------------------------------------------------------------
// Table check

namespace {
// The listed state table holding p (at a whole state), or null.
const saveable_data *tableof(const std::vector<const saveable_data *> &tables, const StateRec *p)
{
    // The end is exclusive and the offset must be a whole number of states, so a pointer just past
    // a table or into the middle of a record finds nothing.
    for (const saveable_data *d : tables) {
        const uint8_t *b = (const uint8_t *)d->base, *q = (const uint8_t *)p;
        if (q >= b && q < b + d->size && (size_t)(q - b) % sizeof(StateRec) == 0) return d;
    }
    return nullptr;
}

// A quick call, a jump (picture 0) or zero tics lets the state step go on at once; a plain state
// of 10 tics does not.
bool takesnotime(const StateRec *s) { return (s->Tics & SF_QUICK_CALL) || s->Pic == 0 || (s->Tics & SF_TICS_MASK) == 0; }
} // namespace

// Gathers the tables and groups of every module first, so that a state may point into another
// module's table, then checks the tables, then the groups. An empty result means no fault was
// found.
std::vector<std::string> checkstatetables(const saveable_module *const *modules, const std::function<bool(int)> &picpresent,
                                          const std::vector<const void *> &exits)
{
    std::vector<std::string> out;
    std::vector<const saveable_data *> tables, groups;
    for (const saveable_module *const *m = modules; *m; m++)
        for (size_t i = 0; i < (*m)->numdata; i++) {
            const saveable_data *d = &(*m)->data[i];
            if (!d->base) continue;
            if (d->kind == SAVE_STATES) tables.push_back(d);
            if (d->kind == SAVE_GROUP) groups.push_back(d);
        }
    auto grouplisted = [&](const StateGroup *g) {
        for (const saveable_data *d : groups)
            if (d->base == g) return true;
        return false;
    };
    auto isexit = [&](ANIMATOR a) {
        for (const void *e : exits)
            if (e == reinterpret_cast<const void *>(a)) return true;
        return false;
    };

    for (const saveable_data *t : tables) {
        const StateRec *st = (const StateRec *)t->base;
        const size_t n = t->size / sizeof(StateRec);
        for (size_t i = 0; i < n; i++) {
            const StateRec &s = st[i];
            const std::string at = std::string(t->name) + "[" + std::to_string(i) + "]";
            // A jump state is judged by its group alone, so the picture and next-state checks are
            // skipped.
            if (s.Pic == 0) {
                if (s.NextGroup && !grouplisted(s.NextGroup)) out.push_back(at + ": jumps to a group no list holds");
                continue;
            }
            // The cast turns negative pictures into large numbers, -1 into 65535, so they fail the
            // range check too, and picpresent is asked only about numbers from 1 to 9215.
            if ((uint16_t)s.Pic >= 9216) out.push_back(at + ": picture " + std::to_string(s.Pic) + " is not below 9216");
            else if (!picpresent(s.Pic)) out.push_back(at + ": picture " + std::to_string(s.Pic) + " is not in the sample data");
            if (!s.Next) out.push_back(at + ": no next state");
            else if (!tableof(tables, s.Next)) out.push_back(at + ": next state is in no listed table");
        }
        // Cycles that take no time: follow the no-time states from each state.
        for (size_t i = 0; i < n; i++) {
            std::set<const StateRec *> seen;
            const StateRec *s = &st[i];
            bool leaves = false;
            // The walk stops at a state that takes time, at a dead end, or at a state already
            // seen. For s_NoTime it goes from 0 to 1 and back to 0, which is in the set.
            while (s && takesnotime(s) && !seen.count(s)) {
                seen.insert(s);
                if (s->Animator && isexit(s->Animator)) leaves = true;
                // Only rotation 0 of a group is followed; the group check below holds the other
                // rotations to the same tics and animators. A next state outside the listed tables
                // ends the walk, as the loop above has reported it.
                if (s->Pic == 0) s = s->NextGroup ? s->NextGroup->Rot[0] : nullptr;
                else s = tableof(tables, s->Next) ? s->Next : nullptr;
            }
            if (s && seen.count(s) && !leaves) {
                out.push_back(std::string(t->name) + "[" + std::to_string(i) + "]: a cycle of states that takes no time");
                // One report per table is enough, since every other state of the same cycle would
                // lead to it again.
                break;
            }
        }
    }

    for (const saveable_data *g : groups) {
        const StateGroup *grp = (const StateGroup *)g->base;
        const std::string name = g->name;
        // Rotation 0 is the yardstick for the others, so without it nothing is left to compare.
        if (!grp->Rot[0]) {
            out.push_back(name + ": no rotation 0");
            continue;
        }
        std::vector<const StateRec *> rots;
        for (const StateRec *r : grp->Rot)
            if (r) rots.push_back(r);
        std::vector<size_t> len;
        for (size_t r = 0; r < rots.size(); r++) {
            const saveable_data *t = tableof(tables, rots[r]);
            if (!t) {
                out.push_back(name + ": rotation " + std::to_string(r) + " is in no listed table");
                // Keeps len in step with rots, so that the same index fits both below.
                len.push_back(0);
                continue;
            }
            // A rotation runs to the end of its table or to the start of another rotation of the group in it.
            const StateRec *end = (const StateRec *)((const uint8_t *)t->base + t->size);
            // Lets several rotations share one table: with starts at states 0 and 5 of a table of
            // 10, the first ends at 5 and the second at 10, so both are 5 long.
            for (const StateRec *o : rots)
                if (o > rots[r] && o < end) end = o;
            len.push_back((size_t)(end - rots[r]));
        }
        for (size_t r = 1; r < rots.size(); r++) {
            if (len[r] != len[0]) {
                out.push_back(name + ": rotation " + std::to_string(r) + " has " + std::to_string(len[r]) + " states, rotation 0 " +
                              std::to_string(len[0]));
                // Comparing state by state would run past the shorter rotation, so unequal lengths
                // end here.
                continue;
            }
            for (size_t i = 0; i < len[0]; i++) {
                const StateRec &a = rots[0][i], &b = rots[r][i];
                // A next state inside its own rotation is compared by its distance from the start,
                // since the addresses differ. Where both lead outside, the targets are not
                // compared.
                const bool nexta = a.Next >= rots[0] && a.Next < rots[0] + len[0];
                const bool nextb = b.Next >= rots[r] && b.Next < rots[r] + len[r];
                // Pictures may differ between rotations, so only being a jump or not has to agree;
                // tics and animator must be equal.
                if ((a.Pic == 0) != (b.Pic == 0) || a.Tics != b.Tics || a.Animator != b.Animator || nexta != nextb ||
                    (nexta && a.Next - rots[0] != b.Next - rots[r])) {
                    out.push_back(name + ": rotation " + std::to_string(r) + " is not parallel to rotation 0 at state " +
                                  std::to_string(i));
                    // Only the first mismatch of a rotation is reported, since one shifted state
                    // would make those after it differ as well.
                    break;
                }
            }
        }
    }
    return out;
}

} // namespace gamesim
