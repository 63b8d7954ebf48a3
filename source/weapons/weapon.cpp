// Weapons: the state tables of the shots and blasts, the footprint state, and the weapon module's save-game lists.
#include "weapon.h"

#include "melee.h"
#include "panelwpn.h"
#include "sounds.h"
#include "sprite.h"
#include "decals.h"
#include "track.h"
#include "hitscanwpn.h"
#include "grenade.h"
#include "jweapon.h"
#include "launchers.h"
#include "weaponint.h"

// Footprints: which foot steps next, and whether stepping in blood made the next prints bloody.
int32_t left_foot;
int32_t FootMode;

// ---------------------------------------------------------------------------------------------------------------
// The teleport flash

const StateRec s_TeleportEffect[] = {
    {3240, 6, nullptr, &s_TeleportEffect[1]},      {3241, 6, nullptr, &s_TeleportEffect[2]},
    {3242, 6, nullptr, &s_TeleportEffect[3]},      {3243, 6, nullptr, &s_TeleportEffect[4]},
    {3244, 6, nullptr, &s_TeleportEffect[5]},      {3245, 6, nullptr, &s_TeleportEffect[6]},
    {3246, 6, nullptr, &s_TeleportEffect[7]},      {3247, 6, nullptr, &s_TeleportEffect[8]},
    {3248, 6, nullptr, &s_TeleportEffect[9]},      {3249, 6, nullptr, &s_TeleportEffect[10]},
    {3250, 6, nullptr, &s_TeleportEffect[11]},     {3251, 6, nullptr, &s_TeleportEffect[12]},
    {3252, 6, nullptr, &s_TeleportEffect[13]},     {3253, 6, nullptr, &s_TeleportEffect[14]},
    {3254, 6, nullptr, &s_TeleportEffect[15]},     {3255, 6, nullptr, &s_TeleportEffect[16]},
    {3256, 6, nullptr, &s_TeleportEffect[17]},     {3257, 6, nullptr, &s_TeleportEffect[18]},
    {3257, 100, DoSuicide, &s_TeleportEffect[18]},
};

// ---------------------------------------------------------------------------------------------------------------
// Projectile state tables

// clang-format off
#define ROT5(name, p0, p1, p2, p3, p4, tics, anim)                                                             \
    const StateRec name[5][1] = {{{p0, tics, anim, &name[0][0]}}, {{p1, tics, anim, &name[1][0]}},            \
                                 {{p2, tics, anim, &name[2][0]}}, {{p3, tics, anim, &name[3][0]}},            \
                                 {{p4, tics, anim, &name[4][0]}}}
// Each row t[n] decays to a pointer to its first state, so the macro fits tables with one frame
// per view and tables with four alike. The outer braces are for the group, the inner ones for its
// array of five.
#define GROUP5(t) {{t[0], t[1], t[2], t[3], t[4]}}
// Four consecutive pictures that link back to the first, so the sequence has no end of its own and
// the animator must remove the sprite or change its state. The name may itself be a row, as in
// s_MirvMeteor[0]; the links then stay inside that row.
#define LOOP4(name, p, tics, anim)                                                                              \
    {p, tics, anim, &name[1]}, {p + 1, tics, anim, &name[2]}, {p + 2, tics, anim, &name[3]},                  \
        {p + 3, tics, anim, &name[0]}

// The five pictures are given in view order, which is not their numeric order: 2207 comes last,
// after 2210. Each view has one state linked to itself, so turning the sprite means moving to
// another row, not to the next state.
ROT5(s_Rocket, 2206, 2208, 2209, 2210, 2207, 8, DoRocket);
// The group is what a launcher hands over as the rotation, while the table holds the states
// themselves. The save list at the end of the file carries the two as separate entries.
const StateGroup sg_Rocket = GROUP5(s_Rocket);
// These pictures lie five apart, 4552 to 4572, and unlike the rocket's they do run in numeric
// order.
ROT5(s_BunnyRocket, 4552, 4557, 4562, 4567, 4572, 8, DoRocket);
const StateGroup sg_BunnyRocket = GROUP5(s_BunnyRocket);
// Same pictures and timing as s_Rocket; the animator is the whole difference. The tables can't be
// merged, because the state is what decides which function moves the shot.
ROT5(s_Micro, 2206, 2208, 2209, 2210, 2207, 8, DoMicro);
const StateGroup sg_Micro = GROUP5(s_Micro);
ROT5(s_MicroMini, 2206, 2208, 2209, 2210, 2207, 8, DoMicroMini);
const StateGroup sg_MicroMini = GROUP5(s_MicroMini);
// Another shot on the rocket's pictures with a mover of its own, DoRail. Its trail comes from the
// separate s_RailPuff table.
ROT5(s_Rail, 2206, 2208, 2209, 2210, 2207, 8, DoRail);
const StateGroup sg_Rail = GROUP5(s_Rail);
// The enemies' thin bolts and the homing bolt fly on the rocket's pictures.
ROT5(s_BoltThinMan, 2206, 2208, 2209, 2210, 2207, 8, DoBoltThinMan);
const StateGroup sg_BoltThinMan = GROUP5(s_BoltThinMan);
ROT5(s_BoltSeeker, 2206, 2208, 2209, 2210, 2207, 8, DoBoltSeeker);
// Group and table must be changed together: the group stores the addresses of the five rows, so
// its rows have to exist in the order of the views.
const StateGroup sg_BoltSeeker = GROUP5(s_BoltSeeker);
// The grenade turns in the air as the rocket does, on its own five pictures.
ROT5(s_Grenade, 2110, 2112, 2113, 2114, 2111, 8, DoGrenade);
const StateGroup sg_Grenade = GROUP5(s_Grenade);
// The long 100 tics cost nothing here: the state links to itself with the same picture, so the
// number just sets how often it is entered again.
ROT5(s_CrossBolt, 2230, 2232, 2233, 2234, 2231, 100, DoCrossBolt);
const StateGroup sg_CrossBolt = GROUP5(s_CrossBolt);

// One picture for every direction, so there is no group to go with it. It borrows 2206, the first
// picture of the rocket.
const StateRec s_Laser[] = {{2206, 8, DoLaser, &s_Laser[0]}};
// Six pictures of 6 tics loop every 36 tics for as long as DoTracer keeps the shot alive.
const StateRec s_Tracer[] = {
    {3201, 6, DoTracer, &s_Tracer[1]}, {3202, 6, DoTracer, &s_Tracer[2]}, {3203, 6, DoTracer, &s_Tracer[3]},
    {3204, 6, DoTracer, &s_Tracer[4]}, {3205, 6, DoTracer, &s_Tracer[5]}, {3206, 6, DoTracer, &s_Tracer[0]},
};
// Stays on the first tracer picture, 3201, for its whole flight; the self link makes the 200 tics
// a repeat period rather than a lifetime.
const StateRec s_TankShell[] = {{3201, 200, DoTankShell, &s_TankShell[0]}};
// The flying mine alternates between two pictures every 16 tics.
const StateRec s_Mine[] = {{2223, 16, DoMine, &s_Mine[1]}, {2224, 16, DoMine, &s_Mine[0]}};
// Once stuck, the mine holds the first of the two pictures and is run by DoMineStuck instead of
// DoMine. The change of state is what changes its behaviour.
const StateRec s_MineStuck[] = {{2223, 16, DoMineStuck, &s_MineStuck[0]}};
// The spark frames of a sticky bomb's blast, then gone.
const StateRec s_MineSpark[] = {
    {2058, 6, DoMineSpark, &s_MineSpark[1]}, {2059, 6, DoMineSpark, &s_MineSpark[2]},
    {2060, 6, DoMineSpark, &s_MineSpark[3]}, {2060, 6, DoSuicide, &s_MineSpark[3]},
};
// Pictures 2035 to 2038 serve this table and also the napalm, fireball and ring tables below, so a
// sprite's picture alone does not tell which of these shots it is.
const StateRec s_Mirv[] = {LOOP4(s_Mirv, 2035, 12, DoMirv)};
// Views 0 and 4 share the pictures from 2098 and views 1 and 3 those from 2090; the middle view
// has its own from 2094. Each view still needs its own row, because the links loop within the row.
const StateRec s_MirvMeteor[5][4] = {
    {LOOP4(s_MirvMeteor[0], 2098, 8, DoMirvMissile)}, {LOOP4(s_MirvMeteor[1], 2090, 8, DoMirvMissile)},
    {LOOP4(s_MirvMeteor[2], 2094, 8, DoMirvMissile)}, {LOOP4(s_MirvMeteor[3], 2090, 8, DoMirvMissile)},
    {LOOP4(s_MirvMeteor[4], 2098, 8, DoMirvMissile)},
};
const StateGroup sg_MirvMeteor = GROUP5(s_MirvMeteor);
// All five rows show pictures 2031 to 2034, so this shot looks the same from every side. The rows
// exist to give it the five-view shape that a group expects.
const StateRec s_SerpMeteor[5][4] = {
    {LOOP4(s_SerpMeteor[0], 2031, 8, DoSerpMeteor)}, {LOOP4(s_SerpMeteor[1], 2031, 8, DoSerpMeteor)},
    {LOOP4(s_SerpMeteor[2], 2031, 8, DoSerpMeteor)}, {LOOP4(s_SerpMeteor[3], 2031, 8, DoSerpMeteor)},
    {LOOP4(s_SerpMeteor[4], 2031, 8, DoSerpMeteor)},
};
const StateGroup sg_SerpMeteor = GROUP5(s_SerpMeteor);
// Differs from s_Mirv in its animator alone. What the shot leaves behind is the separate s_NapExp
// sequence.
const StateRec s_Napalm[] = {LOOP4(s_Napalm, 2035, 12, DoNapalm)};
const StateRec s_Fireball[] = {LOOP4(s_Fireball, 2035, 12, DoFireball)};
const StateRec s_Ring[] = {LOOP4(s_Ring, 2035, 12, DoRing)};
// Frame for frame the same as s_Ring, with the same animator. It stays a table of its own because
// the save list has an entry for each, and a saved state refers to one or the other.
const StateRec s_Ring2[] = {LOOP4(s_Ring2, 2035, 12, DoRing)};
// The burning drop napalm leaves: it burns once as it lands, then flickers out.
const StateRec s_NapExp[] = {
    {3072, 6, nullptr, &s_NapExp[1]}, {3072, SF_QUICK_CALL, DoDamageTest, &s_NapExp[2]},
    {3073, 6, nullptr, &s_NapExp[3]}, {3074, 6, nullptr, &s_NapExp[4]}, {3075, 6, nullptr, &s_NapExp[5]},
    {3076, 6, nullptr, &s_NapExp[6]}, {3077, 6, nullptr, &s_NapExp[7]}, {3078, 6, nullptr, &s_NapExp[8]},
    {3079, 6, nullptr, &s_NapExp[9]}, {3080, 6, nullptr, &s_NapExp[10]}, {3081, 6, nullptr, &s_NapExp[11]},
    {3082, 6, nullptr, &s_NapExp[12]}, {3083, 6, nullptr, &s_NapExp[13]}, {3084, 6, nullptr, &s_NapExp[14]},
    {3085, 6, nullptr, &s_NapExp[15]}, {3086, 6, nullptr, &s_NapExp[16]}, {3087, 4, nullptr, &s_NapExp[17]},
    {3088, 4, nullptr, &s_NapExp[18]}, {3089, 4, nullptr, &s_NapExp[19]}, {3090, 4, nullptr, &s_NapExp[20]},
    {3091, 4, nullptr, &s_NapExp[21]}, {3092, 4, nullptr, &s_NapExp[22]}, {3093, 4, nullptr, &s_NapExp[23]},
    {3093, 4, DoSuicide, &s_NapExp[23]},
};
// An eight-picture tumble, 2197 to 2204, that repeats every 48 tics. There is no end state, so
// removal is up to DoLavaBoulder.
const StateRec s_LavaBoulder[] = {
    {2197, 6, DoLavaBoulder, &s_LavaBoulder[1]}, {2198, 6, DoLavaBoulder, &s_LavaBoulder[2]},
    {2199, 6, DoLavaBoulder, &s_LavaBoulder[3]}, {2200, 6, DoLavaBoulder, &s_LavaBoulder[4]},
    {2201, 6, DoLavaBoulder, &s_LavaBoulder[5]}, {2202, 6, DoLavaBoulder, &s_LavaBoulder[6]},
    {2203, 6, DoLavaBoulder, &s_LavaBoulder[7]}, {2204, 6, DoLavaBoulder, &s_LavaBoulder[0]},
};
// The boulder's pictures again, but run by DoShrapDamage: these are the sixteen pieces that
// LavaBoulderShrap throws when ID 2196 bursts. SpawnShrap passes them the boulder's owner.
const StateRec s_LavaShard[] = {
    {2197, 6, DoShrapDamage, &s_LavaShard[1]}, {2198, 6, DoShrapDamage, &s_LavaShard[2]},
    {2199, 6, DoShrapDamage, &s_LavaShard[3]}, {2200, 6, DoShrapDamage, &s_LavaShard[4]},
    {2201, 6, DoShrapDamage, &s_LavaShard[5]}, {2202, 6, DoShrapDamage, &s_LavaShard[6]},
    {2203, 6, DoShrapDamage, &s_LavaShard[7]}, {2204, 6, DoShrapDamage, &s_LavaShard[0]},
};
// The flying shot; its burst uses the same four pictures through the next table.
const StateRec s_Electro[] = {LOOP4(s_Electro, 2025, 12, DoElectro)};
// Thrown twelve at a time by ElectroShrap, which gives the pieces ID 2027 rather than the table's
// first picture 2025. Whoever tests for the pieces by ID must use the row's value.
const StateRec s_ElectroShrap[] = {LOOP4(s_ElectroShrap, 2025, 12, DoShrapDamage)};
// In flight this looks like the serpent meteor, pictures 2031 to 2034, but it has one sequence for
// all directions and its own mover.
const StateRec s_CoolgFire[] = {LOOP4(s_CoolgFire, 2031, 8, DoCoolgFire)};
// The closing sequence shows five pictures of 3 tics, 15 tics in all, and then removes the sprite.
// The last picture is listed twice so that the removing state has something to show and the fifth
// picture still gets its full time.
const StateRec s_CoolgFireDone[] = {
    {2410, 3, nullptr, &s_CoolgFireDone[1]}, {2411, 3, nullptr, &s_CoolgFireDone[2]},
    {2412, 3, nullptr, &s_CoolgFireDone[3]}, {2413, 3, nullptr, &s_CoolgFireDone[4]},
    {2414, 3, nullptr, &s_CoolgFireDone[5]}, {2414, 3, DoSuicide, &s_CoolgFireDone[5]},
};
// The four entries must keep the order and number of those in s_StarDown, since StarDownState
// carries the index from one table to the other.
const StateRec s_Star[] = {LOOP4(s_Star, 2102, 6, DoStar)};
// The seen-from-above counterpart of s_Star with the same animator, so swapping the state changes
// the look of the star and not its flight.
const StateRec s_StarDown[] = {LOOP4(s_StarDown, 2066, 6, DoStar)};
// No animator and a link to itself: a stuck star stays as it is until something outside this table
// removes it.
const StateRec s_StarStuck[] = {{2102, 6, nullptr, &s_StarStuck[0]}};
const StateRec s_StarDownStuck[] = {{2066, 6, nullptr, &s_StarDownStuck[0]}};
// PlayerHeadHurl1 throws this one. It has a single picture, and its size is drawn for each piece
// in SpawnShrap.
const StateRec s_Vomit1[] = {{1719, 16, DoVomit, &s_Vomit1[0]}};
// Shows 1721, the picture that s_VomitSplash also uses once it has landed; the animators tell the
// two apart.
const StateRec s_Vomit2[] = {{1721, 16, DoVomit, &s_Vomit2[0]}};
// Landed vomit lies as a splat until its wait runs out.
const StateRec s_VomitSplash[] = {{1721, 8, DoVomitSplash, &s_VomitSplash[0]}};
// Six entries from four pictures: 2106 up to 2109 and back down through 2108 and 2107. The end
// pictures are not doubled, which makes the 72-tic swing even in both directions.
const StateRec s_BloodWorm[] = {
    {2106, 12, DoBloodWorm, &s_BloodWorm[1]}, {2107, 12, DoBloodWorm, &s_BloodWorm[2]},
    {2108, 12, DoBloodWorm, &s_BloodWorm[3]}, {2109, 12, DoBloodWorm, &s_BloodWorm[4]},
    {2108, 12, DoBloodWorm, &s_BloodWorm[5]}, {2107, 12, DoBloodWorm, &s_BloodWorm[0]},
};

