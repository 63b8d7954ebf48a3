// The ninja enemies: the plain ninja and its coloured variants, the sniper, the ceiling ninja, their tables and
// animators, and the action set the players' bodies borrow.
#include "enemyninja.h"

#include "build.h"
#include "engine.h"
#include "enginemath.h"

#include "actor.h"
#include "ai.h"
#include "coolie.h"
#include "decals.h"
#include "gamebase.h"
#include "hitscanwpn.h"
#include "player.h"
#include "sounds.h"
#include "sprite.h"
#include "track.h"
#include "deaths.h"
#include "explosion.h"
#include "missilehit.h"
#include "missilemove.h"
#include "playerlaunch.h"
#include "jweapon.h"
#include "launchers.h"
#include "stategroups.h"

// ---------------------------------------------------------------------------------------------------------------
// State tables

#define QUICK    SF_QUICK_CALL
// The tic field carries flags beside the duration: 18 tics with SF_TIC_ADJUST set. Of the ninja's
// tables only the run uses it; the others give plain tics or QUICK.
#define RUN_TICS (18 | SF_TIC_ADJUST)
// The picture for one view: base plus step times view, so P(4097, 4, 2) is 4105. The step is how
// many pictures each view takes in the art, 4 for most of the moves and 2 for flying and the gun.
#define P(base, step, rr) ((int16_t)((base) + (step) * (rr)))

// The standing ninja is the first running picture held still. It runs DoNinjaMove all the same, so
// it goes on acting while it stands.
#define STAND_ROW(rr)                                                                                                  \
    {                                                                                                                  \
        {                                                                                                              \
            P(4096, 4, rr), 10, DoNinjaMove, &s_NinjaStand[rr][0]                                                      \
        }                                                                                                              \
    }
// Without an extern declaration first, a const table would be private to this source. The same
// reason holds for the other declarations placed right before their tables.
extern const StateRec s_NinjaStand[5][1];
const StateRec s_NinjaStand[5][1] = ROWS5(STAND_ROW);

// Four pictures for each view, 4096 to 4099 for the first and 4112 to 4115 for the fifth, in a
// closed loop.
#define RUN_ROW(rr)                                                                                                    \
    {                                                                                                                  \
        {P(4096, 4, rr), RUN_TICS, DoNinjaMove, &s_NinjaRun[rr][1]},                                                   \
            {P(4097, 4, rr), RUN_TICS, DoNinjaMove, &s_NinjaRun[rr][2]},                                               \
            {P(4098, 4, rr), RUN_TICS, DoNinjaMove, &s_NinjaRun[rr][3]},                                               \
        {                                                                                                              \
            P(4099, 4, rr), RUN_TICS, DoNinjaMove, &s_NinjaRun[rr][0]                                                  \
        }                                                                                                              \
    }
const StateRec s_NinjaRun[5][4] = ROWS5(RUN_ROW);

// Three pictures played there and back, 4162, 4163, 4164, 4163, so the crawl has no jump where the
// loop closes.
#define CRAWL_ROW(rr)                                                                                                  \
    {                                                                                                                  \
        {P(4162, 4, rr), 14, DoNinjaMove, &s_NinjaCrawl[rr][1]},                                                       \
            {P(4163, 4, rr), 14, DoNinjaMove, &s_NinjaCrawl[rr][2]},                                                   \
            {P(4164, 4, rr), 14, DoNinjaMove, &s_NinjaCrawl[rr][3]},                                                   \
        {                                                                                                              \
            P(4163, 4, rr), 14, DoNinjaMove, &s_NinjaCrawl[rr][0]                                                      \
        }                                                                                                              \
    }
extern const StateRec s_NinjaCrawl[5][4];
const StateRec s_NinjaCrawl[5][4] = ROWS5(CRAWL_ROW);

// The first frame is the kneeling down: NullNinja for 20 tics, without acting. The last frame
// links back to the second and not the first, so the kneeling plays once and the crawl loops after
// it.
#define KNEEL_ROW(rr)                                                                                                  \
    {                                                                                                                  \
        {P(4162, 4, rr), 20, NullNinja, &s_NinjaKneelCrawl[rr][1]},                                                    \
            {P(4162, 4, rr), 14, DoNinjaMove, &s_NinjaKneelCrawl[rr][2]},                                              \
            {P(4163, 4, rr), 14, DoNinjaMove, &s_NinjaKneelCrawl[rr][3]},                                              \
            {P(4164, 4, rr), 14, DoNinjaMove, &s_NinjaKneelCrawl[rr][4]},                                              \
        {                                                                                                              \
            P(4163, 4, rr), 14, DoNinjaMove, &s_NinjaKneelCrawl[rr][1]                                                 \
        }                                                                                                              \
    }
extern const StateRec s_NinjaKneelCrawl[5][5];
const StateRec s_NinjaKneelCrawl[5][5] = ROWS5(KNEEL_ROW);

// Two pictures, crouched and then upright, with no acting in between. The third record has no
// picture, time or animator; it is there for its last field, which hands the ninja over to the
// running group.
#define RISE_ROW(rr)                                                                                                   \
    {                                                                                                                  \
        {P(4162, 4, rr), 10, NullNinja, &s_NinjaRise[rr][1]}, {P(4096, 4, rr), 10, NullNinja, &s_NinjaRise[rr][2]},    \
        {                                                                                                              \
            0, 0, nullptr, &s_NinjaRise[rr][2], &sg_NinjaRun                                                           \
        }                                                                                                              \
    }
extern const StateRec s_NinjaRise[5][3];
const StateRec s_NinjaRise[5][3] = ROWS5(RISE_ROW);

// Going down takes 10 tics without acting, then the crouch repeats with DoNinjaMove, so the ninja
// can choose to leave it. Linking the second record to the first would put the pause into every
// round.
#define DUCK_ROW(rr)                                                                                                   \
    {                                                                                                                  \
        {P(4162, 4, rr), 10, NullNinja, &s_NinjaDuck[rr][1]}, { P(4162, 4, rr), 14, DoNinjaMove, &s_NinjaDuck[rr][1] } \
    }
const StateRec s_NinjaDuck[5][2] = ROWS5(DUCK_ROW);

#define SIT_ROW(rr)                                                                                                    \
    {                                                                                                                  \
        {                                                                                                              \
            P(4162, 4, rr), 10, DoNinjaMove, &s_NinjaSit[rr][0]                                                        \
        }                                                                                                              \
    }
extern const StateRec s_NinjaSit[5][1];
const StateRec s_NinjaSit[5][1] = ROWS5(SIT_ROW);