// Smoke and rings the shots leave behind.
const StateRec s_Puff[] = {
    {1748, 8, DoPuff, &s_Puff[1]}, {1749, 8, DoPuff, &s_Puff[2]}, {1750, 8, DoPuff, &s_Puff[3]},
    {1751, 8, DoPuff, &s_Puff[4]}, {1752, 8, DoPuff, &s_Puff[5]}, {1753, 8, DoPuff, &s_Puff[6]},
    {1753, 100, DoSuicide, &s_Puff[6]},
};
// Repeats s_Puff with its own links, so a laser puff can be told from an ordinary one by its
// state. A change to the timing of one does not reach the other.
const StateRec s_LaserPuff[] = {
    {1748, 8, DoPuff, &s_LaserPuff[1]}, {1749, 8, DoPuff, &s_LaserPuff[2]}, {1750, 8, DoPuff, &s_LaserPuff[3]},
    {1751, 8, DoPuff, &s_LaserPuff[4]}, {1752, 8, DoPuff, &s_LaserPuff[5]}, {1753, 8, DoPuff, &s_LaserPuff[6]},
    {1753, 100, DoSuicide, &s_LaserPuff[6]},
};
// The macro writes sixteen pictures of 6 tics, 96 tics in all, then the last picture again in a
// state that removes the sprite. It names s_RailPuff directly, so r must be the row in which it is
// placed; a wrong r would send the sequence into another row.
#define RAILPUFF_ROW(r, p)                                                                                      \
    {{p + 0, 6, DoRailPuff, &s_RailPuff[r][1]},   {p + 1, 6, DoRailPuff, &s_RailPuff[r][2]},                   \
     {p + 2, 6, DoRailPuff, &s_RailPuff[r][3]},   {p + 3, 6, DoRailPuff, &s_RailPuff[r][4]},                   \
     {p + 4, 6, DoRailPuff, &s_RailPuff[r][5]},   {p + 5, 6, DoRailPuff, &s_RailPuff[r][6]},                   \
     {p + 6, 6, DoRailPuff, &s_RailPuff[r][7]},   {p + 7, 6, DoRailPuff, &s_RailPuff[r][8]},                   \
     {p + 8, 6, DoRailPuff, &s_RailPuff[r][9]},   {p + 9, 6, DoRailPuff, &s_RailPuff[r][10]},                  \
     {p + 10, 6, DoRailPuff, &s_RailPuff[r][11]}, {p + 11, 6, DoRailPuff, &s_RailPuff[r][12]},                 \
     {p + 12, 6, DoRailPuff, &s_RailPuff[r][13]}, {p + 13, 6, DoRailPuff, &s_RailPuff[r][14]},                 \
     {p + 14, 6, DoRailPuff, &s_RailPuff[r][15]}, {p + 15, 6, DoRailPuff, &s_RailPuff[r][16]},                 \
     {p + 15, 100, DoSuicide, &s_RailPuff[r][16]}}
// The bases lie sixteen apart, matching the sixteen pictures a row uses: 3969 to 3984, 3985 to
// 4000 and 4001 to 4016.
const StateRec s_RailPuff[3][17] = {RAILPUFF_ROW(0, 3969), RAILPUFF_ROW(1, 3985), RAILPUFF_ROW(2, 4001)};
// Three ring sequences over five view angles: the side views share theirs.
const StateGroup sg_RailPuff = {{s_RailPuff[0], s_RailPuff[1], s_RailPuff[2], s_RailPuff[1], s_RailPuff[0]}};
// Five pictures of 10 tics with no animator, so the splash stays where it was put and is gone
// after 50 tics.
const StateRec s_Splash[] = {
    {772, 10, nullptr, &s_Splash[1]}, {773, 10, nullptr, &s_Splash[2]}, {774, 10, nullptr, &s_Splash[3]},
    {775, 10, nullptr, &s_Splash[4]}, {776, 10, nullptr, &s_Splash[5]}, {776, 10, DoSuicide, &s_Splash[5]},
};
// Six pictures of 8 tics, 48 tics in all. As in the splash above, the last picture appears a
// second time for the state that removes the sprite.
const StateRec s_GoreFloorSplash[] = {
    {1710, 8, nullptr, &s_GoreFloorSplash[1]}, {1711, 8, nullptr, &s_GoreFloorSplash[2]},
    {1712, 8, nullptr, &s_GoreFloorSplash[3]}, {1713, 8, nullptr, &s_GoreFloorSplash[4]},
    {1714, 8, nullptr, &s_GoreFloorSplash[5]}, {1715, 8, nullptr, &s_GoreFloorSplash[6]},
    {1715, 8, DoSuicide, &s_GoreFloorSplash[6]},
};
#undef ROT5
#undef GROUP5
#undef LOOP4
#undef RAILPUFF_ROW
// clang-format on

// The star's seen-from-above tables hold their states at the same places as the flying and stuck tables.
const StateRec *StarDownState(const StateRec *state)
{
    // The distance from the start of s_Star is carried over, so the spin goes on without a jump:
    // &s_Star[2] becomes &s_StarDown[2]. The limit of 4 has to follow the length of both tables.
    if (state >= s_Star && state < s_Star + 4) return s_StarDown + (state - s_Star);
    // The stuck star has a single state, so comparing with the start of its table is enough.
    if (state == s_StarStuck) return s_StarDownStuck;
    // Any state outside the two star tables gives null, and that includes one which is already a
    // seen-from-above state. Callers have to test the result before using it.
    return nullptr;
}

// ---------------------------------------------------------------------------------------------------------------
// Explosion and flame state tables

// clang-format off
#define S(t, i, p, tics, anim) {p, tics, anim, &t[i + 1]}
// A quick call holds SF_QUICK_CALL where other entries hold their tics: it is there for its
// function, not for its picture. As with S, the index must be the entry's real position, because
// the link goes to i + 1.
#define Q(t, i, p, anim) {p, SF_QUICK_CALL, anim, &t[i + 1]}
// Ends a sequence: the state runs DoSuicide and links to itself rather than past the end of the
// table, so it must be the last entry.
#define END(t, i, p) {p, 100, DoSuicide, &t[i]}

// Frames 3100..3120 at tics each, quick calls after 3100 (with an extra one) and after 3107, as the bolt's blast.
#define BOLT_EXP(t, tics, anim, q1, q2, q3)                                                                   \
    S(t, 0, 3100, tics, anim), Q(t, 1, 3100, q1), Q(t, 2, 3100, q2), S(t, 3, 3101, tics, anim),                 \
    S(t, 4, 3102, tics, anim), S(t, 5, 3103, tics, anim), S(t, 6, 3104, tics, anim), S(t, 7, 3105, tics, anim), \
    S(t, 8, 3106, tics, anim), S(t, 9, 3107, tics, anim), Q(t, 10, 3107, q3), S(t, 11, 3108, tics, anim),       \
    S(t, 12, 3109, tics, anim), S(t, 13, 3110, tics, anim), S(t, 14, 3111, tics, anim), S(t, 15, 3112, tics, anim), \
    S(t, 16, 3113, tics, anim), S(t, 17, 3114, tics, anim), S(t, 18, 3115, tics, anim), S(t, 19, 3116, tics, anim), \
    S(t, 20, 3117, tics, anim), S(t, 21, 3118, tics, anim), S(t, 22, 3119, tics, anim), S(t, 23, 3120, tics, anim), \
    END(t, 24, 3120)

// Twenty-one pictures of 7 tics make the blast last 147 tics. Shrapnel goes out twice: after the
// first picture, at 7 tics, and after picture 3107, at 56 tics. The null first quick call just
// fills its slot, as the macro has a fixed layout of 25 entries.
const StateRec s_BoltExp[25] = {BOLT_EXP(s_BoltExp, 7, nullptr, nullptr, SpawnShrapX, SpawnShrapX)};
// Matches s_BoltExp in pictures, timing and calls, but has its own links and its own place in the
// save list.
const StateRec s_TankShellExp[25] = {BOLT_EXP(s_TankShellExp, 7, nullptr, nullptr, SpawnShrapX, SpawnShrapX)};
// The quickest of the four at 4 tics a picture, 84 in all. With null in the three quick calls it
// is pure show: damage and shrapnel have to come from elsewhere.
const StateRec s_TracerExp[25] = {BOLT_EXP(s_TracerExp, 4, nullptr, nullptr, nullptr, nullptr)};
// DoSectorExp stands both as the animator of the timed pictures and in the three quick calls, so
// it runs throughout the blast and must cope with being called many times for one sprite.
const StateRec s_SectorExp[25] = {BOLT_EXP(s_SectorExp, 7, DoSectorExp, DoSectorExp, DoSectorExp, DoSectorExp)};

// Written out by hand because it has one quick call where BOLT_EXP has three. The damage test
// comes once, after the first 3 tics, so the blast hurts near its start and the remaining pictures
// are show. It lasts 63 tics.
const StateRec s_MicroExp[23] = {
    S(s_MicroExp, 0, 3100, 3, nullptr), Q(s_MicroExp, 1, 3100, DoExpDamageTest),
    S(s_MicroExp, 2, 3101, 3, nullptr), S(s_MicroExp, 3, 3102, 3, nullptr), S(s_MicroExp, 4, 3103, 3, nullptr),
    S(s_MicroExp, 5, 3104, 3, nullptr), S(s_MicroExp, 6, 3105, 3, nullptr), S(s_MicroExp, 7, 3106, 3, nullptr),
    S(s_MicroExp, 8, 3107, 3, nullptr), S(s_MicroExp, 9, 3108, 3, nullptr), S(s_MicroExp, 10, 3109, 3, nullptr),
    S(s_MicroExp, 11, 3110, 3, nullptr), S(s_MicroExp, 12, 3111, 3, nullptr), S(s_MicroExp, 13, 3112, 3, nullptr),
    S(s_MicroExp, 14, 3113, 3, nullptr), S(s_MicroExp, 15, 3114, 3, nullptr), S(s_MicroExp, 16, 3115, 3, nullptr),
    S(s_MicroExp, 17, 3116, 3, nullptr), S(s_MicroExp, 18, 3117, 3, nullptr), S(s_MicroExp, 19, 3118, 3, nullptr),
    S(s_MicroExp, 20, 3119, 3, nullptr), S(s_MicroExp, 21, 3120, 3, nullptr), END(s_MicroExp, 22, 3120),
};

// A plain picture of 6 tics. The index is still given by hand, so inserting an entry means
// renumbering those after it, the END entry and the array size.
#define F6(t, i, p) S(t, i, p, 6, nullptr)
// DoMineExp runs after three pictures, at 18 tics, and DoMineExpMine after eighteen, at 108 tics.
// Quick calls take no time of their own, so the twenty-two timed pictures still add up to 132
// tics.
const StateRec s_MineExp[25] = {
    F6(s_MineExp, 0, 3121), F6(s_MineExp, 1, 3122), F6(s_MineExp, 2, 3123), Q(s_MineExp, 3, 3124, DoMineExp),
    F6(s_MineExp, 4, 3124), F6(s_MineExp, 5, 3125), F6(s_MineExp, 6, 3126), F6(s_MineExp, 7, 3127),
    F6(s_MineExp, 8, 3128), F6(s_MineExp, 9, 3129), F6(s_MineExp, 10, 3130), F6(s_MineExp, 11, 3131),
    F6(s_MineExp, 12, 3132), F6(s_MineExp, 13, 3133), F6(s_MineExp, 14, 3134), F6(s_MineExp, 15, 3135),
    F6(s_MineExp, 16, 3136), F6(s_MineExp, 17, 3137), F6(s_MineExp, 18, 3138), Q(s_MineExp, 19, 3138, DoMineExpMine),
    F6(s_MineExp, 20, 3139), F6(s_MineExp, 21, 3140), F6(s_MineExp, 22, 3141), F6(s_MineExp, 23, 3142),
    END(s_MineExp, 24, 3142),
};
// Three quick calls spread the secondary blasts over the life of the main one: at 42, 78 and 108
// tics, after 7, 13 and 18 pictures. Moving a call past a picture shifts its blast by 6 tics.
const StateRec s_GrenadeExp[26] = {
    F6(s_GrenadeExp, 0, 3121), F6(s_GrenadeExp, 1, 3122), F6(s_GrenadeExp, 2, 3123), F6(s_GrenadeExp, 3, 3124),
    F6(s_GrenadeExp, 4, 3125), F6(s_GrenadeExp, 5, 3126), F6(s_GrenadeExp, 6, 3127),
    Q(s_GrenadeExp, 7, 3127, SpawnGrenadeSmallExp), F6(s_GrenadeExp, 8, 3128), F6(s_GrenadeExp, 9, 3129),
    F6(s_GrenadeExp, 10, 3130), F6(s_GrenadeExp, 11, 3131), F6(s_GrenadeExp, 12, 3132), F6(s_GrenadeExp, 13, 3133),
    Q(s_GrenadeExp, 14, 3133, SpawnGrenadeSmallExp), F6(s_GrenadeExp, 15, 3134), F6(s_GrenadeExp, 16, 3135),
    F6(s_GrenadeExp, 17, 3136), F6(s_GrenadeExp, 18, 3137), F6(s_GrenadeExp, 19, 3138),
    Q(s_GrenadeExp, 20, 3138, SpawnGrenadeSmallExp), F6(s_GrenadeExp, 21, 3139), F6(s_GrenadeExp, 22, 3140),
    F6(s_GrenadeExp, 23, 3141), F6(s_GrenadeExp, 24, 3142), END(s_GrenadeExp, 25, 3142),
};
// The pictures of s_GrenadeExp without its quick calls. That is what ends the chain: a secondary
// blast sets off no further ones from its own states.
const StateRec s_GrenadeSmallExp[23] = {
    F6(s_GrenadeSmallExp, 0, 3121), F6(s_GrenadeSmallExp, 1, 3122), F6(s_GrenadeSmallExp, 2, 3123),
    F6(s_GrenadeSmallExp, 3, 3124), F6(s_GrenadeSmallExp, 4, 3125), F6(s_GrenadeSmallExp, 5, 3126),
    F6(s_GrenadeSmallExp, 6, 3127), F6(s_GrenadeSmallExp, 7, 3128), F6(s_GrenadeSmallExp, 8, 3129),
    F6(s_GrenadeSmallExp, 9, 3130), F6(s_GrenadeSmallExp, 10, 3131), F6(s_GrenadeSmallExp, 11, 3132),
    F6(s_GrenadeSmallExp, 12, 3133), F6(s_GrenadeSmallExp, 13, 3134), F6(s_GrenadeSmallExp, 14, 3135),
    F6(s_GrenadeSmallExp, 15, 3136), F6(s_GrenadeSmallExp, 16, 3137), F6(s_GrenadeSmallExp, 17, 3138),
    F6(s_GrenadeSmallExp, 18, 3139), F6(s_GrenadeSmallExp, 19, 3140), F6(s_GrenadeSmallExp, 20, 3141),
    F6(s_GrenadeSmallExp, 21, 3142), END(s_GrenadeSmallExp, 22, 3142),
};
#undef F6
// As F6 above but with 7 tics, for the tables that follow.
#define F7(t, i, p) S(t, i, p, 7, nullptr)
// Stops at picture 3119, one short of the bolt's blast, and makes no calls, so the 140 tics are
// show until the sprite removes itself.
const StateRec s_BasicExp[21] = {
    F7(s_BasicExp, 0, 3100), F7(s_BasicExp, 1, 3101), F7(s_BasicExp, 2, 3102), F7(s_BasicExp, 3, 3103),
    F7(s_BasicExp, 4, 3104), F7(s_BasicExp, 5, 3105), F7(s_BasicExp, 6, 3106), F7(s_BasicExp, 7, 3107),
    F7(s_BasicExp, 8, 3108), F7(s_BasicExp, 9, 3109), F7(s_BasicExp, 10, 3110), F7(s_BasicExp, 11, 3111),
    F7(s_BasicExp, 12, 3112), F7(s_BasicExp, 13, 3113), F7(s_BasicExp, 14, 3114), F7(s_BasicExp, 15, 3115),
    F7(s_BasicExp, 16, 3116), F7(s_BasicExp, 17, 3117), F7(s_BasicExp, 18, 3118), F7(s_BasicExp, 19, 3119),
    END(s_BasicExp, 20, 3119),
};
// Six pictures of 7 tics, 42 tics in all, and an END entry at index 6. The three tables built from
// it therefore need exactly seven entries.
#define METEOR_EXP(t) F7(t, 0, 2115), F7(t, 1, 2116), F7(t, 2, 2117), F7(t, 3, 2118), F7(t, 4, 2119), F7(t, 5, 2120), END(t, 6, 2120)
// One table for each kind of meteor, all with the same content. The separate copies let a saved or
// compared state tell which meteor burst.
const StateRec s_MeteorExp[7] = {METEOR_EXP(s_MeteorExp)};
// Takes its name as the macro argument so that its links lead into this table; passing another
// table's name would still compile and would let the sequence wander off into that one.
const StateRec s_MirvMeteorExp[7] = {METEOR_EXP(s_MirvMeteorExp)};
// The serpent meteor's copy, with nothing of its own beyond the links.
const StateRec s_SerpMeteorExp[7] = {METEOR_EXP(s_SerpMeteorExp)};
#undef F7
// Takes the first three and the last four pictures of the blast and skips 3103 to 3116, so the
// flame flares and fades without the full burst. Seven pictures of 15 tics last 105 tics.
const StateRec s_BigGunFlame[8] = {
    S(s_BigGunFlame, 0, 3100, 15, nullptr), S(s_BigGunFlame, 1, 3101, 15, nullptr), S(s_BigGunFlame, 2, 3102, 15, nullptr),
    S(s_BigGunFlame, 3, 3117, 15, nullptr), S(s_BigGunFlame, 4, 3118, 15, nullptr), S(s_BigGunFlame, 5, 3119, 15, nullptr),
    S(s_BigGunFlame, 6, 3120, 15, nullptr), END(s_BigGunFlame, 7, 3120),
};
// Five pictures of 8 tics, 40 tics in all, with no animator: the fire left after a fireball is a
// different table, s_FireballFlames.
const StateRec s_FireballExp[6] = {
    S(s_FireballExp, 0, 3196, 8, nullptr), S(s_FireballExp, 1, 3197, 8, nullptr), S(s_FireballExp, 2, 3198, 8, nullptr),
    S(s_FireballExp, 3, 3199, 8, nullptr), S(s_FireballExp, 4, 3200, 8, nullptr), END(s_FireballExp, 5, 3200),
};
// Index and picture come from the same number, so an entry cannot show the wrong picture for its
// place: M25(4) is entry 4 with picture 3284.
#define M25(i) S(s_NukeMushroom, i, 3280 + i, 25, nullptr)
// Nineteen pictures of 25 tics keep the cloud up for 475 tics, far longer than the blasts above.
// Unlike in those, the END entry brings a picture of its own, 3299, instead of repeating the one
// before.
const StateRec s_NukeMushroom[20] = {
    M25(0), M25(1), M25(2), M25(3), M25(4), M25(5), M25(6), M25(7), M25(8), M25(9), M25(10), M25(11), M25(12),
    M25(13), M25(14), M25(15), M25(16), M25(17), M25(18), END(s_NukeMushroom, 19, 3299),
};
#undef M25
// Fourteen pictures in a loop of 84 tics. The last entry is written out because it links back to
// the first where S would link past the end.
#define FLAMES(t, anim)                                                                                          \
    S(t, 0, 3212, 6, anim), S(t, 1, 3213, 6, anim), S(t, 2, 3214, 6, anim), S(t, 3, 3215, 6, anim),             \
    S(t, 4, 3216, 6, anim), S(t, 5, 3217, 6, anim), S(t, 6, 3218, 6, anim), S(t, 7, 3219, 6, anim),             \
    S(t, 8, 3220, 6, anim), S(t, 9, 3221, 6, anim), S(t, 10, 3222, 6, anim), S(t, 11, 3223, 6, anim),           \
    S(t, 12, 3224, 6, anim), {3225, 6, anim, &t[0]}