// The crouching picture again, but with DoNinjaCeiling as its animator. Nothing in this loop moves
// the ninja or makes a decision, so it hangs there until some other code gives it a new group.
#define CEILING_ROW(rr)                                                                                                \
    {                                                                                                                  \
        {                                                                                                              \
            P(4162, 4, rr), 10, DoNinjaCeiling, &s_NinjaCeiling[rr][0]                                                 \
        }                                                                                                              \
    }
const StateRec s_NinjaCeiling[5][1] = ROWS5(CEILING_ROW);

// The second picture links to itself, because the table cannot know how long the ninja will be in
// the air. Whatever ends the jump has to set another group.
#define JUMP_ROW(rr)                                                                                                   \
    {                                                                                                                  \
        {P(4142, 4, rr), 24, DoNinjaMove, &s_NinjaJump[rr][1]},                                                        \
        {                                                                                                              \
            P(4143, 4, rr), 24, DoNinjaMove, &s_NinjaJump[rr][1]                                                       \
        }                                                                                                              \
    }
extern const StateRec s_NinjaJump[5][2];
const StateRec s_NinjaJump[5][2] = ROWS5(JUMP_ROW);

// Starts on the picture the jump ends on, 4143 in the first view, so passing from rise to fall
// shows no break. The last picture is held until the landing.
#define FALL_ROW(rr)                                                                                                   \
    {                                                                                                                  \
        {P(4143, 4, rr), 16, DoNinjaMove, &s_NinjaFall[rr][1]},                                                        \
        {                                                                                                              \
            P(4144, 4, rr), 16, DoNinjaMove, &s_NinjaFall[rr][1]                                                       \
        }                                                                                                              \
    }
extern const StateRec s_NinjaFall[5][2];
const StateRec s_NinjaFall[5][2] = ROWS5(FALL_ROW);

// The stroke uses pictures 4123 to 4125 of the first view; the dive below puts 4122 in front of
// them and runs slower, 23 tics a frame against 18.
#define SWIM_ROW(rr)                                                                                                   \
    {                                                                                                                  \
        {P(4123, 4, rr), 18, DoNinjaMove, &s_NinjaSwim[rr][1]},                                                        \
            {P(4124, 4, rr), 18, DoNinjaMove, &s_NinjaSwim[rr][2]},                                                    \
        {                                                                                                              \
            P(4125, 4, rr), 18, DoNinjaMove, &s_NinjaSwim[rr][0]                                                       \
        }                                                                                                              \
    }
extern const StateRec s_NinjaSwim[5][3];
const StateRec s_NinjaSwim[5][3] = ROWS5(SWIM_ROW);

#define DIVE_ROW(rr)                                                                                                   \
    {                                                                                                                  \
        {P(4122, 4, rr), 23, DoNinjaMove, &s_NinjaDive[rr][1]},                                                        \
            {P(4123, 4, rr), 23, DoNinjaMove, &s_NinjaDive[rr][2]},                                                    \
            {P(4124, 4, rr), 23, DoNinjaMove, &s_NinjaDive[rr][3]},                                                    \
        {                                                                                                              \
            P(4125, 4, rr), 23, DoNinjaMove, &s_NinjaDive[rr][0]                                                       \
        }                                                                                                              \
    }
extern const StateRec s_NinjaDive[5][4];
const StateRec s_NinjaDive[5][4] = ROWS5(DIVE_ROW);

// The climbing art of the third and fifth views is stored swapped.
static constexpr int16_t ClimbBase[5] = {4182, 4186, 4198, 4194, 4190};
// The start comes from ClimbBase and not from P, since the views do not follow each other in even
// steps: 4198 serves the third view and 4190 the fifth, where P would give the reverse.
#define CLIMB_ROW(rr)                                                                                                  \
    {                                                                                                                  \
        {(int16_t)(ClimbBase[rr] + 0), 20, DoNinjaMove, &s_NinjaClimb[rr][1]},                                         \
            {(int16_t)(ClimbBase[rr] + 1), 20, DoNinjaMove, &s_NinjaClimb[rr][2]},                                     \
            {(int16_t)(ClimbBase[rr] + 2), 20, DoNinjaMove, &s_NinjaClimb[rr][3]},                                     \
        {                                                                                                              \
            (int16_t)(ClimbBase[rr] + 3), 20, DoNinjaMove, &s_NinjaClimb[rr][0]                                        \
        }                                                                                                              \
    }
extern const StateRec s_NinjaClimb[5][4];
const StateRec s_NinjaClimb[5][4] = ROWS5(CLIMB_ROW);

// One picture for each view, the same 4116 that serves as the aiming frame of the gun, so the
// views lie 2 apart.
#define FLY_ROW(rr)                                                                                                    \
    {                                                                                                                  \
        {                                                                                                              \
            P(4116, 2, rr), 12, DoNinjaMove, &s_NinjaFly[rr][0]                                                        \
        }                                                                                                              \
    }
extern const StateRec s_NinjaFly[5][1];
const StateRec s_NinjaFly[5][1] = ROWS5(FLY_ROW);

// Seen from the front the ninja doubles over; from the other sides it stands in its first running frame.
static constexpr int16_t PainPic[5][2] = {{4219, 4220}, {4100, 4100}, {4104, 4104}, {4108, 4108}, {4112, 4112}};
// The second frame repeats for as long as the pain lasts. The table has no way out of its own:
// DoNinjaPain counts WaitTics down and makes the next decision.
#define PAIN_ROW(rr)                                                                                                   \
    {                                                                                                                  \
        {PainPic[rr][0], 15, DoNinjaPain, &s_NinjaPain[rr][1]},                                                        \
        {                                                                                                              \
            PainPic[rr][1], 15, DoNinjaPain, &s_NinjaPain[rr][1]                                                       \
        }                                                                                                              \
    }
extern const StateRec s_NinjaPain[5][2];
const StateRec s_NinjaPain[5][2] = ROWS5(PAIN_ROW);

// The throwing art has three views; the two back views share the third.
static constexpr int16_t ThrowBase[5] = {4202, 4205, 4208, 4208, 4208};
// 54 tics of winding up, then the star leaves on the second throwing picture. A QUICK record
// stands for a call and not for a time, so InitEnemyStar and InitActorDecide each have a record of
// their own. If the decision changes nothing, the last frame repeats with DoNinjaMove and the
// ninja is not stuck.
#define STAR_ROW(rr)                                                                                                   \
    {                                                                                                                  \
        {ThrowBase[rr], 36, NullNinja, &s_NinjaStar[rr][1]}, {ThrowBase[rr], 18, NullNinja, &s_NinjaStar[rr][2]},      \
            {(int16_t)(ThrowBase[rr] + 1), QUICK, InitEnemyStar, &s_NinjaStar[rr][3]},                                 \
            {(int16_t)(ThrowBase[rr] + 1), 36, NullNinja, &s_NinjaStar[rr][4]},                                        \
            {(int16_t)(ThrowBase[rr] + 2), QUICK, InitActorDecide, &s_NinjaStar[rr][5]},                               \
        {                                                                                                              \
            (int16_t)(ThrowBase[rr] + 2), 18, DoNinjaMove, &s_NinjaStar[rr][5]                                         \
        }                                                                                                              \
    }
extern const StateRec s_NinjaStar[5][6];
const StateRec s_NinjaStar[5][6] = ROWS5(STAR_ROW);

// The same throw for any table t and launcher. It also winds up for 54 tics, but moves on to the
// second picture during that time and lets go on the third, where the star leaves on the second.
#define LOB_ROW(t, launcher, rr)                                                                                       \
    {                                                                                                                  \
        {ThrowBase[rr], 36, NullNinja, &t[rr][1]}, {(int16_t)(ThrowBase[rr] + 1), 18, NullNinja, &t[rr][2]},           \
            {(int16_t)(ThrowBase[rr] + 2), QUICK, launcher, &t[rr][3]},                                                \
            {(int16_t)(ThrowBase[rr] + 2), 36, NullNinja, &t[rr][4]},                                                  \
            {(int16_t)(ThrowBase[rr] + 2), QUICK, InitActorDecide, &t[rr][5]},                                         \
        {                                                                                                              \
            (int16_t)(ThrowBase[rr] + 2), 18, DoNinjaMove, &t[rr][5]                                                   \
        }                                                                                                              \
    }
#define MIRV_ROW(rr)   LOB_ROW(s_NinjaMirv, InitEnemyMirv, rr)
#define NAPALM_ROW(rr) LOB_ROW(s_NinjaNapalm, InitEnemyNapalm, rr)
extern const StateRec s_NinjaMirv[5][6], s_NinjaNapalm[5][6];
const StateRec s_NinjaMirv[5][6] = ROWS5(MIRV_ROW);
const StateRec s_NinjaNapalm[5][6] = ROWS5(NAPALM_ROW);

// For weapons without throwing art: the standing picture is used for all five records. The
// launcher is called after 28 tics, the decision comes 14 tics later, and the last record repeats
// if the decision leads nowhere.
#define SHOOT_ROW(t, launcher, rr)                                                                                     \
    {                                                                                                                  \
        {P(4096, 4, rr), 28, NullNinja, &t[rr][1]}, {P(4096, 4, rr), QUICK, launcher, &t[rr][2]},                      \
            {P(4096, 4, rr), 14, NullNinja, &t[rr][3]}, {P(4096, 4, rr), QUICK, InitActorDecide, &t[rr][4]},           \
        {                                                                                                              \
            P(4096, 4, rr), 14, DoNinjaMove, &t[rr][4]                                                                 \
        }                                                                                                              \
    }
#define ROCKET_ROW(rr)  SHOOT_ROW(s_NinjaRocket, InitEnemyRocket, rr)
#define GRENADE_ROW(rr) SHOOT_ROW(s_NinjaGrenade, InitSpriteGrenade, rr)
#define FLASH_ROW(rr)   SHOOT_ROW(s_NinjaFlashBomb, InitFlashBomb, rr)
extern const StateRec s_NinjaRocket[5][5], s_NinjaGrenade[5][5], s_NinjaFlashBomb[5][5];
const StateRec s_NinjaRocket[5][5] = ROWS5(ROCKET_ROW);
const StateRec s_NinjaGrenade[5][5] = ROWS5(GRENADE_ROW);
const StateRec s_NinjaFlashBomb[5][5] = ROWS5(FLASH_ROW);

// Seven shots, the gun's flash frame and the aiming frame in turn.
#define UZI_SHOT(rr, k, pic)                                                                                           \
    {P(pic, 2, rr), 8, NullNinja, &s_NinjaUzi[rr][2 + 2 * (k) + 1]},                                                   \
    {                                                                                                                  \
        P(pic, 2, rr), QUICK, InitEnemyUzi, &s_NinjaUzi[rr][2 + 2 * (k) + 2]                                           \
    }
// Seventeen records: aim, the CheckFire call, two for each of seven shots, and the decision. Shot
// k fills places 2 + 2k and 3 + 2k, so the last one, k = 6, takes 14 and 15 and links to 16. The
// final record links to itself, so the decision is asked for again until the group changes. Adding
// a shot means changing the array size and that 16.
#define UZI_ROW(rr)                                                                                                    \
    {                                                                                                                  \
        {P(4116, 2, rr), 8, NullNinja, &s_NinjaUzi[rr][1]}, {P(4116, 2, rr), QUICK, CheckFire, &s_NinjaUzi[rr][2]},    \
            UZI_SHOT(rr, 0, 4117), UZI_SHOT(rr, 1, 4116), UZI_SHOT(rr, 2, 4117), UZI_SHOT(rr, 3, 4116),                \
            UZI_SHOT(rr, 4, 4117), UZI_SHOT(rr, 5, 4116), UZI_SHOT(rr, 6, 4117),                                       \
        {                                                                                                              \
            P(4116, 2, rr), QUICK, InitActorDecide, &s_NinjaUzi[rr][16]                                                \
        }                                                                                                              \
    }
extern const StateRec s_NinjaUzi[5][17];
const StateRec s_NinjaUzi[5][17] = ROWS5(UZI_ROW);

// All five views show the same pictures; rr only keeps the links inside their own row.
// DoNinjaHariKari lays the body down at the fourth record, which is why the frames after it use
// NullAnimator: NullNinja is for a ninja still on its feet. The last picture is held.
#define HARIKARI_ROW(rr)                                                                                               \
    {                                                                                                                  \
        {4211, 16, NullNinja, &s_NinjaHariKari[rr][1]}, {4211, QUICK, DoNinjaSpecial, &s_NinjaHariKari[rr][2]},        \
            {4212, 200, NullNinja, &s_NinjaHariKari[rr][3]}, {4213, QUICK, DoNinjaHariKari, &s_NinjaHariKari[rr][4]},  \
            {4213, 16, NullAnimator, &s_NinjaHariKari[rr][5]}, {4214, 16, NullAnimator, &s_NinjaHariKari[rr][6]},      \
            {4215, 16, NullAnimator, &s_NinjaHariKari[rr][7]}, {4216, 16, NullAnimator, &s_NinjaHariKari[rr][8]},      \
            {4217, 16, NullAnimator, &s_NinjaHariKari[rr][9]},                                                         \
        {                                                                                                              \
            4218, 16, NullAnimator, &s_NinjaHariKari[rr][9]                                                            \
        }                                                                                                              \
    }