// With no end state in the loop, DoFireballFlames has to decide when the fire goes out.
const StateRec s_FireballFlames[14] = {FLAMES(s_FireballFlames, DoFireballFlames)};
// The same loop under DoBreakFlames. The animator is again the one thing that differs, so changes
// to the pictures belong in FLAMES and reach both.
const StateRec s_BreakFlames[14] = {FLAMES(s_BreakFlames, DoBreakFlames)};
#undef FLAMES
// The teleport flash of a palette-25 meteor: it hatches a ripper near its end.
const StateRec s_TeleportEffect2[20] = {
    S(s_TeleportEffect2, 0, 3240, 6, nullptr), S(s_TeleportEffect2, 1, 3241, 6, nullptr),
    S(s_TeleportEffect2, 2, 3242, 6, nullptr), S(s_TeleportEffect2, 3, 3243, 6, nullptr),
    S(s_TeleportEffect2, 4, 3244, 6, nullptr), S(s_TeleportEffect2, 5, 3245, 6, nullptr),
    S(s_TeleportEffect2, 6, 3246, 6, nullptr), S(s_TeleportEffect2, 7, 3247, 6, nullptr),
    S(s_TeleportEffect2, 8, 3248, 6, nullptr), S(s_TeleportEffect2, 9, 3249, 6, nullptr),
    S(s_TeleportEffect2, 10, 3250, 6, nullptr), S(s_TeleportEffect2, 11, 3251, 6, nullptr),
    S(s_TeleportEffect2, 12, 3252, 6, nullptr), S(s_TeleportEffect2, 13, 3253, 6, nullptr),
    S(s_TeleportEffect2, 14, 3254, 6, nullptr), Q(s_TeleportEffect2, 15, 3254, DoTeleRipper),
    S(s_TeleportEffect2, 16, 3255, 6, nullptr), S(s_TeleportEffect2, 17, 3256, 6, nullptr),
    S(s_TeleportEffect2, 18, 3257, 6, nullptr), END(s_TeleportEffect2, 19, 3257),
};
// A plain meteor flies on the serpent meteor's pictures and does nothing of its own.
#define METEOR_ROW(r) {{2031, 8, DoMeteor, &s_Meteor[r][1]}, {2032, 8, DoMeteor, &s_Meteor[r][2]}, \
                       {2033, 8, DoMeteor, &s_Meteor[r][3]}, {2034, 8, DoMeteor, &s_Meteor[r][0]}}
// The row number goes into the links, so each row loops within itself. All five show the same
// pictures, which lets a meteor be used wherever a five-view group is expected.
const StateRec s_Meteor[5][4] = {METEOR_ROW(0), METEOR_ROW(1), METEOR_ROW(2), METEOR_ROW(3), METEOR_ROW(4)};
#undef METEOR_ROW
// Written out in full because GROUP5 has already been undefined by this point.
const StateGroup sg_Meteor = {{s_Meteor[0], s_Meteor[1], s_Meteor[2], s_Meteor[3], s_Meteor[4]}};
// Impact smoke rises on the puff's frames; the sparks flash and go.
#define SMOKE(t, anim)                                                                                           \
    S(t, 0, 1748, 4, anim), S(t, 1, 1749, 4, anim), S(t, 2, 1750, 4, anim), S(t, 3, 1751, 4, anim),             \
    S(t, 4, 1752, 4, anim), S(t, 5, 1753, 4, anim), END(t, 6, 1753)
// The frames last 24 tics in all, after which the END entry removes the smoke; DoUziSmoke runs
// during the timed pictures.
const StateRec s_UziSmoke[7] = {SMOKE(s_UziSmoke, DoUziSmoke)};
// Same frames and length as the Uzi's smoke; a table of its own lets DoShotgunSmoke move it
// differently.
const StateRec s_ShotgunSmoke[7] = {SMOKE(s_ShotgunSmoke, DoShotgunSmoke)};
#undef SMOKE
#undef BOLT_EXP
#undef METEOR_EXP
// clang-format on