extern const StateRec s_NinjaHariKari[5][10];
const StateRec s_NinjaHariKari[5][10] = ROWS5(HARIKARI_ROW);

// A loop of 128 tics that DoNinjaGrabThroat alone can end. It is called once a round and takes 6
// from WaitTics, so a WaitTics of 12 lasts two rounds. DoNinjaSpecial is called each round too,
// which does no harm as it sets fixed values.
#define GRAB_ROW(rr)                                                                                                   \
    {                                                                                                                  \
        {4237, 32, NullNinja, &s_NinjaGrabThroat[rr][1]}, {4237, QUICK, DoNinjaSpecial, &s_NinjaGrabThroat[rr][2]},    \
            {4238, 32, NullNinja, &s_NinjaGrabThroat[rr][3]},                                                          \
            {4239, QUICK, DoNinjaGrabThroat, &s_NinjaGrabThroat[rr][4]},                                               \
            {4239, 32, NullNinja, &s_NinjaGrabThroat[rr][5]},                                                          \
        {                                                                                                              \
            4238, 32, NullNinja, &s_NinjaGrabThroat[rr][0]                                                             \
        }                                                                                                              \
    }
extern const StateRec s_NinjaGrabThroat[5][6];
const StateRec s_NinjaGrabThroat[5][6] = ROWS5(GRAB_ROW);

// The special call comes late, on the last picture but one, so an invisible ninja appears only as
// it reaches the ground. The blood follows with the final picture, once, because the last record
// repeats without passing through it again.
const StateRec s_NinjaDie[11] = {
    {4219, 14, NullNinja, &s_NinjaDie[1]},     {4220, 14, NullNinja, &s_NinjaDie[2]},
    {4221, 14, NullNinja, &s_NinjaDie[3]},     {4222, 14, NullNinja, &s_NinjaDie[4]},
    {4223, 14, NullNinja, &s_NinjaDie[5]},     {4224, 10, NullNinja, &s_NinjaDie[6]},
    {4225, 8, NullNinja, &s_NinjaDie[7]},      {4225, QUICK, DoNinjaSpecial, &s_NinjaDie[8]},
    {4225, 4, NullNinja, &s_NinjaDie[9]},      {4226, QUICK, QueueFloorBlood, &s_NinjaDie[10]},
    {4226, 2, DoActorDebris, &s_NinjaDie[10]},
};

// The first picture stands for 120 tics before the body comes apart, and the later ones get
// shorter, from 20 down to 15. As in the plain death, appearing and blood are one-time calls ahead
// of the repeating last record.
const StateRec s_NinjaDieSliced[12] = {
    {4227, 120, NullNinja, &s_NinjaDieSliced[1]},          {4228, 20, NullNinja, &s_NinjaDieSliced[2]},
    {4229, 20, NullNinja, &s_NinjaDieSliced[3]},           {4230, 20, NullNinja, &s_NinjaDieSliced[4]},
    {4231, 19, NullNinja, &s_NinjaDieSliced[5]},           {4232, 18, NullNinja, &s_NinjaDieSliced[6]},
    {4233, 17, NullNinja, &s_NinjaDieSliced[7]},           {4234, 16, NullNinja, &s_NinjaDieSliced[8]},
    {4234, QUICK, DoNinjaSpecial, &s_NinjaDieSliced[9]},   {4235, 15, NullNinja, &s_NinjaDieSliced[10]},
    {4236, QUICK, QueueFloorBlood, &s_NinjaDieSliced[11]}, {4236, 20, DoActorDebris, &s_NinjaDieSliced[11]},
};

// Shows the last three pictures of the plain death with DoActorDebris from the start. It makes the
// special and blood calls itself, so a body sent straight here is also made visible and also
// leaves its blood.
const StateRec s_NinjaDead[5] = {
    {4224, 14, DoActorDebris, &s_NinjaDead[1]}, {4224, QUICK, DoNinjaSpecial, &s_NinjaDead[2]},
    {4225, 14, DoActorDebris, &s_NinjaDead[3]}, {4225, QUICK, QueueFloorBlood, &s_NinjaDead[4]},
    {4226, 14, DoActorDebris, &s_NinjaDead[4]},
};

// The first five pictures of the plain death, split in two: 4219 to 4221 for going up and 4222 to
// 4223 for coming down. Both hold their last picture and run DoActorDeathMove on every frame, as
// the time in the air is not known beforehand.
extern const StateRec s_NinjaDeathJump[3], s_NinjaDeathFall[2];
const StateRec s_NinjaDeathJump[3] = {
    {4219, 14, DoActorDeathMove, &s_NinjaDeathJump[1]},
    {4220, 14, DoActorDeathMove, &s_NinjaDeathJump[2]},
    {4221, 14, DoActorDeathMove, &s_NinjaDeathJump[2]},
};
const StateRec s_NinjaDeathFall[2] = {
    {4222, 14, DoActorDeathMove, &s_NinjaDeathFall[1]},
    {4223, 14, DoActorDeathMove, &s_NinjaDeathFall[1]},
};

const StateGroup sg_NinjaRun = GROUP5(s_NinjaRun);
const StateGroup sg_NinjaStand = GROUP5(s_NinjaStand);
const StateGroup sg_NinjaRise = GROUP5(s_NinjaRise);
const StateGroup sg_NinjaCrawl = GROUP5(s_NinjaCrawl);
const StateGroup sg_NinjaKneelCrawl = GROUP5(s_NinjaKneelCrawl);
const StateGroup sg_NinjaDuck = GROUP5(s_NinjaDuck);
const StateGroup sg_NinjaSit = GROUP5(s_NinjaSit);
// In none of the action sets below. SetupNinja sets it directly for a ninja placed on a ceiling,
// just as DoNinjaMove and DoNinjaPain set the throat-grabbing group.
const StateGroup sg_NinjaCeiling = GROUP5(s_NinjaCeiling);
const StateGroup sg_NinjaJump = GROUP5(s_NinjaJump);
const StateGroup sg_NinjaFall = GROUP5(s_NinjaFall);
const StateGroup sg_NinjaSwim = GROUP5(s_NinjaSwim);
const StateGroup sg_NinjaDive = GROUP5(s_NinjaDive);
const StateGroup sg_NinjaClimb = GROUP5(s_NinjaClimb);
const StateGroup sg_NinjaFly = GROUP5(s_NinjaFly);
const StateGroup sg_NinjaPain = GROUP5(s_NinjaPain);
const StateGroup sg_NinjaStar = GROUP5(s_NinjaStar);
const StateGroup sg_NinjaMirv = GROUP5(s_NinjaMirv);
const StateGroup sg_NinjaNapalm = GROUP5(s_NinjaNapalm);
const StateGroup sg_NinjaRocket = GROUP5(s_NinjaRocket);
const StateGroup sg_NinjaGrenade = GROUP5(s_NinjaGrenade);
const StateGroup sg_NinjaFlashBomb = GROUP5(s_NinjaFlashBomb);
const StateGroup sg_NinjaUzi = GROUP5(s_NinjaUzi);
const StateGroup sg_NinjaHariKari = GROUP5(s_NinjaHariKari);
const StateGroup sg_NinjaGrabThroat = GROUP5(s_NinjaGrabThroat);
// From here on the tables have one row for all sides, hence GROUP1. Wrapping one of them in GROUP5
// would read its frames as views.
const StateGroup sg_NinjaDie = GROUP1(s_NinjaDie);
const StateGroup sg_NinjaDieSliced = GROUP1(s_NinjaDieSliced);
const StateGroup sg_NinjaDead = GROUP1(s_NinjaDead);
const StateGroup sg_NinjaDeathJump = GROUP1(s_NinjaDeathJump);
const StateGroup sg_NinjaDeathFall = GROUP1(s_NinjaDeathFall);

// ---------------------------------------------------------------------------------------------------------------
// Action sets, attributes, decisions

// The groups every ninja set shares, then its close and ranged attacks and chances.
#define NINJA_SET(...) NINJA_SET_(__VA_ARGS__)
// The extra step through NINJA_SET matters. NINJA_BODY is a single argument until it is expanded,
// and only on passing through __VA_ARGS__ does it become the first four parameters here. Calling
// this macro directly with NINJA_BODY would be short of arguments. The fields are filled by
// position, so the order must match ActionSetRec.
#define NINJA_SET_(stand, run, rise, sit, c0, c1, cp0, cp1, a0, a1, a2, a3, ap0, ap1, ap2, ap3)                        \
    {                                                                                                                  \
        stand, run, &sg_NinjaJump, &sg_NinjaFall, &sg_NinjaKneelCrawl, &sg_NinjaSwim, &sg_NinjaFly, rise, sit,         \
            nullptr, &sg_NinjaClimb, &sg_NinjaPain, &sg_NinjaDie, &sg_NinjaHariKari, &sg_NinjaDead,                    \
            &sg_NinjaDeathJump, &sg_NinjaDeathFall, {c0, c1}, {cp0, cp1}, {a0, a1, a2, a3, nullptr, nullptr},          \
            {ap0, ap1, ap2, ap3, 0, 0}, {nullptr, nullptr}, &sg_NinjaDuck, &sg_NinjaDive                               \
    }
// The first four parameters of the set in their order: stand, run, rise, sit. The sniper gives its
// own four instead.
#define NINJA_BODY &sg_NinjaStand, &sg_NinjaRun, &sg_NinjaRise, &sg_NinjaSit

// The sniper never stands up: ducking fills the places of standing and sitting, crawling that of
// running, and firing that of rising. With one attack at 1024 in both lists there is nothing else
// to pick.
const ActionSetRec NinjaSniperActionSet =
    NINJA_SET(&sg_NinjaDuck, &sg_NinjaCrawl, &sg_NinjaUzi, &sg_NinjaDuck, &sg_NinjaUzi, nullptr, 1024, 0, &sg_NinjaUzi,
              nullptr, nullptr, nullptr, 1024, 0, 0, 0);
// The limits are running totals up to 1024. At close range the gun has 1000 and the star the
// remaining 24; at a distance the gun has 800 and the star 224.
const ActionSetRec NinjaActionSet = NINJA_SET(NINJA_BODY, &sg_NinjaUzi, &sg_NinjaStar, 1000, 1024, &sg_NinjaUzi,
                                              &sg_NinjaStar, nullptr, nullptr, 800, 1024, 0, 0);
// Both close attacks are the gun, so the 812 between them makes no difference. At a distance the
// gun has 812 and the rocket 212.
const ActionSetRec NinjaRedActionSet = NINJA_SET(NINJA_BODY, &sg_NinjaUzi, &sg_NinjaUzi, 812, 1024, &sg_NinjaUzi,
                                                 &sg_NinjaRocket, nullptr, nullptr, 812, 1024, 0, 0);
// Differs from the red set only in its second close attack, which is the star, with a share of
// 212.
const ActionSetRec NinjaSeekerActionSet = NINJA_SET(NINJA_BODY, &sg_NinjaUzi, &sg_NinjaStar, 812, 1024, &sg_NinjaUzi,
                                                    &sg_NinjaRocket, nullptr, nullptr, 812, 1024, 0, 0);
// The red set with the grenade in the rocket's place.
const ActionSetRec NinjaGrenadeActionSet = NINJA_SET(NINJA_BODY, &sg_NinjaUzi, &sg_NinjaUzi, 812, 1024, &sg_NinjaUzi,
                                                     &sg_NinjaGrenade, nullptr, nullptr, 812, 1024, 0, 0);
// The only set with four ranged attacks. Limits 150, 500, 712 and 1024 give the flash bomb 150,
// the gun 350, the mirv 212 and the napalm 312. A new attack has to be put in with its limit still
// rising, or it would have no share.
const ActionSetRec NinjaGreenActionSet =
    NINJA_SET(NINJA_BODY, &sg_NinjaUzi, &sg_NinjaFlashBomb, 912, 1024, &sg_NinjaFlashBomb, &sg_NinjaUzi, &sg_NinjaMirv,
              &sg_NinjaNapalm, 150, 500, 712, 1024);