// The pieces and the break states of decorations.
// clang-format off
const StateRec s_GoreHead[12] = {
    {1670, 16, DoShrapJumpFall, &s_GoreHead[1]}, {1671, 16, DoShrapJumpFall, &s_GoreHead[2]}, {1672, 16, DoShrapJumpFall, &s_GoreHead[3]},
    {1673, 16, DoShrapJumpFall, &s_GoreHead[4]}, {1674, 16, DoShrapJumpFall, &s_GoreHead[5]}, {1675, 16, DoShrapJumpFall, &s_GoreHead[6]},
    {1676, 16, DoShrapJumpFall, &s_GoreHead[7]}, {1677, 16, DoShrapJumpFall, &s_GoreHead[8]}, {1678, 16, DoShrapJumpFall, &s_GoreHead[9]},
    {1679, 16, DoShrapJumpFall, &s_GoreHead[10]}, {1680, 16, DoShrapJumpFall, &s_GoreHead[11]}, {1681, 16, DoShrapJumpFall, &s_GoreHead[0]},
};
// The gore pieces loop without an end state, so DoShrapJumpFall decides when they stop. The leg
// has no size case in SpawnShrap and takes the 21 by 21 of the arm thrown before it.
const StateRec s_GoreLeg[3] = {
    {1689, 16, DoShrapJumpFall, &s_GoreLeg[1]}, {1690, 16, DoShrapJumpFall, &s_GoreLeg[2]}, {1691, 16, DoShrapJumpFall, &s_GoreLeg[0]},
};
const StateRec s_GoreEye[4] = {
    {1692, 16, DoShrapJumpFall, &s_GoreEye[1]}, {1693, 16, DoShrapJumpFall, &s_GoreEye[2]}, {1694, 16, DoShrapJumpFall, &s_GoreEye[3]},
    {1695, 16, DoShrapJumpFall, &s_GoreEye[0]},
};
// Thrown in PlayerGoreFly right after the skull cap. Its ID 1696 has no case in SpawnShrap's size
// switch, so it normally keeps the cap's 24 by 24 and its bounce setting.
const StateRec s_GoreTorso[8] = {
    {1696, 16, DoShrapJumpFall, &s_GoreTorso[1]}, {1697, 16, DoShrapJumpFall, &s_GoreTorso[2]}, {1698, 16, DoShrapJumpFall, &s_GoreTorso[3]},
    {1699, 16, DoShrapJumpFall, &s_GoreTorso[4]}, {1700, 16, DoShrapJumpFall, &s_GoreTorso[5]}, {1701, 16, DoShrapJumpFall, &s_GoreTorso[6]},
    {1702, 16, DoShrapJumpFall, &s_GoreTorso[7]}, {1703, 16, DoShrapJumpFall, &s_GoreTorso[0]},
};
// The first picture, 1550, is also the ID the shrapnel rows use, and SpawnShrap sets the arm's
// size by that number. Renumbering the pictures would mean changing the rows and the switch too.
const StateRec s_GoreArm[12] = {
    {1550, 16, DoShrapJumpFall, &s_GoreArm[1]}, {1551, 16, DoShrapJumpFall, &s_GoreArm[2]}, {1552, 16, DoShrapJumpFall, &s_GoreArm[3]},
    {1553, 16, DoShrapJumpFall, &s_GoreArm[4]}, {1554, 16, DoShrapJumpFall, &s_GoreArm[5]}, {1555, 16, DoShrapJumpFall, &s_GoreArm[6]},
    {1556, 16, DoShrapJumpFall, &s_GoreArm[7]}, {1557, 16, DoShrapJumpFall, &s_GoreArm[8]}, {1558, 16, DoShrapJumpFall, &s_GoreArm[9]},
    {1559, 16, DoShrapJumpFall, &s_GoreArm[10]}, {1560, 16, DoShrapJumpFall, &s_GoreArm[11]}, {1561, 16, DoShrapJumpFall, &s_GoreArm[0]},
};
// Thrown under ID 903, which SpawnShrap gives a size of 20 by 20 with bounce off, whatever size
// was chosen for the parent.
const StateRec s_GoreLung[12] = {
    {903, 16, DoShrapJumpFall, &s_GoreLung[1]}, {904, 16, DoShrapJumpFall, &s_GoreLung[2]}, {905, 16, DoShrapJumpFall, &s_GoreLung[3]},
    {906, 16, DoShrapJumpFall, &s_GoreLung[4]}, {907, 16, DoShrapJumpFall, &s_GoreLung[5]}, {908, 16, DoShrapJumpFall, &s_GoreLung[6]},
    {909, 16, DoShrapJumpFall, &s_GoreLung[7]}, {910, 16, DoShrapJumpFall, &s_GoreLung[8]}, {911, 16, DoShrapJumpFall, &s_GoreLung[9]},
    {912, 16, DoShrapJumpFall, &s_GoreLung[10]}, {913, 16, DoShrapJumpFall, &s_GoreLung[11]}, {914, 16, DoShrapJumpFall, &s_GoreLung[0]},
};
// Shares the size case of the lung through ID 918. Twelve pictures of 16 tics make a full tumble
// take 192 tics.
const StateRec s_GoreLiver[12] = {
    {918, 16, DoShrapJumpFall, &s_GoreLiver[1]}, {919, 16, DoShrapJumpFall, &s_GoreLiver[2]}, {920, 16, DoShrapJumpFall, &s_GoreLiver[3]},
    {921, 16, DoShrapJumpFall, &s_GoreLiver[4]}, {922, 16, DoShrapJumpFall, &s_GoreLiver[5]}, {923, 16, DoShrapJumpFall, &s_GoreLiver[6]},
    {924, 16, DoShrapJumpFall, &s_GoreLiver[7]}, {925, 16, DoShrapJumpFall, &s_GoreLiver[8]}, {926, 16, DoShrapJumpFall, &s_GoreLiver[9]},
    {927, 16, DoShrapJumpFall, &s_GoreLiver[10]}, {928, 16, DoShrapJumpFall, &s_GoreLiver[11]}, {929, 16, DoShrapJumpFall, &s_GoreLiver[0]},
};
// With the head, one of the two gore IDs for which SpawnShrap turns bounce on; later pieces whose
// IDs set nothing take that over.
const StateRec s_GoreSkullCap[12] = {
    {933, 16, DoShrapJumpFall, &s_GoreSkullCap[1]}, {934, 16, DoShrapJumpFall, &s_GoreSkullCap[2]}, {935, 16, DoShrapJumpFall, &s_GoreSkullCap[3]},
    {936, 16, DoShrapJumpFall, &s_GoreSkullCap[4]}, {937, 16, DoShrapJumpFall, &s_GoreSkullCap[5]}, {938, 16, DoShrapJumpFall, &s_GoreSkullCap[6]},
    {939, 16, DoShrapJumpFall, &s_GoreSkullCap[7]}, {940, 16, DoShrapJumpFall, &s_GoreSkullCap[8]}, {941, 16, DoShrapJumpFall, &s_GoreSkullCap[9]},
    {942, 16, DoShrapJumpFall, &s_GoreSkullCap[10]}, {943, 16, DoShrapJumpFall, &s_GoreSkullCap[11]}, {944, 16, DoShrapJumpFall, &s_GoreSkullCap[0]},
};
// Used in the last row of SkelGore, where it follows the arm and the leg. It has no size of its
// own in SpawnShrap, so moving that row would change how large the chunks are.
const StateRec s_GoreChunkS[4] = {
    {2430, 16, DoShrapJumpFall, &s_GoreChunkS[1]}, {2431, 16, DoShrapJumpFall, &s_GoreChunkS[2]}, {2432, 16, DoShrapJumpFall, &s_GoreChunkS[3]},
    {2433, 16, DoShrapJumpFall, &s_GoreChunkS[0]},
};
// The first picture is 847, but the shrapnel rows throw this under ID 1562. DoFastShrapJumpFall
// counts the piece's wait down and removes it, which is why the loop needs no end.
const StateRec s_GoreFlame[8] = {
    {847, 8, DoFastShrapJumpFall, &s_GoreFlame[1]}, {848, 8, DoFastShrapJumpFall, &s_GoreFlame[2]}, {849, 8, DoFastShrapJumpFall, &s_GoreFlame[3]},
    {850, 8, DoFastShrapJumpFall, &s_GoreFlame[4]}, {851, 8, DoFastShrapJumpFall, &s_GoreFlame[5]}, {852, 8, DoFastShrapJumpFall, &s_GoreFlame[6]},
    {853, 8, DoFastShrapJumpFall, &s_GoreFlame[7]}, {854, 8, DoFastShrapJumpFall, &s_GoreFlame[0]},
};
// Same pictures as s_GoreFlame, flown by DoTracerShrap at half that speed for an equal stored
// step.
const StateRec s_TracerShrap[8] = {
    {847, 8, DoTracerShrap, &s_TracerShrap[1]}, {848, 8, DoTracerShrap, &s_TracerShrap[2]}, {849, 8, DoTracerShrap, &s_TracerShrap[3]},
    {850, 8, DoTracerShrap, &s_TracerShrap[4]}, {851, 8, DoTracerShrap, &s_TracerShrap[5]}, {852, 8, DoTracerShrap, &s_TracerShrap[6]},
    {853, 8, DoTracerShrap, &s_TracerShrap[7]}, {854, 8, DoTracerShrap, &s_TracerShrap[0]},
};
const StateRec s_GoreFlameChunkA[4] = {
    {839, 8, DoShrapJumpFall, &s_GoreFlameChunkA[1]}, {840, 8, DoShrapJumpFall, &s_GoreFlameChunkA[2]}, {841, 8, DoShrapJumpFall, &s_GoreFlameChunkA[3]},
    {842, 8, DoShrapJumpFall, &s_GoreFlameChunkA[0]},
};
// FlamingGore and the second lava table throw this one. It falls with DoShrapJumpFall, unlike
// s_GoreFlame, which flies straight on and ends by time.
const StateRec s_GoreFlameChunkB[4] = {
    {843, 8, DoShrapJumpFall, &s_GoreFlameChunkB[1]}, {844, 8, DoShrapJumpFall, &s_GoreFlameChunkB[2]}, {845, 8, DoShrapJumpFall, &s_GoreFlameChunkB[3]},
    {846, 8, DoShrapJumpFall, &s_GoreFlameChunkB[0]},
};
// ID 2530 has no case in SpawnShrap's switch, so coins take the size worked out there for the
// material: 16 plus the adjustment.
const StateRec s_CoinShrap[4] = {
    {2530, 12, DoShrapJumpFall, &s_CoinShrap[1]}, {2531, 12, DoShrapJumpFall, &s_CoinShrap[2]}, {2532, 12, DoShrapJumpFall, &s_CoinShrap[3]},
    {2533, 12, DoShrapJumpFall, &s_CoinShrap[0]},
};
// A single picture linked to itself, for a piece that shows no tumble. Marbels throws five of them
// unless a break asks for another amount.
const StateRec s_Marbel[1] = {
    {5096, 12, DoShrapJumpFall, &s_Marbel[0]},
};
// Glass comes in three shapes of eight pictures, from 3864, 3872 and 3880. The shrapnel rows throw
// all three under ID 3864, so the state and not the ID tells them apart.
const StateRec s_GlassShrapA[8] = {
    {3864, 12, DoShrapJumpFall, &s_GlassShrapA[1]}, {3865, 12, DoShrapJumpFall, &s_GlassShrapA[2]}, {3866, 12, DoShrapJumpFall, &s_GlassShrapA[3]},
    {3867, 12, DoShrapJumpFall, &s_GlassShrapA[4]}, {3868, 12, DoShrapJumpFall, &s_GlassShrapA[5]}, {3869, 12, DoShrapJumpFall, &s_GlassShrapA[6]},
    {3870, 12, DoShrapJumpFall, &s_GlassShrapA[7]}, {3871, 12, DoShrapJumpFall, &s_GlassShrapA[0]},
};
// The second shape follows straight on from the first; the run of eight pictures takes 96 tics,
// the same as the other two.
const StateRec s_GlassShrapB[8] = {
    {3872, 12, DoShrapJumpFall, &s_GlassShrapB[1]}, {3873, 12, DoShrapJumpFall, &s_GlassShrapB[2]}, {3874, 12, DoShrapJumpFall, &s_GlassShrapB[3]},
    {3875, 12, DoShrapJumpFall, &s_GlassShrapB[4]}, {3876, 12, DoShrapJumpFall, &s_GlassShrapB[5]}, {3877, 12, DoShrapJumpFall, &s_GlassShrapB[6]},
    {3878, 12, DoShrapJumpFall, &s_GlassShrapB[7]}, {3879, 12, DoShrapJumpFall, &s_GlassShrapB[0]},
};
const StateRec s_GlassShrapC[8] = {
    {3880, 12, DoShrapJumpFall, &s_GlassShrapC[1]}, {3881, 12, DoShrapJumpFall, &s_GlassShrapC[2]}, {3882, 12, DoShrapJumpFall, &s_GlassShrapC[3]},
    {3883, 12, DoShrapJumpFall, &s_GlassShrapC[4]}, {3884, 12, DoShrapJumpFall, &s_GlassShrapC[5]}, {3885, 12, DoShrapJumpFall, &s_GlassShrapC[6]},
    {3886, 12, DoShrapJumpFall, &s_GlassShrapC[7]}, {3887, 12, DoShrapJumpFall, &s_GlassShrapC[0]},
};
// Besides wood, ID 3924 also stands for the paper pieces, so code that goes by the ID cannot
// separate the two materials.
const StateRec s_WoodShrapA[8] = {
    {3924, 12, DoShrapJumpFall, &s_WoodShrapA[1]}, {3925, 12, DoShrapJumpFall, &s_WoodShrapA[2]}, {3926, 12, DoShrapJumpFall, &s_WoodShrapA[3]},
    {3927, 12, DoShrapJumpFall, &s_WoodShrapA[4]}, {3928, 12, DoShrapJumpFall, &s_WoodShrapA[5]}, {3929, 12, DoShrapJumpFall, &s_WoodShrapA[6]},
    {3930, 12, DoShrapJumpFall, &s_WoodShrapA[7]}, {3931, 12, DoShrapJumpFall, &s_WoodShrapA[0]},
};
const StateRec s_WoodShrapB[8] = {
    {3932, 12, DoShrapJumpFall, &s_WoodShrapB[1]}, {3933, 12, DoShrapJumpFall, &s_WoodShrapB[2]}, {3934, 12, DoShrapJumpFall, &s_WoodShrapB[3]},
    {3935, 12, DoShrapJumpFall, &s_WoodShrapB[4]}, {3936, 12, DoShrapJumpFall, &s_WoodShrapB[5]}, {3937, 12, DoShrapJumpFall, &s_WoodShrapB[6]},
    {3938, 12, DoShrapJumpFall, &s_WoodShrapB[7]}, {3939, 12, DoShrapJumpFall, &s_WoodShrapB[0]},
};
// Begins at 3941, not at 3940 where the second shape would lead on to. The gap is in the picture
// numbers, so the bases cannot be worked out by adding eight.
const StateRec s_WoodShrapC[8] = {
    {3941, 12, DoShrapJumpFall, &s_WoodShrapC[1]}, {3942, 12, DoShrapJumpFall, &s_WoodShrapC[2]}, {3943, 12, DoShrapJumpFall, &s_WoodShrapC[3]},
    {3944, 12, DoShrapJumpFall, &s_WoodShrapC[4]}, {3945, 12, DoShrapJumpFall, &s_WoodShrapC[5]}, {3946, 12, DoShrapJumpFall, &s_WoodShrapC[6]},
    {3947, 12, DoShrapJumpFall, &s_WoodShrapC[7]}, {3948, 12, DoShrapJumpFall, &s_WoodShrapC[0]},
};
// Stone follows the pattern of glass: three runs of eight from 3840, 3848 and 3856, thrown under
// the first number.
const StateRec s_StoneShrapA[8] = {
    {3840, 12, DoShrapJumpFall, &s_StoneShrapA[1]}, {3841, 12, DoShrapJumpFall, &s_StoneShrapA[2]}, {3842, 12, DoShrapJumpFall, &s_StoneShrapA[3]},
    {3843, 12, DoShrapJumpFall, &s_StoneShrapA[4]}, {3844, 12, DoShrapJumpFall, &s_StoneShrapA[5]}, {3845, 12, DoShrapJumpFall, &s_StoneShrapA[6]},
    {3846, 12, DoShrapJumpFall, &s_StoneShrapA[7]}, {3847, 12, DoShrapJumpFall, &s_StoneShrapA[0]},
};
const StateRec s_StoneShrapB[8] = {
    {3848, 12, DoShrapJumpFall, &s_StoneShrapB[1]}, {3849, 12, DoShrapJumpFall, &s_StoneShrapB[2]}, {3850, 12, DoShrapJumpFall, &s_StoneShrapB[3]},
    {3851, 12, DoShrapJumpFall, &s_StoneShrapB[4]}, {3852, 12, DoShrapJumpFall, &s_StoneShrapB[5]}, {3853, 12, DoShrapJumpFall, &s_StoneShrapB[6]},
    {3854, 12, DoShrapJumpFall, &s_StoneShrapB[7]}, {3855, 12, DoShrapJumpFall, &s_StoneShrapB[0]},
};
const StateRec s_StoneShrapC[8] = {
    {3856, 12, DoShrapJumpFall, &s_StoneShrapC[1]}, {3857, 12, DoShrapJumpFall, &s_StoneShrapC[2]}, {3858, 12, DoShrapJumpFall, &s_StoneShrapC[3]},
    {3859, 12, DoShrapJumpFall, &s_StoneShrapC[4]}, {3860, 12, DoShrapJumpFall, &s_StoneShrapC[5]}, {3861, 12, DoShrapJumpFall, &s_StoneShrapC[6]},
    {3862, 12, DoShrapJumpFall, &s_StoneShrapC[7]}, {3863, 12, DoShrapJumpFall, &s_StoneShrapC[0]},
};
// Metal uses 3888, 3896 and 3904. These tables also supply the metal in CoinShrap, MetalMix and
// WoodMix, so a change here shows in those bursts as well.
const StateRec s_MetalShrapA[8] = {
    {3888, 12, DoShrapJumpFall, &s_MetalShrapA[1]}, {3889, 12, DoShrapJumpFall, &s_MetalShrapA[2]}, {3890, 12, DoShrapJumpFall, &s_MetalShrapA[3]},
    {3891, 12, DoShrapJumpFall, &s_MetalShrapA[4]}, {3892, 12, DoShrapJumpFall, &s_MetalShrapA[5]}, {3893, 12, DoShrapJumpFall, &s_MetalShrapA[6]},
    {3894, 12, DoShrapJumpFall, &s_MetalShrapA[7]}, {3895, 12, DoShrapJumpFall, &s_MetalShrapA[0]},
};
const StateRec s_MetalShrapB[8] = {
    {3896, 12, DoShrapJumpFall, &s_MetalShrapB[1]}, {3897, 12, DoShrapJumpFall, &s_MetalShrapB[2]}, {3898, 12, DoShrapJumpFall, &s_MetalShrapB[3]},
    {3899, 12, DoShrapJumpFall, &s_MetalShrapB[4]}, {3900, 12, DoShrapJumpFall, &s_MetalShrapB[5]}, {3901, 12, DoShrapJumpFall, &s_MetalShrapB[6]},
    {3902, 12, DoShrapJumpFall, &s_MetalShrapB[7]}, {3903, 12, DoShrapJumpFall, &s_MetalShrapB[0]},
};
const StateRec s_MetalShrapC[8] = {
    {3904, 12, DoShrapJumpFall, &s_MetalShrapC[1]}, {3905, 12, DoShrapJumpFall, &s_MetalShrapC[2]}, {3906, 12, DoShrapJumpFall, &s_MetalShrapC[3]},
    {3907, 12, DoShrapJumpFall, &s_MetalShrapC[4]}, {3908, 12, DoShrapJumpFall, &s_MetalShrapC[5]}, {3909, 12, DoShrapJumpFall, &s_MetalShrapC[6]},
    {3910, 12, DoShrapJumpFall, &s_MetalShrapC[7]}, {3911, 12, DoShrapJumpFall, &s_MetalShrapC[0]},
};
// Paper shows the first four pictures of the matching wood shape, 3924 to 3927 here, and turns
// over in 48 tics instead of 96.
const StateRec s_PaperShrapA[4] = {
    {3924, 12, DoShrapJumpFall, &s_PaperShrapA[1]}, {3925, 12, DoShrapJumpFall, &s_PaperShrapA[2]}, {3926, 12, DoShrapJumpFall, &s_PaperShrapA[3]},
    {3927, 12, DoShrapJumpFall, &s_PaperShrapA[0]},
};
const StateRec s_PaperShrapB[4] = {
    {3932, 12, DoShrapJumpFall, &s_PaperShrapB[1]}, {3933, 12, DoShrapJumpFall, &s_PaperShrapB[2]}, {3934, 12, DoShrapJumpFall, &s_PaperShrapB[3]},
    {3935, 12, DoShrapJumpFall, &s_PaperShrapB[0]},
};
// Follows the third wood shape and so starts at 3941 too.
const StateRec s_PaperShrapC[4] = {
    {3941, 12, DoShrapJumpFall, &s_PaperShrapC[1]}, {3942, 12, DoShrapJumpFall, &s_PaperShrapC[2]}, {3943, 12, DoShrapJumpFall, &s_PaperShrapC[3]},
    {3944, 12, DoShrapJumpFall, &s_PaperShrapC[0]},
};
// The sparks of s_MineSpark as an endless loop. There the sequence ends itself; here
// DoFastShrapJumpFall removes the piece when its wait has run out.
const StateRec s_EMPShrap[3] = {
    {2058, 6, DoFastShrapJumpFall, &s_EMPShrap[1]}, {2059, 6, DoFastShrapJumpFall, &s_EMPShrap[2]}, {2060, 6, DoFastShrapJumpFall, &s_EMPShrap[0]},
};
// The last state has no animator and links to itself, so the broken lamp stays in the level
// showing picture 452. SpawnShrap starts this sequence on the parent itself while the glass flies
// off as new sprites.
const StateRec s_BreakLight[6] = {
    {447, 18, nullptr, &s_BreakLight[1]}, {448, 18, nullptr, &s_BreakLight[2]}, {449, 18, nullptr, &s_BreakLight[3]},
    {450, 18, nullptr, &s_BreakLight[4]}, {451, 18, nullptr, &s_BreakLight[5]}, {452, 18, nullptr, &s_BreakLight[5]},
};
// Ends on its last picture like the lamp, but that state also runs DoDefaultStat, which no other
// break sequence here does.
const StateRec s_BreakBarrel[6] = {
    {457, 18, nullptr, &s_BreakBarrel[1]}, {458, 18, nullptr, &s_BreakBarrel[2]}, {459, 18, nullptr, &s_BreakBarrel[3]},
    {460, 18, nullptr, &s_BreakBarrel[4]}, {461, 18, nullptr, &s_BreakBarrel[5]}, {462, 18, DoDefaultStat, &s_BreakBarrel[5]},
};
// Slower and shorter than the others: three pictures of 28 tics, so it comes to rest on 467 after
// 84 tics.
const StateRec s_BreakPedistal[4] = {
    {464, 28, nullptr, &s_BreakPedistal[1]}, {465, 28, nullptr, &s_BreakPedistal[2]}, {466, 28, nullptr, &s_BreakPedistal[3]},
    {467, 28, nullptr, &s_BreakPedistal[3]},
};
// For the bottle with ID 468. It settles on 474 after 90 tics and stays there.
const StateRec s_BreakBottle1[6] = {
    {469, 18, nullptr, &s_BreakBottle1[1]}, {470, 18, nullptr, &s_BreakBottle1[2]}, {471, 18, nullptr, &s_BreakBottle1[3]},
    {472, 18, nullptr, &s_BreakBottle1[4]}, {473, 18, nullptr, &s_BreakBottle1[5]}, {474, 18, nullptr, &s_BreakBottle1[5]},
};
// For the bottle with ID 475, the number straight after the last picture of the first one.
// SpawnShrap treats both alike except for which of these two sequences it starts.
const StateRec s_BreakBottle2[6] = {
    {476, 18, nullptr, &s_BreakBottle2[1]}, {477, 18, nullptr, &s_BreakBottle2[2]}, {478, 18, nullptr, &s_BreakBottle2[3]},
    {479, 18, nullptr, &s_BreakBottle2[4]}, {480, 18, nullptr, &s_BreakBottle2[5]}, {481, 18, nullptr, &s_BreakBottle2[5]},
};
// clang-format on