// The players' bodies: their own moving groups, the ninja's for the rest.
const ActionSetRec PlayerNinjaActionSet = {
    &sg_PlayerNinjaStand,
    &sg_PlayerNinjaRun,
    &sg_PlayerNinjaJump,
    &sg_PlayerNinjaFall,
    &sg_PlayerNinjaCrawl,
    &sg_PlayerNinjaSwim,
    &sg_NinjaFly,
    &sg_NinjaRise,
    &sg_NinjaSit,
    nullptr,
    &sg_PlayerNinjaClimb,
    &sg_NinjaPain,
    &sg_NinjaDie,
    &sg_NinjaHariKari,
    &sg_NinjaDead,
    &sg_NinjaDeathJump,
    &sg_NinjaDeathFall,
    {&sg_NinjaStar, &sg_NinjaUzi},
    {1000, 1024},
    {&sg_NinjaStar, &sg_NinjaUzi, nullptr, nullptr, nullptr, nullptr},
    {800, 1024, 0, 0, 0, 0},
    {nullptr, nullptr},
    &sg_NinjaDuck,
    &sg_PlayerNinjaSwim,
};

const AttribRec NinjaAttrib = {{110, 130, 150, 180}, {4, 0, 0, -2}, 3, {88, 92, 2, 90, 91, 0, 0, 0, 0, 0, 0}};
// Equal to the plain attributes except for the first four numbers, which are about twice as large:
// 220 for 110, 360 for 180.
const AttribRec InvisibleNinjaAttrib = {{220, 240, 300, 360}, {4, 0, 0, -2}, 3, {88, 92, 2, 90, 91, 0, 0, 0, 0, 0, 0}};
// Holds its place in the save list; no kind uses it.
static const AttribRec NinjaReservedAttrib = {{0, 0, 0, 0}, {0, 0, 0, 0}, 0, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}};

// Closing in has 499 of the 1024 and attacking the other 525.
static const DecisionRec NinjaBattle[] = {{499, InitActorMoveCloser}, {1024, InitActorAttack}};
static const DecisionRec NinjaOffense[] = {{499, InitActorMoveCloser}, {1024, InitActorAttack}};
// Nearly all of the range, 1018, goes to a fresh decision; the noise has 6.
static const DecisionRec NinjaBroadcast[] = {{6, InitActorAmbientNoise}, {1024, InitActorDecide}};
static const DecisionRec NinjaSurprised[] = {{701, InitActorMoveCloser}, {1024, InitActorDecide}};
// The second entry has no action and the larger share, 624. Whatever reads this table has to
// accept a null action.
static const DecisionRec NinjaEvasive[] = {{400, InitActorDuck}, {1024, nullptr}};
static const DecisionRec NinjaLostTarget[] = {{900, InitActorFindPlayer}, {1024, InitActorWanderAround}};
// Used for two situations, close range and touching the target. Unlike the eel, the ninja may
// still step to another place when touched, with a share of 324.
static const DecisionRec NinjaCloseRange[] = {{700, InitActorAttack}, {1024, InitActorReposition}};
// Ducking takes all but one part in 1024, so a sniper with nothing to shoot at stays down.
static const DecisionRec NinjaSniperRoam[] = {{1023, InitActorDuck}, {1024, InitActorAmbientNoise}};
// The noise has just the one step between 499 and 500; attacking has 524.
static const DecisionRec NinjaSniperBattle[] = {
    {499, InitActorDuck}, {500, InitActorAmbientNoise}, {1024, InitActorAttack}};

// All eight places take the same type, so the compiler will not notice two tables in the wrong
// order. The last two are both NinjaCloseRange on purpose: close range and touch are treated
// alike.
const PersonalityRec NinjaPersonality = {NinjaBattle,  NinjaOffense,    NinjaBroadcast,  NinjaSurprised,
                                         NinjaEvasive, NinjaLostTarget, NinjaCloseRange, NinjaCloseRange};
// Two tables fill all eight places. Neither holds an action for closing in, running away,
// searching or wandering, and that is what keeps the sniper at its post.
const PersonalityRec NinjaSniperPersonality = {NinjaSniperBattle, NinjaSniperBattle, NinjaSniperRoam,
                                               NinjaSniperRoam,   NinjaSniperRoam,   NinjaSniperRoam,
                                               NinjaSniperBattle, NinjaSniperBattle};

// ---------------------------------------------------------------------------------------------------------------
// Set-up

#define NINJA_KIND       4096
#define NINJA_CROUCH_PIC 4162

int SetupNinja(int16_t spritenum)
{
    spriterec *sp = &sprite[spritenum];
    // Read before anything else, because the state changes below can put another picture on the
    // sprite, and the crouching tile would no longer be recognised.
    const int16_t pic = sp->picnum;
    // True for a sprite that already has a record and carries the 0x1000 bit. Its record is then
    // reused and its health left alone, both here and at the raise to 160 below.
    const bool kept = (sp->cstat & 0x1000) && User[spritenum];
    UserRec *u;
    if (kept) {
        u = User[spritenum];
    } else {
        u = SpawnUser(spritenum, NINJA_KIND, s_NinjaRun[0]);
        u->Health = 40;
    }
    ChangeState(spritenum, s_NinjaRun[0]);
    // The state DoNinjaGrabThroat goes to when the throat grabbing is over.
    u->StateEnd = s_NinjaDie;
    u->Rot = &sg_NinjaRun;
    sp->xrepeat = sp->yrepeat = 46;

    // The variants by palette; all think alike, the coloured ones take four times the punishment.
    const int32_t pal = sp->pal;
    const ActionSetRec *set;
    // Only the invisible ninja gets other attributes. The choice does not last if it was placed
    // with the crouching tile, where the plain ones are put back.
    u->Attrib = pal == 21 ? &InvisibleNinjaAttrib : &NinjaAttrib;
    switch (pal) {
    case 21: set = &NinjaGreenActionSet; break;
    case 19: set = &NinjaRedActionSet; break;
    case 24: set = &NinjaSeekerActionSet; break;
    case 17: set = &NinjaGrenadeActionSet; break;
    default: set = &NinjaActionSet; break;
    }
    // Called once the record and the set are known, as the shared set-up works on both. It also
    // counts the set's ranged attacks, so the crouching case below, which changes the set, has to
    // count again.
    EnemyDefaults(spritenum, set, &NinjaPersonality);
    if (pal == 21 || pal == 19 || pal == 24 || pal == 17) {
        // A new record starts with 40, and the four coloured kinds are raised to 160. A reused
        // record keeps what it had.
        if (!kept) u->Health = 160;
        // Translucent, as dark as the shade goes, and marked with a hitag. DoNinjaSpecial undoes
        // all three when the ninja dies, so a change here needs its counterpart there.
        if (pal == 21) {
            sp->cstat |= 0x2;
            sp->shade = 127;
            sp->hitag = 9998;
        }
        // The palette is stored in the record as well; DoNinjaSpecial reads spal, not the sprite,
        // to know the invisible kind.
        u->spal = sp->pal = (uint8_t)pal;
    } else {
        // Any other palette from the map becomes 16. The local pal keeps the map's value, and the
        // test below still relies on it.
        u->spal = sp->pal = 16;
    }

    // The crouching tile: a hanging ceiling ninja (red or invisible, upside down) or a sniper.
    if (pic == NINJA_CROUCH_PIC && (pal == 21 || pal == 19 || (pal != 24 && pal != 17))) {
        // Only an upside-down sprite (bit 0x8) of palette 21 or 19 hangs from the ceiling. The
        // same two palettes the right way up become snipers, as do the plain ninjas; 24 and 17
        // never get here and stay ordinary.
        const bool ceiling = (pal == 21 || pal == 19) && (sp->cstat & 0x8);
        u->Attrib = &NinjaAttrib;
        u->ActorActionSet = ceiling ? &NinjaActionSet : &NinjaSniperActionSet;
        u->Personality = ceiling ? &NinjaPersonality : &NinjaSniperPersonality;
        // Counts the ranged attacks up to the first empty place, since the count from
        // EnemyDefaults belonged to the earlier set. The plain set gives 2 and the sniper's 1. The
        // limit of 6 comes first in the test, so a full list is not read past its end.
        int8_t n = 0;
        while (n < 6 && u->ActorActionSet->Attack[n]) n++;
        u->WeaponNum = n;
        // Replaces the running group that EnemyDefaults put in place. Done earlier, it would have
        // been undone by that call.
        NewStateGroup(spritenum, ceiling ? &sg_NinjaCeiling : &sg_NinjaDuck);
    }

    DoActorSetSpeed(spritenum, 1);
    u->Flags |= U_MIRROR_ALT;
    u->Radius = 280;
    return 0;
}