// Entries kept in the code list only for their indices: nothing calls them.
static int UserShrapSetup(int16_t) { return 0; }
// These stubs let SAVE_CODE name a real function for their slots. Deleting a stub together with
// its list entry would move every later index and make older saves restore the wrong functions;
// the slot has to stay.
static int DoShrapMove(int16_t) { return 0; }
static int DoActorScale(int16_t) { return 0; }
static int DoRipperGrow(int16_t) { return 0; }
static int RadiusGetDamage(int16_t) { return 0; }
static int StarBlood(int16_t) { return 0; }
static int DoHitscanDamage(int16_t) { return 0; }
static int SpawnBasicExp(int16_t) { return 0; }

// ---------------------------------------------------------------------------------------------------------------
// The weapon module's save-game lists: their orders are save-game format, repeated entries included. A null code
// entry or a data entry without a table holds the index of a function or table that is not built yet.

static const saveable_code saveable_weapon_code[] = {
    SAVE_CODE(MissileHitMatch),
    SAVE_CODE(SpawnShrapX),
    SAVE_CODE(DoLavaErupt),
    SAVE_CODE(UserShrapSetup),
    SAVE_CODE(SpawnShrap),
    SAVE_CODE(DoShrapMove),
    SAVE_CODE(DoVomit),
    nullptr,
    SAVE_CODE(DoVomitSplash),
    SAVE_CODE(DoFastShrapJumpFall),
    SAVE_CODE(DoTracerShrap),
    SAVE_CODE(DoShrapJumpFall),
    SAVE_CODE(DoShrapDamage),
    SAVE_CODE(SpawnBlood),
    SAVE_CODE(VehicleMoveHit),
    SAVE_CODE(WeaponMoveHit),
    SAVE_CODE(DoUziSmoke),
    SAVE_CODE(DoShotgunSmoke),
    SAVE_CODE(DoMineSpark),
    SAVE_CODE(DoFireballFlames),
    SAVE_CODE(DoBreakFlames),
    SAVE_CODE(SetSuicide),
    SAVE_CODE(DoActorScale),
    SAVE_CODE(DoRipperGrow),
    SAVE_CODE(ActorChooseDeath),
    SAVE_CODE(ActorHealth),
    SAVE_CODE(SopDamage),
    SAVE_CODE(SopCheckKill),
    SAVE_CODE(ActorPain),
    SAVE_CODE(ActorPainPlasma),
    SAVE_CODE(ActorStdMissile),
    SAVE_CODE(ActorDamageSlide),
    SAVE_CODE(PlayerDamageSlide),
    SAVE_CODE(GetDamage),
    SAVE_CODE(RadiusGetDamage),
    SAVE_CODE(PlayerCheckDeath),
    SAVE_CODE(PlayerTakeDamage),
    SAVE_CODE(StarBlood),
    SAVE_CODE(DoDamage),
    SAVE_CODE(DoDamageTest),
    SAVE_CODE(DoHitscanDamage),
    SAVE_CODE(DoFlamesDamageTest),
    SAVE_CODE(DoStar),
    SAVE_CODE(DoCrossBolt),
    SAVE_CODE(DoPlasmaDone),
    SAVE_CODE(MissileSeek),
    SAVE_CODE(ComboMissileSeek),
    SAVE_CODE(VectorMissileSeek),
    SAVE_CODE(VectorWormSeek),
    SAVE_CODE(DoBlurExtend),
    SAVE_CODE(InitPlasmaFountain),
    SAVE_CODE(DoPlasmaFountain),
    SAVE_CODE(DoPlasma),
    SAVE_CODE(DoCoolgFire),
    nullptr,
    SAVE_CODE(DoGrenade),
    SAVE_CODE(DoVulcanBoulder),
    nullptr,
    SAVE_CODE(DoMineRangeTest),
    SAVE_CODE(DoMineStuck),
    SAVE_CODE(SetMineStuck),
    SAVE_CODE(DoMine),
    SAVE_CODE(DoPuff),
    SAVE_CODE(DoRailPuff),
    SAVE_CODE(DoBoltThinMan),
    SAVE_CODE(DoTracer),
    SAVE_CODE(DoEMP),
    SAVE_CODE(DoEMPBurst),
    SAVE_CODE(DoTankShell),
    SAVE_CODE(DoTracerStart),
    SAVE_CODE(DoLaser),
    SAVE_CODE(DoLaserStart),
    SAVE_CODE(DoRail),
    SAVE_CODE(DoRailStart),
    SAVE_CODE(DoRocket),
    SAVE_CODE(DoMicroMini),
    SAVE_CODE(SpawnExtraMicroMini),
    SAVE_CODE(DoMicro),
    SAVE_CODE(DoUziBullet),
    SAVE_CODE(DoBoltSeeker),
    SAVE_CODE(DoBoltShrapnel),
    SAVE_CODE(DoBoltFatMan),
    SAVE_CODE(DoElectro),
    SAVE_CODE(DoLavaBoulder),
    SAVE_CODE(DoSpear),
    SAVE_CODE(SpawnBasicExp),
    SAVE_CODE(SpawnFireballFlames),
    SAVE_CODE(SpawnBreakFlames),
    SAVE_CODE(SpawnBreakStaticFlames),
    SAVE_CODE(SpawnFireballExp),
    SAVE_CODE(SpawnGoroFireballExp),
    SAVE_CODE(SpawnBoltExp),
    SAVE_CODE(SpawnBunnyExp),
    SAVE_CODE(SpawnTankShellExp),
    SAVE_CODE(SpawnNuclearSecondaryExp),
    SAVE_CODE(SpawnNuclearExp),
    SAVE_CODE(SpawnTracerExp),
    SAVE_CODE(SpawnMicroExp),
    SAVE_CODE(AddSpriteToSectorObject),
    SAVE_CODE(SpawnBigGunFlames),
    SAVE_CODE(SpawnGrenadeSecondaryExp),
    SAVE_CODE(SpawnGrenadeSmallExp),
    SAVE_CODE(SpawnGrenadeExp),
    SAVE_CODE(SpawnMineExp),
    nullptr,
    SAVE_CODE(DoSectorExp),
    SAVE_CODE(SpawnSectorExp),
    SAVE_CODE(SpawnLargeExp),
    SAVE_CODE(SpawnMeteorExp),
    SAVE_CODE(SpawnLittleExp),
    SAVE_CODE(DoFireball),
    SAVE_CODE(DoFindGround),
    SAVE_CODE(DoFindGroundPoint),
    SAVE_CODE(DoNapalm),
    SAVE_CODE(DoBloodWorm),
    nullptr,
    SAVE_CODE(DoMeteor),
    SAVE_CODE(DoSerpMeteor),
    SAVE_CODE(DoMirvMissile),
    SAVE_CODE(DoMirv),
    SAVE_CODE(MissileSetPos),
    SAVE_CODE(TestMissileSetPos),
    SAVE_CODE(DoRing),
    SAVE_CODE(InitSpellRing),
    SAVE_CODE(DoSerpRing),
    SAVE_CODE(InitLavaFlame),
    SAVE_CODE(InitLavaThrow),
    SAVE_CODE(InitVulcanBoulder),
    SAVE_CODE(InitSerpRing),
    nullptr,
    SAVE_CODE(InitSpellNapalm),
    SAVE_CODE(InitEnemyNapalm),
    nullptr,
    SAVE_CODE(InitEnemyMirv),
    SAVE_CODE(InitSwordAttack),
    SAVE_CODE(InitFistAttack),
    SAVE_CODE(InitSumoNapalm),
    SAVE_CODE(InitSumoSkull),
    SAVE_CODE(InitSumoStompAttack),
    SAVE_CODE(InitMiniSumoClap),
    SAVE_CODE(WeaponAutoAim),
    SAVE_CODE(WeaponAutoAimZvel),
    SAVE_CODE(AimHitscanToTarget),
    SAVE_CODE(WeaponAutoAimHitscan),
    SAVE_CODE(WeaponHitscanShootFeet),
    SAVE_CODE(InitStar),
    SAVE_CODE(InitHeartAttack),
    nullptr,
    SAVE_CODE(InitShotgun),
    nullptr,
    SAVE_CODE(InitRail),
    SAVE_CODE(InitMurgonRail),
    SAVE_CODE(InitRocket),
    SAVE_CODE(InitBunnyRocket),
    SAVE_CODE(InitNuke),
    SAVE_CODE(InitEnemyNuke),
    nullptr,
    SAVE_CODE(InitRipperSlash),
    SAVE_CODE(InitBunnySlash),
    SAVE_CODE(InitSerpSlash),
    SAVE_CODE(WallSpriteInsideSprite),
    SAVE_CODE(DoBladeDamage),
    SAVE_CODE(DoStaticFlamesDamage),
    nullptr,
    SAVE_CODE(InitSkelSlash),
    SAVE_CODE(InitGoroChop),
    SAVE_CODE(InitHornetSting),
    SAVE_CODE(InitSerpSpell),
    SAVE_CODE(SpawnDemonFist),
    nullptr,
    SAVE_CODE(DoTeleRipper),
    SAVE_CODE(InitEnemyRocket),
    SAVE_CODE(InitEnemyRail),
    SAVE_CODE(InitMurgonRocket),
    SAVE_CODE(InitEnemyStar),
    SAVE_CODE(InitEnemyCrossbow),
    SAVE_CODE(InitSkelSpell),
    SAVE_CODE(InitCoolgFire),
    SAVE_CODE(InitCoolgDrip),
    SAVE_CODE(GenerateDrips),
    SAVE_CODE(InitEelFire),
    SAVE_CODE(InitFireballTrap),
    SAVE_CODE(InitBoltTrap),
    nullptr,
    SAVE_CODE(InitSpearTrap),
    SAVE_CODE(DoSuicide),
    SAVE_CODE(DoDefaultStat),
    SAVE_CODE(InitTracerUzi),
    SAVE_CODE(InitTracerTurret),
    SAVE_CODE(InitTracerAutoTurret),
    SAVE_CODE(BulletHitSprite),
    SAVE_CODE(HitscanSpriteAdjust),
    SAVE_CODE(InitUzi),
    SAVE_CODE(InitEMP),
    SAVE_CODE(InitTankShell),
    SAVE_CODE(InitTurretMicro),
    SAVE_CODE(InitTurretRocket),
    SAVE_CODE(InitTurretFireball),
    SAVE_CODE(InitTurretRail),
    SAVE_CODE(InitTurretLaser),
    SAVE_CODE(InitSobjMachineGun),
    SAVE_CODE(InitSobjGun),
    SAVE_CODE(SpawnBoatSparks),
    SAVE_CODE(SpawnSwordSparks),
    SAVE_CODE(SpawnTurretSparks),
    SAVE_CODE(SpawnShotgunSparks),
    SAVE_CODE(InitTurretMgun),
    SAVE_CODE(InitEnemyUzi),
    SAVE_CODE(InitGrenade),
    SAVE_CODE(InitSpriteGrenade),
    SAVE_CODE(InitMine),
    SAVE_CODE(InitEnemyMine),
    SAVE_CODE(HelpMissileLateral),
    SAVE_CODE(InitFireball),
    SAVE_CODE(InitEnemyFireball),
    SAVE_CODE(WarpToUnderwater),
    SAVE_CODE(WarpToSurface),
    SAVE_CODE(SpriteWarpToUnderwater),
    SAVE_CODE(SpriteWarpToSurface),
    SAVE_CODE(SpawnSplash),
    SAVE_CODE(SpawnSplashXY),
    nullptr,
    SAVE_CODE(MissileHitDiveArea),
    SAVE_CODE(SpawnBubble),
    SAVE_CODE(DoVehicleSmoke),
    SAVE_CODE(DoWaterSmoke),
    SAVE_CODE(SpawnVehicleSmoke),
    SAVE_CODE(SpawnSmokePuff),
    SAVE_CODE(DoBubble),
    SAVE_CODE(SpriteQueueDelete),
    SAVE_CODE(DoFloorBlood),
    SAVE_CODE(DoWallBlood),
    SAVE_CODE(SpawnShell),
    SAVE_CODE(DoShrapVelocity),
    SAVE_CODE(ShrapKillSprite),
    SAVE_CODE(DoItemFly),
};
// Catches an entry added or dropped, but not two entries swapped, which would compile and still
// change what a saved index means.
static_assert(sizeof(saveable_weapon_code) / sizeof(saveable_weapon_code[0]) == 236,
              "the weapon code list has 236 entries");

// Runs parallel to the code list: entry n names the function in slot n. Slots with a null function
// have a name here too, in some cases the same as the entry before, as with the second DoVomit at
// index 7. The names are plain strings, so the compiler does not notice a misspelt or misplaced
// one.
const char *const saveable_weapon_names[] = {
    "MissileHitMatch",
    "SpawnShrapX",
    "DoLavaErupt",
    "UserShrapSetup",
    "SpawnShrap",
    "DoShrapMove",
    "DoVomit",
    "DoVomit",
    "DoVomitSplash",
    "DoFastShrapJumpFall",
    "DoTracerShrap",
    "DoShrapJumpFall",
    "DoShrapDamage",
    "SpawnBlood",
    "VehicleMoveHit",
    "WeaponMoveHit",
    "DoUziSmoke",
    "DoShotgunSmoke",
    "DoMineSpark",
    "DoFireballFlames",
    "DoBreakFlames",
    "SetSuicide",
    "DoActorScale",
    "DoRipperGrow",
    "ActorChooseDeath",
    "ActorHealth",
    "SopDamage",
    "SopCheckKill",
    "ActorPain",
    "ActorPainPlasma",
    "ActorStdMissile",
    "ActorDamageSlide",
    "PlayerDamageSlide",
    "GetDamage",
    "RadiusGetDamage",
    "PlayerCheckDeath",
    "PlayerTakeDamage",
    "StarBlood",
    "DoDamage",
    "DoDamageTest",
    "DoHitscanDamage",
    "DoFlamesDamageTest",
    "DoStar",
    "DoCrossBolt",
    "DoPlasmaDone",
    "MissileSeek",
    "ComboMissileSeek",
    "VectorMissileSeek",
    "VectorWormSeek",
    "DoBlurExtend",
    "InitPlasmaFountain",
    "DoPlasmaFountain",
    "DoPlasma",
    "DoCoolgFire",
    "DoEelFire",
    "DoGrenade",
    "DoVulcanBoulder",
    "OwnerIsPlayer",
    "DoMineRangeTest",
    "DoMineStuck",
    "SetMineStuck",
    "DoMine",
    "DoPuff",
    "DoRailPuff",
    "DoBoltThinMan",
    "DoTracer",
    "DoEMP",
    "DoEMPBurst",
    "DoTankShell",
    "DoTracerStart",
    "DoLaser",
    "DoLaserStart",
    "DoRail",
    "DoRailStart",
    "DoRocket",
    "DoMicroMini",
    "SpawnExtraMicroMini",
    "DoMicro",
    "DoUziBullet",
    "DoBoltSeeker",
    "DoBoltShrapnel",
    "DoBoltFatMan",
    "DoElectro",
    "DoLavaBoulder",
    "DoSpear",
    "SpawnBasicExp",
    "SpawnFireballFlames",
    "SpawnBreakFlames",
    "SpawnBreakStaticFlames",
    "SpawnFireballExp",
    "SpawnGoroFireballExp",
    "SpawnBoltExp",
    "SpawnBunnyExp",
    "SpawnTankShellExp",
    "SpawnNuclearSecondaryExp",
    "SpawnNuclearExp",
    "SpawnTracerExp",
    "SpawnMicroExp",
    "AddSpriteToSectorObject",
    "SpawnBigGunFlames",
    "SpawnGrenadeSecondaryExp",
    "SpawnGrenadeSmallExp",
    "SpawnGrenadeExp",
    "SpawnMineExp",
    "InitMineShrap",
    "DoSectorExp",
    "SpawnSectorExp",
    "SpawnLargeExp",
    "SpawnMeteorExp",
    "SpawnLittleExp",
    "DoFireball",
    "DoFindGround",
    "DoFindGroundPoint",
    "DoNapalm",
    "DoBloodWorm",
    "DoBloodWorm",
    "DoMeteor",
    "DoSerpMeteor",
    "DoMirvMissile",
    "DoMirv",
    "MissileSetPos",
    "TestMissileSetPos",
    "DoRing",
    "InitSpellRing",
    "DoSerpRing",
    "InitLavaFlame",
    "InitLavaThrow",
    "InitVulcanBoulder",
    "InitSerpRing",
    "InitSerpRing",
    "InitSpellNapalm",
    "InitEnemyNapalm",
    "InitSpellMirv",
    "InitEnemyMirv",
    "InitSwordAttack",
    "InitFistAttack",
    "InitSumoNapalm",
    "InitSumoSkull",
    "InitSumoStompAttack",
    "InitMiniSumoClap",
    "WeaponAutoAim",
    "WeaponAutoAimZvel",
    "AimHitscanToTarget",
    "WeaponAutoAimHitscan",
    "WeaponHitscanShootFeet",
    "InitStar",
    "InitHeartAttack",
    "InitHeartAttack",
    "InitShotgun",
    "InitLaser",
    "InitRail",
    "InitMurgonRail",
    "InitRocket",
    "InitBunnyRocket",
    "InitNuke",
    "InitEnemyNuke",
    "InitMicro",
    "InitRipperSlash",
    "InitBunnySlash",
    "InitSerpSlash",
    "WallSpriteInsideSprite",
    "DoBladeDamage",
    "DoStaticFlamesDamage",
    "InitCoolgBash",
    "InitSkelSlash",
    "InitGoroChop",
    "InitHornetSting",
    "InitSerpSpell",
    "SpawnDemonFist",
    "InitSerpMonstSpell",
    "DoTeleRipper",
    "InitEnemyRocket",
    "InitEnemyRail",
    "InitMurgonRocket",
    "InitEnemyStar",
    "InitEnemyCrossbow",
    "InitSkelSpell",
    "InitCoolgFire",
    "InitCoolgDrip",
    "GenerateDrips",
    "InitEelFire",
    "InitFireballTrap",
    "InitBoltTrap",
    "InitEnemyCrossbow",
    "InitSpearTrap",
    "DoSuicide",
    "DoDefaultStat",
    "InitTracerUzi",
    "InitTracerTurret",
    "InitTracerAutoTurret",
    "BulletHitSprite",
    "HitscanSpriteAdjust",
    "InitUzi",
    "InitEMP",
    "InitTankShell",
    "InitTurretMicro",
    "InitTurretRocket",
    "InitTurretFireball",
    "InitTurretRail",
    "InitTurretLaser",
    "InitSobjMachineGun",
    "InitSobjGun",
    "SpawnBoatSparks",
    "SpawnSwordSparks",
    "SpawnTurretSparks",
    "SpawnShotgunSparks",
    "InitTurretMgun",
    "InitEnemyUzi",
    "InitGrenade",
    "InitSpriteGrenade",
    "InitMine",
    "InitEnemyMine",
    "HelpMissileLateral",
    "InitFireball",
    "InitEnemyFireball",
    "WarpToUnderwater",
    "WarpToSurface",
    "SpriteWarpToUnderwater",
    "SpriteWarpToSurface",
    "SpawnSplash",
    "SpawnSplashXY",
    "SpawnUnderSplash",
    "MissileHitDiveArea",
    "SpawnBubble",
    "DoVehicleSmoke",
    "DoWaterSmoke",
    "SpawnVehicleSmoke",
    "SpawnSmokePuff",
    "DoBubble",
    "SpriteQueueDelete",
    "DoFloorBlood",
    "DoWallBlood",
    "SpawnShell",
    "DoShrapVelocity",
    "ShrapKillSprite",
    "DoItemFly",
};
// Ties the two lists together by length alone. An entry inserted in one list needs its partner at
// the same place in the other, and the fixed count checked above has to change with them.
static_assert(sizeof(saveable_weapon_names) / sizeof(saveable_weapon_names[0]) ==
                  sizeof(saveable_weapon_code) / sizeof(saveable_weapon_code[0]),
              "a name for every listed function");