// ---------------------------------------------------------------------------------------------------------------
// Animators

int DoNinjaMove(int16_t spritenum)
{
    UserRec *u = LiveUser(spritenum);
    if (!u) return 0;
    // The flag sends the ninja into the throat grabbing from any frame that moves, whatever it was
    // doing. It stays set through the whole animation and is cleared by DoNinjaGrabThroat at the
    // end.
    if (u->Flags2 & U2_SLOW_DEATH) {
        NewStateGroup(spritenum, &sg_NinjaGrabThroat);
        return 0;
    }
    return DoActorFootMove(spritenum);
}

// The animator for aiming, throwing and dying frames. It does not look at U2_SLOW_DEATH, so a
// ninja caught in the middle of an attack carries on until a frame with DoNinjaMove comes round.
int NullNinja(int16_t spritenum) { return NullActorFoot(spritenum); }

int DoNinjaPain(int16_t spritenum)
{
    UserRec *u = LiveUser(spritenum);
    if (!u) return 0;
    // Runs before the flag is tested, so the body is still handled on the call that changes the
    // group.
    NullNinja(spritenum);
    if (u->Flags2 & U2_SLOW_DEATH) {
        NewStateGroup(spritenum, &sg_NinjaGrabThroat);
        return 0;
    }
    // Takes 6 off for each call and decides once less than 1 is left: from 18 the third call
    // reaches 0 and ends the pain. WaitTics has to be set by whoever starts the pain, as nothing
    // here does.
    u->WaitTics = (int16_t)(u->WaitTics - 6);
    if (u->WaitTics < 1) InitActorDecide(spritenum);
    return 0;
}

// The action function for a ninja in the air: it pushes it forward along its heading and waits for
// the landing, known by both the jumping and the falling flag being off. If the step was blocked,
// no decision is made on that call, even on the ground.
int NinjaJumpActionFunc(int16_t spritenum)
{
    UserRec *u = LiveUser(spritenum);
    if (!u) return 0;
    spriterec *sp = &sprite[spritenum];
    const int32_t c = sintable[(sp->ang + 512) & 2047], sn = sintable[sp->ang & 2047];
    // Speed split along x and y. The sine table is scaled to 16384, so the 64-bit product is
    // shifted back by 14; an angle of 0 gives a step along x alone.
    const bool moved = move_actor(spritenum, (int32_t)(((int64_t)sp->xvel * c) >> 14),
                                  (int32_t)(((int64_t)sp->xvel * sn) >> 14), 0) != 0;
    if (moved && !(u->Flags & (U_JUMPING | U_FALLING))) InitActorDecide(spritenum);
    return 0;
}

// Called once in each round of the gun table, after the aiming and before the first shot. The
// seven shots that follow do not look again, so a player who hides after the first is still fired
// at.
int CheckFire(int16_t spritenum)
{
    if (!CanSeePlayer(spritenum)) InitActorDuck(spritenum);
    return 0;
}

// Sector damage is the only thing that happens to a hanging ninja here. It calls neither
// DoActorFootMove nor a decision, as the walking code would treat it as standing on a floor.
int DoNinjaCeiling(int16_t spritenum)
{
    DoActorSectorDamage(spritenum);
    return 0;
}

int DoNinjaSpecial(int16_t spritenum)
{
    UserRec *u = LiveUser(spritenum);
    if (!u) return 0;
    spriterec *sp = &sprite[spritenum];
    // The invisible ninja shows itself as it dies.
    if (u->spal == 21) {
        // Reverses what SetupNinja did to hide it. The values are fixed, so calling this again, as
        // the throat-grabbing loop does, changes nothing more.
        sp->cstat &= ~0x2;
        sp->hitag = 0;
        sp->shade = -10;
    }
    return 0;
}

// Marks the body dead and out of the way: it neither blocks nor is hit, and lies on the dead list.
static void LayDown(int16_t s, UserRec *u)
{
    spriterec *sp = &sprite[s];
    // Takes the sprite off its enemy list, so code that goes through that list no longer meets the
    // body.
    change_sprite_stat(s, STAT_DEAD_ACTOR);
    sp->cstat &= ~0x101;
    u->FloorDist = 10240;
    // The plain death table has a single row, so the view has to be the first.
    u->RotNum = 0;
    // Without an action function the body has nothing left to do by itself. The airborne flags go
    // as well, or it would count as still jumping or falling.
    u->ActorActionFunc = nullptr;
    u->Flags = (u->Flags & ~(U_JUMPING | U_FALLING)) | U_DEAD;
    sp->extra |= 0x2000;
    sp->cstat |= 0x4100;
}