// State tables and rotation groups are entered by different macros, since a saved pointer may lead
// into either. Entries with a null table and a count of 0 keep their place in the order; they
// cover no states, so no pointer can match them. A new table that sprites can be in belongs at the
// end, where it moves no existing index.
static const saveable_data saveable_weapon_data[] = {
    SAVE_STATES_ENTRY(s_NotRestored),
    SAVE_STATES_ENTRY(s_Suicide),
    SAVE_STATES_ENTRY(s_DeadLoTsurin),
    SAVE_STATES_ENTRY(s_BreakLight),
    SAVE_STATES_ENTRY(s_BreakBarrel),
    SAVE_STATES_ENTRY(s_BreakPedistal),
    SAVE_STATES_ENTRY(s_BreakBottle1),
    SAVE_STATES_ENTRY(s_BreakBottle2),
    SAVE_STATES_ENTRY(s_Puff),
    SAVE_STATES_ENTRY(s_RailPuff),
    SAVE_GROUP_ENTRY(sg_RailPuff),
    SAVE_STATES_ENTRY(s_LaserPuff),
    SAVE_STATES_ENTRY(s_Tracer),
    SAVE_STATES_ENTRY(s_EMP),
    SAVE_STATES_ENTRY(s_EMPBurst),
    SAVE_STATES_ENTRY(s_EMPShrap),
    SAVE_STATES_ENTRY(s_TankShell),
    SAVE_STATES_ENTRY(s_VehicleSmoke),
    SAVE_STATES_ENTRY(s_WaterSmoke),
    SAVE_STATES_ENTRY(s_UziSmoke),
    SAVE_STATES_ENTRY(s_ShotgunSmoke),
    SAVE_STATES_ENTRY(s_UziBullet),
    SAVE_STATES_ENTRY(s_UziSpark),
    SAVE_STATES_ENTRY(s_UziPowerSpark),
    SAVE_STATES_ENTRY(s_Bubble),
    SAVE_STATES_ENTRY(s_Splash),
    SAVE_STATES_ENTRY(s_CrossBolt),
    SAVE_GROUP_ENTRY(sg_CrossBolt),
    SAVE_STATES_ENTRY(s_Star),
    SAVE_STATES_ENTRY(s_StarStuck),
    SAVE_STATES_ENTRY(s_StarDown),
    SAVE_STATES_ENTRY(s_StarDownStuck),
    SAVE_STATES_ENTRY(s_LavaBoulder),
    SAVE_STATES_ENTRY(s_LavaShard),
    SAVE_STATES_ENTRY(s_VulcanBoulder),
    SAVE_STATES_ENTRY(s_Grenade),
    saveable_data{nullptr, 0, SAVE_STATES, "s_Grenade"},
    SAVE_GROUP_ENTRY(sg_Grenade),
    SAVE_STATES_ENTRY(s_MineStuck),
    SAVE_STATES_ENTRY(s_Mine),
    SAVE_STATES_ENTRY(s_MineSpark),
    SAVE_STATES_ENTRY(s_Meteor),
    SAVE_GROUP_ENTRY(sg_Meteor),
    SAVE_STATES_ENTRY(s_MeteorExp),
    SAVE_STATES_ENTRY(s_MirvMeteor),
    SAVE_GROUP_ENTRY(sg_MirvMeteor),
    SAVE_STATES_ENTRY(s_MirvMeteorExp),
    SAVE_STATES_ENTRY(s_SerpMeteor),
    SAVE_GROUP_ENTRY(sg_SerpMeteor),
    SAVE_STATES_ENTRY(s_SerpMeteorExp),
    SAVE_STATES_ENTRY(s_Spear),
    SAVE_GROUP_ENTRY(sg_Spear),
    SAVE_STATES_ENTRY(s_Rocket),
    SAVE_GROUP_ENTRY(sg_Rocket),
    SAVE_STATES_ENTRY(s_BunnyRocket),
    SAVE_GROUP_ENTRY(sg_BunnyRocket),
    SAVE_STATES_ENTRY(s_Rail),
    SAVE_GROUP_ENTRY(sg_Rail),
    SAVE_STATES_ENTRY(s_Laser),
    SAVE_STATES_ENTRY(s_Micro),
    SAVE_GROUP_ENTRY(sg_Micro),
    SAVE_STATES_ENTRY(s_MicroMini),
    SAVE_GROUP_ENTRY(sg_MicroMini),
    SAVE_STATES_ENTRY(s_BoltThinMan),
    SAVE_GROUP_ENTRY(sg_BoltThinMan),
    SAVE_STATES_ENTRY(s_BoltSeeker),
    SAVE_GROUP_ENTRY(sg_BoltSeeker),
    SAVE_STATES_ENTRY(s_BoltFatMan),
    SAVE_STATES_ENTRY(s_BoltShrapnel),
    SAVE_STATES_ENTRY(s_CoolgFire),
    SAVE_STATES_ENTRY(s_CoolgFireDone),
    SAVE_STATES_ENTRY(s_CoolgDrip),
    SAVE_STATES_ENTRY(s_GoreFloorSplash),
    SAVE_STATES_ENTRY(s_GoreSplash),
    SAVE_STATES_ENTRY(s_Plasma),
    SAVE_STATES_ENTRY(s_PlasmaFountain),
    SAVE_STATES_ENTRY(s_PlasmaDrip),
    SAVE_STATES_ENTRY(s_PlasmaDone),
    SAVE_STATES_ENTRY(s_TeleportEffect),
    SAVE_STATES_ENTRY(s_TeleportEffect2),
    SAVE_STATES_ENTRY(s_Electro),
    SAVE_STATES_ENTRY(s_ElectroShrap),
    SAVE_STATES_ENTRY(s_GrenadeExp),
    SAVE_STATES_ENTRY(s_GrenadeSmallExp),
    saveable_data{nullptr, 0, SAVE_STATES, "s_GrenadeExp"},
    SAVE_STATES_ENTRY(s_MineExp),
    SAVE_STATES_ENTRY(s_BasicExp),
    SAVE_STATES_ENTRY(s_MicroExp),
    SAVE_STATES_ENTRY(s_BigGunFlame),
    SAVE_STATES_ENTRY(s_BoltExp),
    SAVE_STATES_ENTRY(s_TankShellExp),
    SAVE_STATES_ENTRY(s_TracerExp),
    SAVE_STATES_ENTRY(s_SectorExp),
    SAVE_STATES_ENTRY(s_FireballExp),
    SAVE_STATES_ENTRY(s_NapExp),
    SAVE_STATES_ENTRY(s_FireballFlames),
    SAVE_STATES_ENTRY(s_BreakFlames),
    SAVE_STATES_ENTRY(s_Fireball),
    saveable_data{nullptr, 0, SAVE_STATES, "s_Fireball"},
    SAVE_STATES_ENTRY(s_Ring),
    saveable_data{nullptr, 0, SAVE_STATES, "s_Ring"},
    SAVE_STATES_ENTRY(s_Ring2),
    SAVE_STATES_ENTRY(s_Napalm),
    SAVE_STATES_ENTRY(s_BloodWorm),
    saveable_data{nullptr, 0, SAVE_STATES, "s_BloodWorm"},
    SAVE_STATES_ENTRY(s_PlasmaExp),
    saveable_data{nullptr, 0, SAVE_STATES, "s_PlasmaExp"},
    SAVE_STATES_ENTRY(s_Mirv),
    saveable_data{nullptr, 0, SAVE_STATES, "s_MirvMissile"},
    SAVE_STATES_ENTRY(s_Vomit1),
    SAVE_STATES_ENTRY(s_Vomit2),
    SAVE_STATES_ENTRY(s_VomitSplash),
    SAVE_STATES_ENTRY(s_GoreHead),
    SAVE_STATES_ENTRY(s_GoreLeg),
    SAVE_STATES_ENTRY(s_GoreEye),
    SAVE_STATES_ENTRY(s_GoreTorso),
    SAVE_STATES_ENTRY(s_GoreArm),
    SAVE_STATES_ENTRY(s_GoreLung),
    SAVE_STATES_ENTRY(s_GoreLiver),
    SAVE_STATES_ENTRY(s_GoreSkullCap),
    SAVE_STATES_ENTRY(s_GoreChunkS),
    SAVE_STATES_ENTRY(s_GoreDrip),
    SAVE_STATES_ENTRY(s_FastGoreDrip),
    SAVE_STATES_ENTRY(s_GoreFlame),
    SAVE_STATES_ENTRY(s_TracerShrap),
    SAVE_STATES_ENTRY(s_UziShellShrap),
    SAVE_STATES_ENTRY(s_UziShellShrapStill1),
    SAVE_STATES_ENTRY(s_UziShellShrapStill2),
    SAVE_STATES_ENTRY(s_UziShellShrapStill3),
    SAVE_STATES_ENTRY(s_UziShellShrapStill4),
    SAVE_STATES_ENTRY(s_UziShellShrapStill5),
    SAVE_STATES_ENTRY(s_UziShellShrapStill6),
    SAVE_STATES_ENTRY(s_ShotgunShellShrap),
    SAVE_STATES_ENTRY(s_ShotgunShellShrapStill1),
    SAVE_STATES_ENTRY(s_ShotgunShellShrapStill2),
    SAVE_STATES_ENTRY(s_ShotgunShellShrapStill3),
    SAVE_STATES_ENTRY(s_GoreFlameChunkA),
    SAVE_STATES_ENTRY(s_GoreFlameChunkB),
    SAVE_STATES_ENTRY(s_CoinShrap),
    SAVE_STATES_ENTRY(s_Marbel),
    SAVE_STATES_ENTRY(s_GlassShrapA),
    SAVE_STATES_ENTRY(s_GlassShrapB),
    SAVE_STATES_ENTRY(s_GlassShrapC),
    SAVE_STATES_ENTRY(s_WoodShrapA),
    SAVE_STATES_ENTRY(s_WoodShrapB),
    SAVE_STATES_ENTRY(s_WoodShrapC),
    SAVE_STATES_ENTRY(s_StoneShrapA),
    SAVE_STATES_ENTRY(s_StoneShrapB),
    SAVE_STATES_ENTRY(s_StoneShrapC),
    SAVE_STATES_ENTRY(s_MetalShrapA),
    SAVE_STATES_ENTRY(s_MetalShrapB),
    SAVE_STATES_ENTRY(s_MetalShrapC),
    SAVE_STATES_ENTRY(s_PaperShrapA),
    SAVE_STATES_ENTRY(s_PaperShrapB),
    SAVE_STATES_ENTRY(s_PaperShrapC),
    SAVE_STATES_ENTRY(s_FloorBlood1),
    SAVE_STATES_ENTRY(s_FootPrint1),
    SAVE_STATES_ENTRY(s_FootPrint2),
    SAVE_STATES_ENTRY(s_FootPrint3),
    SAVE_STATES_ENTRY(s_WallBlood1),
    SAVE_STATES_ENTRY(s_WallBlood2),
    SAVE_STATES_ENTRY(s_WallBlood3),
    SAVE_STATES_ENTRY(s_WallBlood4),
};
// Like the check on the code list, this guards the number of entries and not their order.
static_assert(sizeof(saveable_weapon_data) / sizeof(saveable_weapon_data[0]) == 163,
              "the weapon data list has 163 entries");

// The handle through which the save code reaches both lists. The counts are taken from the arrays
// themselves, so they follow any change in length, but that works just because the arrays are
// defined here in full; the list of names is not part of it.
const saveable_module saveable_weapon = {
    saveable_weapon_code,
    sizeof(saveable_weapon_code) / sizeof(saveable_weapon_code[0]),
    saveable_weapon_data,
    sizeof(saveable_weapon_data) / sizeof(saveable_weapon_data[0]),
};