int DoNinjaHariKari(int16_t spritenum)
{
    UserRec *u = LiveUser(spritenum);
    if (!u) return 0;
    spriterec *sp = &sprite[spritenum];
    // The kill is counted here, where the ninja really dies, and not when the animation starts 216
    // tics before. The record reaches this call once, so it counts once.
    UpdateSinglePlayKills(spritenum);
    LayDown(spritenum, u);
    PlaySound(93, &sp->x, &sp->y, &sp->z, 1);
    // Belongs with the PlaySound right above it; another sound started in between would come
    // between the two.
    Set3DSoundOwner(spritenum);
    SpawnBlood(spritenum, spritenum, -1, -1, -1, -1);
    // At least two sprays: a draw of 0 gives 2, a draw of 3 gives 5.
    const int n = 2 + RandomRange(4);
    for (int i = 0; i < n; i++) InitBloodSpray(spritenum, true, -2);
    return 0;
}

int DoNinjaGrabThroat(int16_t spritenum)
{
    UserRec *u = LiveUser(spritenum);
    if (!u) return 0;
    spriterec *sp = &sprite[spritenum];
    u->WaitTics = (int16_t)(u->WaitTics - 6);
    // Returns until the count has run out. All that follows happens a single time, since the state
    // changed below leads out of the loop that calls this.
    if (u->WaitTics >= 1) return 0;
    UpdateSinglePlayKills(spritenum);
    // Cleared before the body goes on, so that nothing reading the flag starts the throat grabbing
    // again.
    u->Flags2 &= ~U2_SLOW_DEATH;
    // Turns the sprite the right way up, which matters for a ninja that was hanging from a
    // ceiling.
    sp->cstat &= ~0x8;
    LayDown(spritenum, u);
    // After LayDown, which has set the view to 0 as the single-row death table needs. The body is
    // thus already marked dead while the death pictures play.
    ChangeState(spritenum, u->StateEnd);
    // Stops what speed was left, so the body does not go on moving under later code.
    sp->xvel = 0;
    PlaySound(91, &sp->x, &sp->y, &sp->z, 1);
    Set3DSoundOwner(spritenum);
    return 0;
}

// ---------------------------------------------------------------------------------------------------------------
// Save list

static const saveable_code saveable_ninja_code[] = {
    nullptr,
    SAVE_CODE(SetupNinja),
    SAVE_CODE(DoNinjaHariKari),
    SAVE_CODE(DoNinjaGrabThroat),
    SAVE_CODE(DoNinjaMove),
    SAVE_CODE(NinjaJumpActionFunc),
    SAVE_CODE(NullNinja),
    SAVE_CODE(DoNinjaPain),
    SAVE_CODE(DoNinjaSpecial),
    SAVE_CODE(CheckFire),
    SAVE_CODE(DoNinjaCeiling),
};

// PAIR(Run) lists s_NinjaRun and sg_NinjaRun together. The five single-row tables are written out
// instead, as their states and their groups stand in two separate runs and the order has to stay.
#define PAIR(name) SAVE_STATES_ENTRY(s_Ninja##name), SAVE_GROUP_ENTRY(sg_Ninja##name)

// A saved pointer is found again by its place here, so entries must not be moved or taken out, and
// new ones go at the end. That is why the reserved attributes are still listed. A table or set
// missing here could not be named by a save.
static const saveable_data saveable_ninja_data[] = {
    SAVE_DATA_ENTRY(NinjaBattle),
    SAVE_DATA_ENTRY(NinjaOffense),
    SAVE_DATA_ENTRY(NinjaBroadcast),
    SAVE_DATA_ENTRY(NinjaSurprised),
    SAVE_DATA_ENTRY(NinjaEvasive),
    SAVE_DATA_ENTRY(NinjaLostTarget),
    SAVE_DATA_ENTRY(NinjaCloseRange),
    SAVE_DATA_ENTRY(NinjaSniperRoam),
    SAVE_DATA_ENTRY(NinjaSniperBattle),
    SAVE_DATA_ENTRY(NinjaPersonality),
    SAVE_DATA_ENTRY(NinjaSniperPersonality),
    SAVE_DATA_ENTRY(NinjaAttrib),
    SAVE_DATA_ENTRY(InvisibleNinjaAttrib),
    SAVE_DATA_ENTRY(NinjaReservedAttrib),
    PAIR(Run),
    PAIR(Stand),
    PAIR(Rise),
    PAIR(Crawl),
    PAIR(KneelCrawl),
    PAIR(Duck),
    PAIR(Sit),
    PAIR(Ceiling),
    PAIR(Jump),
    PAIR(Fall),
    PAIR(Swim),
    PAIR(Dive),
    PAIR(Climb),
    PAIR(Fly),
    PAIR(Pain),
    PAIR(Star),
    PAIR(Mirv),
    PAIR(Napalm),
    PAIR(Rocket),
    PAIR(Grenade),
    PAIR(FlashBomb),
    PAIR(Uzi),
    PAIR(HariKari),
    PAIR(GrabThroat),
    SAVE_STATES_ENTRY(s_NinjaDie),
    SAVE_STATES_ENTRY(s_NinjaDieSliced),
    SAVE_STATES_ENTRY(s_NinjaDead),
    SAVE_STATES_ENTRY(s_NinjaDeathJump),
    SAVE_STATES_ENTRY(s_NinjaDeathFall),
    SAVE_GROUP_ENTRY(sg_NinjaDie),
    SAVE_GROUP_ENTRY(sg_NinjaDieSliced),
    SAVE_GROUP_ENTRY(sg_NinjaDead),
    SAVE_GROUP_ENTRY(sg_NinjaDeathJump),
    SAVE_GROUP_ENTRY(sg_NinjaDeathFall),
    SAVE_DATA_ENTRY(NinjaSniperActionSet),
    SAVE_DATA_ENTRY(NinjaActionSet),
    SAVE_DATA_ENTRY(NinjaRedActionSet),
    SAVE_DATA_ENTRY(NinjaSeekerActionSet),
    SAVE_DATA_ENTRY(NinjaGrenadeActionSet),
    SAVE_DATA_ENTRY(NinjaGreenActionSet),
    SAVE_DATA_ENTRY(PlayerNinjaActionSet),
};

// Both counts are worked out from the arrays, so a new entry is included without a number to keep
// in step.
const saveable_module saveable_ninja = {
    saveable_ninja_code, sizeof(saveable_ninja_code) / sizeof(saveable_ninja_code[0]), saveable_ninja_data,
    sizeof(saveable_ninja_data) / sizeof(saveable_ninja_data[0])};
