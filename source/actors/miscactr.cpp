// The harmless actors of the maps: six civilian women who answer a use or a blow, the rattling trash can, the
// pachinko machines that pay a prize once, and the lights that flash when a machine pays.
#include "miscactr.h"

#include "build.h"
#include "engine.h"
#include "fx_man.h"

#include "actor.h"
#include "ai.h"
#include "coolie.h"
#include "gamebase.h"
#include "hitscanwpn.h"
#include "items.h"
#include "player.h"
#include "rooms.h"
#include "sector.h"
#include "sounds.h"
#include "sprite.h"
#include "switch.h"

// Runs the maps' bystanders and toys as sprites driven by state tables. A Setup function fills the
// sprite's record and puts it in a standing table; after that the functions named in the frames do
// the work and change tables through ChangeState. A provoked woman (KindFlag 1) waits out
// WaitTics, reacts when she can see her target, and calms down when the same counter ends her
// angry table. A pachinko play ends in PachinkoCheckWin, which may pay and start the lights whose
// hitag equals the machine's xvel. The voice handles and alreadythrew are shared between sprites,
// not kept per sprite.
int16_t alreadythrew;

// The voices of each kind: a new one of a purpose starts only when the last has ended (sound only).
static int32_t toiletmadhandle = -1, washmadhandle = -1, carmadhandle = -1, mechmadhandle = -1, sailormadhandle = -1,
               prunemadhandle = -1;
// Calm remarks have handles apart from the angry ones, so a remark still sounding does not hold
// back an angry voice. A handle belongs to the kind, so two women of one kind cannot both start
// the same sort of line at once.
static int32_t toiletchathandle = -1, washscrubhandle = -1, prunecoyhandle = -1;

// Stands in the tics column of a frame whose function is a single action, such as one shot or the
// win check, rather than a picture to be held.
#define QUICK     SF_QUICK_CALL
// Written into a light's lotag at set-up and looked for by PachinkoCheckWin, so both must use this
// same value.
#define LIGHT_TAG 9997
// A bit in the machine sprite's extra, set at its first win. No code here clears it, so later
// plays still run but end without a prize.
#define PAID      0x40
// Must stay negative: 0 is a valid player index, so a cleared KindFlag would name the first
// player.
#define NO_PLAYER (-1)

// ---------------------------------------------------------------------------------------------------------------
// State tables (one rotation each)

const StateRec s_ToiletGirlStand[2] = {{5023, 60, DoToiletGirl, &s_ToiletGirlStand[1]},
                                       {5024, 60, DoToiletGirl, &s_ToiletGirlStand[0]}};
const StateRec s_WashGirlStand[2] = {{5032, 60, DoWashGirl, &s_WashGirlStand[1]},
                                     {5033, 60, DoWashGirl, &s_WashGirlStand[0]}};
// The same two pictures as the standing table at 20 tics instead of 60, so she moves three times
// as fast. DoWashGirl drives both tables, which is why she can still be provoked while scrubbing.
const StateRec s_WashGirlStandScrub[2] = {{5032, 20, DoWashGirl, &s_WashGirlStandScrub[1]},
                                          {5033, 20, DoWashGirl, &s_WashGirlStandScrub[0]}};
const StateRec s_CarGirlStand[2] = {{4594, 60, DoCarGirl, &s_CarGirlStand[1]},
                                    {4595, 60, DoCarGirl, &s_CarGirlStand[0]}};
const StateRec s_MechanicGirlStand[2] = {{4590, 60, DoMechanicGirl, &s_MechanicGirlStand[1]},
                                         {4591, 60, DoMechanicGirl, &s_MechanicGirlStand[0]}};
const StateRec s_SailorGirlStand[2] = {{4600, 60, DoSailorGirl, &s_SailorGirlStand[1]},
                                       {4601, 60, DoSailorGirl, &s_SailorGirlStand[0]}};
const StateRec s_PruneGirlStand[2] = {{4604, 60, DoPruneGirl, &s_PruneGirlStand[1]},
                                      {4605, 60, DoPruneGirl, &s_PruneGirlStand[0]}};

// Eight shots, the two gun pictures in turn.
const StateRec s_ToiletGirlUzi[16] = {
    {5025, 8, ToiletGirlUzi, &s_ToiletGirlUzi[1]},  {5025, QUICK, InitEnemyUzi, &s_ToiletGirlUzi[2]},
    {5026, 8, ToiletGirlUzi, &s_ToiletGirlUzi[3]},  {5026, QUICK, InitEnemyUzi, &s_ToiletGirlUzi[4]},
    {5025, 8, ToiletGirlUzi, &s_ToiletGirlUzi[5]},  {5025, QUICK, InitEnemyUzi, &s_ToiletGirlUzi[6]},
    {5026, 8, ToiletGirlUzi, &s_ToiletGirlUzi[7]},  {5026, QUICK, InitEnemyUzi, &s_ToiletGirlUzi[8]},
    {5025, 8, ToiletGirlUzi, &s_ToiletGirlUzi[9]},  {5025, QUICK, InitEnemyUzi, &s_ToiletGirlUzi[10]},
    {5026, 8, ToiletGirlUzi, &s_ToiletGirlUzi[11]}, {5026, QUICK, InitEnemyUzi, &s_ToiletGirlUzi[12]},
    {5025, 8, ToiletGirlUzi, &s_ToiletGirlUzi[13]}, {5025, QUICK, InitEnemyUzi, &s_ToiletGirlUzi[14]},
    {5026, 8, ToiletGirlUzi, &s_ToiletGirlUzi[15]}, {5026, QUICK, InitEnemyUzi, &s_ToiletGirlUzi[0]},
};
// One round holds eight 8-tic frames, 64 tics, and then starts again. The table has no end of its
// own; WashGirlUzi leaves it when WaitTics runs out.
const StateRec s_WashGirlUzi[16] = {
    {5034, 8, WashGirlUzi, &s_WashGirlUzi[1]},  {5034, QUICK, InitEnemyUzi, &s_WashGirlUzi[2]},
    {5035, 8, WashGirlUzi, &s_WashGirlUzi[3]},  {5035, QUICK, InitEnemyUzi, &s_WashGirlUzi[4]},
    {5034, 8, WashGirlUzi, &s_WashGirlUzi[5]},  {5034, QUICK, InitEnemyUzi, &s_WashGirlUzi[6]},
    {5035, 8, WashGirlUzi, &s_WashGirlUzi[7]},  {5035, QUICK, InitEnemyUzi, &s_WashGirlUzi[8]},
    {5034, 8, WashGirlUzi, &s_WashGirlUzi[9]},  {5034, QUICK, InitEnemyUzi, &s_WashGirlUzi[10]},
    {5035, 8, WashGirlUzi, &s_WashGirlUzi[11]}, {5035, QUICK, InitEnemyUzi, &s_WashGirlUzi[12]},
    {5034, 8, WashGirlUzi, &s_WashGirlUzi[13]}, {5034, QUICK, InitEnemyUzi, &s_WashGirlUzi[14]},
    {5035, 8, WashGirlUzi, &s_WashGirlUzi[15]}, {5035, QUICK, InitEnemyUzi, &s_WashGirlUzi[0]},
};
// The first picture is held for 240 tics before the first shot, and the other seven for 8, so a
// round lasts 240 + 7 * 8 = 296 tics. Angry gives her a wait of 360 or 480, longer than one round;
// shortening it below 240 could end her anger before she fires.
const StateRec s_CarGirlUzi[16] = {
    {4596, 240, CarGirlUzi, &s_CarGirlUzi[1]}, {4596, QUICK, InitEnemyUzi, &s_CarGirlUzi[2]},
    {4597, 8, CarGirlUzi, &s_CarGirlUzi[3]},   {4597, QUICK, InitEnemyUzi, &s_CarGirlUzi[4]},
    {4596, 8, CarGirlUzi, &s_CarGirlUzi[5]},   {4596, QUICK, InitEnemyUzi, &s_CarGirlUzi[6]},
    {4597, 8, CarGirlUzi, &s_CarGirlUzi[7]},   {4597, QUICK, InitEnemyUzi, &s_CarGirlUzi[8]},
    {4596, 8, CarGirlUzi, &s_CarGirlUzi[9]},   {4596, QUICK, InitEnemyUzi, &s_CarGirlUzi[10]},
    {4597, 8, CarGirlUzi, &s_CarGirlUzi[11]},  {4597, QUICK, InitEnemyUzi, &s_CarGirlUzi[12]},
    {4596, 8, CarGirlUzi, &s_CarGirlUzi[13]},  {4596, QUICK, InitEnemyUzi, &s_CarGirlUzi[14]},
    {4597, 8, CarGirlUzi, &s_CarGirlUzi[15]},  {4597, QUICK, InitEnemyUzi, &s_CarGirlUzi[0]},
};

// No InitEnemyUzi frame here: the drill is only shown, and nothing is fired from this table.
const StateRec s_MechanicGirlDrill[2] = {{4592, 32, MechanicGirlDrill, &s_MechanicGirlDrill[1]},
                                         {4593, 32, MechanicGirlDrill, &s_MechanicGirlDrill[0]}};
// A single frame that leads back to itself, so the 128 tics do not limit the pose; SailorGirlThrow
// ends it by WaitTics. The item itself is thrown in Angry, before this table starts.
const StateRec s_SailorGirlThrow[1] = {{4602, 128, SailorGirlThrow, &s_SailorGirlThrow[0]}};

const StateRec s_TrashCanStand[1] = {{2540, 120, DoTrashCan, &s_TrashCanStand[0]}};
// A round is 7 * 8 = 56 tics and repeats until TrashCanPain finds WaitTics used up, so the rattle
// may stop on any of the pictures.
const StateRec s_TrashCanPain[7] = {
    {2540, 8, TrashCanPain, &s_TrashCanPain[1]}, {2541, 8, TrashCanPain, &s_TrashCanPain[2]},
    {2542, 8, TrashCanPain, &s_TrashCanPain[3]}, {2543, 8, TrashCanPain, &s_TrashCanPain[4]},
    {2544, 8, TrashCanPain, &s_TrashCanPain[5]}, {2545, 8, TrashCanPain, &s_TrashCanPain[6]},
    {2546, 8, TrashCanPain, &s_TrashCanPain[0]},
};

// A resting light does no work of its own; it waits for PachinkoCheckWin to change its table.
const StateRec s_PachinkoLightStand[1] = {{623, 120, NullAnimator, &s_PachinkoLightStand[0]}};
// The pictures run downwards from 623 to 618, 6 * 12 = 72 tics a round. The 360 tics given at a
// win are five such rounds.
const StateRec s_PachinkoLightOperate[6] = {
    {623, 12, PachinkoLightOperate, &s_PachinkoLightOperate[1]},
    {622, 12, PachinkoLightOperate, &s_PachinkoLightOperate[2]},
    {621, 12, PachinkoLightOperate, &s_PachinkoLightOperate[3]},
    {620, 12, PachinkoLightOperate, &s_PachinkoLightOperate[4]},
    {619, 12, PachinkoLightOperate, &s_PachinkoLightOperate[5]},
    {618, 12, PachinkoLightOperate, &s_PachinkoLightOperate[0]},
};

// The machines: standing, then 22 playing frames and the win check on the last picture.
const StateRec s_Pachinko1Stand[1] = {{4768, 120, NullAnimator, &s_Pachinko1Stand[0]}};
// A play lasts 22 * 12 = 264 tics. The win check then runs once, and its frame leads to the
// standing table, so the machine comes to rest whether or not it paid.
const StateRec s_Pachinko1Operate[23] = {
    {4768, 12, Pachinko1Operate, &s_Pachinko1Operate[1]},  {4769, 12, Pachinko1Operate, &s_Pachinko1Operate[2]},
    {4770, 12, Pachinko1Operate, &s_Pachinko1Operate[3]},  {4771, 12, Pachinko1Operate, &s_Pachinko1Operate[4]},
    {4772, 12, Pachinko1Operate, &s_Pachinko1Operate[5]},  {4773, 12, Pachinko1Operate, &s_Pachinko1Operate[6]},
    {4774, 12, Pachinko1Operate, &s_Pachinko1Operate[7]},  {4775, 12, Pachinko1Operate, &s_Pachinko1Operate[8]},
    {4776, 12, Pachinko1Operate, &s_Pachinko1Operate[9]},  {4777, 12, Pachinko1Operate, &s_Pachinko1Operate[10]},
    {4778, 12, Pachinko1Operate, &s_Pachinko1Operate[11]}, {4779, 12, Pachinko1Operate, &s_Pachinko1Operate[12]},
    {4780, 12, Pachinko1Operate, &s_Pachinko1Operate[13]}, {4781, 12, Pachinko1Operate, &s_Pachinko1Operate[14]},
    {4782, 12, Pachinko1Operate, &s_Pachinko1Operate[15]}, {4783, 12, Pachinko1Operate, &s_Pachinko1Operate[16]},
    {4784, 12, Pachinko1Operate, &s_Pachinko1Operate[17]}, {4785, 12, Pachinko1Operate, &s_Pachinko1Operate[18]},
    {4786, 12, Pachinko1Operate, &s_Pachinko1Operate[19]}, {4787, 12, Pachinko1Operate, &s_Pachinko1Operate[20]},
    {4788, 12, Pachinko1Operate, &s_Pachinko1Operate[21]}, {4789, 12, Pachinko1Operate, &s_Pachinko1Operate[22]},
    {4790, QUICK, PachinkoCheckWin, s_Pachinko1Stand},
};
// The four machines follow one layout with first pictures 24 apart: 4768, 4792, 4816, 4840. Their
// playing frames share Pachinko1Operate, which only makes noises at the given sprite and so does
// not care which machine it serves.
const StateRec s_Pachinko2Stand[1] = {{4792, 120, NullAnimator, &s_Pachinko2Stand[0]}};
const StateRec s_Pachinko2Operate[23] = {
    {4792, 12, Pachinko1Operate, &s_Pachinko2Operate[1]},  {4793, 12, Pachinko1Operate, &s_Pachinko2Operate[2]},
    {4794, 12, Pachinko1Operate, &s_Pachinko2Operate[3]},  {4795, 12, Pachinko1Operate, &s_Pachinko2Operate[4]},
    {4796, 12, Pachinko1Operate, &s_Pachinko2Operate[5]},  {4797, 12, Pachinko1Operate, &s_Pachinko2Operate[6]},
    {4798, 12, Pachinko1Operate, &s_Pachinko2Operate[7]},  {4799, 12, Pachinko1Operate, &s_Pachinko2Operate[8]},
    {4800, 12, Pachinko1Operate, &s_Pachinko2Operate[9]},  {4801, 12, Pachinko1Operate, &s_Pachinko2Operate[10]},
    {4802, 12, Pachinko1Operate, &s_Pachinko2Operate[11]}, {4803, 12, Pachinko1Operate, &s_Pachinko2Operate[12]},
    {4804, 12, Pachinko1Operate, &s_Pachinko2Operate[13]}, {4805, 12, Pachinko1Operate, &s_Pachinko2Operate[14]},
    {4806, 12, Pachinko1Operate, &s_Pachinko2Operate[15]}, {4807, 12, Pachinko1Operate, &s_Pachinko2Operate[16]},
    {4808, 12, Pachinko1Operate, &s_Pachinko2Operate[17]}, {4809, 12, Pachinko1Operate, &s_Pachinko2Operate[18]},
    {4810, 12, Pachinko1Operate, &s_Pachinko2Operate[19]}, {4811, 12, Pachinko1Operate, &s_Pachinko2Operate[20]},
    {4812, 12, Pachinko1Operate, &s_Pachinko2Operate[21]}, {4813, 12, Pachinko1Operate, &s_Pachinko2Operate[22]},
    {4814, QUICK, PachinkoCheckWin, s_Pachinko2Stand},
};
const StateRec s_Pachinko3Stand[1] = {{4816, 120, NullAnimator, &s_Pachinko3Stand[0]}};
const StateRec s_Pachinko3Operate[23] = {
    {4816, 12, Pachinko1Operate, &s_Pachinko3Operate[1]},  {4817, 12, Pachinko1Operate, &s_Pachinko3Operate[2]},
    {4818, 12, Pachinko1Operate, &s_Pachinko3Operate[3]},  {4819, 12, Pachinko1Operate, &s_Pachinko3Operate[4]},
    {4820, 12, Pachinko1Operate, &s_Pachinko3Operate[5]},  {4821, 12, Pachinko1Operate, &s_Pachinko3Operate[6]},
    {4822, 12, Pachinko1Operate, &s_Pachinko3Operate[7]},  {4823, 12, Pachinko1Operate, &s_Pachinko3Operate[8]},
    {4824, 12, Pachinko1Operate, &s_Pachinko3Operate[9]},  {4825, 12, Pachinko1Operate, &s_Pachinko3Operate[10]},
    {4826, 12, Pachinko1Operate, &s_Pachinko3Operate[11]}, {4827, 12, Pachinko1Operate, &s_Pachinko3Operate[12]},
    {4828, 12, Pachinko1Operate, &s_Pachinko3Operate[13]}, {4829, 12, Pachinko1Operate, &s_Pachinko3Operate[14]},
    {4830, 12, Pachinko1Operate, &s_Pachinko3Operate[15]}, {4831, 12, Pachinko1Operate, &s_Pachinko3Operate[16]},
    {4832, 12, Pachinko1Operate, &s_Pachinko3Operate[17]}, {4833, 12, Pachinko1Operate, &s_Pachinko3Operate[18]},
    {4834, 12, Pachinko1Operate, &s_Pachinko3Operate[19]}, {4835, 12, Pachinko1Operate, &s_Pachinko3Operate[20]},
    {4836, 12, Pachinko1Operate, &s_Pachinko3Operate[21]}, {4837, 12, Pachinko1Operate, &s_Pachinko3Operate[22]},
    {4838, QUICK, PachinkoCheckWin, s_Pachinko3Stand},
};
const StateRec s_Pachinko4Stand[1] = {{4840, 120, NullAnimator, &s_Pachinko4Stand[0]}};
const StateRec s_Pachinko4Operate[23] = {
    {4840, 12, Pachinko1Operate, &s_Pachinko4Operate[1]},  {4841, 12, Pachinko1Operate, &s_Pachinko4Operate[2]},
    {4842, 12, Pachinko1Operate, &s_Pachinko4Operate[3]},  {4843, 12, Pachinko1Operate, &s_Pachinko4Operate[4]},
    {4844, 12, Pachinko1Operate, &s_Pachinko4Operate[5]},  {4845, 12, Pachinko1Operate, &s_Pachinko4Operate[6]},
    {4846, 12, Pachinko1Operate, &s_Pachinko4Operate[7]},  {4847, 12, Pachinko1Operate, &s_Pachinko4Operate[8]},
    {4848, 12, Pachinko1Operate, &s_Pachinko4Operate[9]},  {4849, 12, Pachinko1Operate, &s_Pachinko4Operate[10]},
    {4850, 12, Pachinko1Operate, &s_Pachinko4Operate[11]}, {4851, 12, Pachinko1Operate, &s_Pachinko4Operate[12]},
    {4852, 12, Pachinko1Operate, &s_Pachinko4Operate[13]}, {4853, 12, Pachinko1Operate, &s_Pachinko4Operate[14]},
    {4854, 12, Pachinko1Operate, &s_Pachinko4Operate[15]}, {4855, 12, Pachinko1Operate, &s_Pachinko4Operate[16]},
    {4856, 12, Pachinko1Operate, &s_Pachinko4Operate[17]}, {4857, 12, Pachinko1Operate, &s_Pachinko4Operate[18]},
    {4858, 12, Pachinko1Operate, &s_Pachinko4Operate[19]}, {4859, 12, Pachinko1Operate, &s_Pachinko4Operate[20]},
    {4860, 12, Pachinko1Operate, &s_Pachinko4Operate[21]}, {4861, 12, Pachinko1Operate, &s_Pachinko4Operate[22]},
    {4862, QUICK, PachinkoCheckWin, s_Pachinko4Stand},
};

// Maps the machine number to its table and changes nothing itself. Since the result can be null, a
// caller must test it before using it as a state.
const StateRec *PachinkoOperateState(int32_t machine)
{
    switch (machine) {
    case 1: return s_Pachinko1Operate;
    case 2: return s_Pachinko2Operate;
    case 3: return s_Pachinko3Operate;
    case 4: return s_Pachinko4Operate;
    default: return nullptr;
    }
}

// ---------------------------------------------------------------------------------------------------------------
// Attributes

#define CIVILIAN_SOUNDS                                                                                                \
    {                                                                                                                  \
        0, 0, 388, 391, 388, 0, 0, 0, 0, 0, 0                                                                          \
    }
// A macro rather than a shared array because it is pasted as the last member of each record's
// initializer below.
#define THING_SOUNDS                                                                                                   \
    {                                                                                                                  \
        0, 0, 416, 416, 0, 0, 0, 0, 0, 0, 0                                                                            \
    }
// SetupThing stores the address of one of these records in the sprite's UserRec, so they have to
// live as long as the program. The women's records carry 3 after the two rows, those of the things
// 0.
static const AttribRec ToiletGirlAttrib = {{0, 0, 0, 0}, {0, 0, 0, 0}, 3, CIVILIAN_SOUNDS};
static const AttribRec WashGirlAttrib = {{0, 0, 0, 0}, {0, 0, 0, 0}, 3, CIVILIAN_SOUNDS};
static const AttribRec TrashCanAttrib = {{0, 0, 0, 0}, {0, 0, 0, 0}, 0, THING_SOUNDS};
static const AttribRec PachinkoLightAttrib = {{0, 0, 0, 0}, {0, 0, 0, 0}, 0, THING_SOUNDS};
static const AttribRec Pachinko1Attrib = {{0, 0, 0, 0}, {0, 0, 0, 0}, 0, THING_SOUNDS};
static const AttribRec Pachinko2Attrib = {{0, 0, 0, 0}, {0, 0, 0, 0}, 0, THING_SOUNDS};
static const AttribRec Pachinko3Attrib = {{0, 0, 0, 0}, {0, 0, 0, 0}, 0, THING_SOUNDS};
static const AttribRec Pachinko4Attrib = {{0, 0, 0, 0}, {0, 0, 0, 0}, 0, THING_SOUNDS};
static const AttribRec CarGirlAttrib = {{0, 0, 0, 0}, {0, 0, 0, 0}, 3, CIVILIAN_SOUNDS};
static const AttribRec MechanicGirlAttrib = {{0, 0, 0, 0}, {0, 0, 0, 0}, 3, CIVILIAN_SOUNDS};
static const AttribRec SailorGirlAttrib = {{0, 0, 0, 0}, {0, 0, 0, 0}, 3, CIVILIAN_SOUNDS};
// The only record here whose first row is not zero, although CivilianUpkeep clears her velocity on
// every pass like that of the others.
static const AttribRec PruneGirlAttrib = {{450, 450, 450, 450}, {0, 0, 0, 0}, 3, CIVILIAN_SOUNDS};

// ---------------------------------------------------------------------------------------------------------------
// Set-up (one pattern for all twelve)

// The record (unless the sprite carries one), the shared enemy set-up without thinking, the standing table.
static UserRec *SetupThing(int16_t spritenum, int16_t id, const StateRec *stand, int16_t health,
                           const AttribRec *attrib)
{
    // The two null arguments below and the null here leave out the thinking part, so what such a
    // sprite does comes from its state functions alone.
    UserRec *u = EnemyUser(spritenum, id, stand, health, nullptr);
    EnemyDefaults(spritenum, nullptr, nullptr);
    ChangeState(spritenum, stand);
    u->Attrib = attrib;
    // StateEnd is the standing table as well, so these sprites have no separate end state.
    u->StateEnd = stand;
    // With one rotation per table there is no set of rotated tables to choose from, hence null and
    // a count of 0.
    u->Rot = nullptr;
    u->RotNum = 0;
    return u;
}

// Shared by the six women, who start with a health of 60. Size is set after SetupThing, so these
// repeats are the ones that remain.
static int SetupGirl(int16_t spritenum, int16_t id, const StateRec *stand, const AttribRec *attrib, uint8_t xr,
                     uint8_t yr)
{
    spriterec *sp = &sprite[spritenum];
    UserRec *u = SetupThing(spritenum, id, stand, 60, attrib);
    sp->xrepeat = xr;
    sp->yrepeat = yr;
    sp->xvel = sp->yvel = sp->zvel = 0;
    sp->lotag = id;
    // 0 is calm and 1 is provoked; CivilianUpkeep starts the reaction only at 1.
    u->KindFlag = 0;
    u->Flags &= ~U_MIRROR_ALT;
    // Angry and CivilianUpkeep choose the woman's behaviour by this number, so it has to match
    // their case values, for example 5023 or 4604.
    u->ID = id;
    return 0;
}

int SetupToiletGirl(int16_t spritenum)
{
    return SetupGirl(spritenum, 5023, s_ToiletGirlStand, &ToiletGirlAttrib, 38, 32);
}
int SetupWashGirl(int16_t spritenum) { return SetupGirl(spritenum, 5032, s_WashGirlStand, &WashGirlAttrib, 28, 24); }
int SetupCarGirl(int16_t spritenum)
{
    SetupGirl(spritenum, 4594, s_CarGirlStand, &CarGirlAttrib, 29, 25);
    sprite[spritenum].cstat |= 0x4;
    return 0;
}
int SetupMechanicGirl(int16_t spritenum)
{
    return SetupGirl(spritenum, 4590, s_MechanicGirlStand, &MechanicGirlAttrib, 27, 26);
}
int SetupSailorGirl(int16_t spritenum)
{
    SetupGirl(spritenum, 4600, s_SailorGirlStand, &SailorGirlAttrib, 28, 26);
    // Setting up any sailor girl gives all of them three throws again, because the counter is
    // shared.
    alreadythrew = 0;
    return 0;
}
int SetupPruneGirl(int16_t spritenum) { return SetupGirl(spritenum, 4604, s_PruneGirlStand, &PruneGirlAttrib, 33, 28); }

// Built like the women but without touching KindFlag or lotag: the can has no calm and angry mood,
// and its lotag from the map is kept.
int SetupTrashCan(int16_t spritenum)
{
    spriterec *sp = &sprite[spritenum];
    UserRec *u = SetupThing(spritenum, 2540, s_TrashCanStand, 60, &TrashCanAttrib);
    sp->xrepeat = 46;
    sp->yrepeat = 42;
    sp->xvel = sp->yvel = sp->zvel = 0;
    sp->extra &= ~0x800;
    u->Flags &= ~U_MIRROR_ALT;
    u->ID = 2540;
    return 0;
}

int SetupPachinkoLight(int16_t spritenum)
{
    spriterec *sp = &sprite[spritenum];
    UserRec *u = SetupThing(spritenum, 623, s_PachinkoLightStand, 1, &PachinkoLightAttrib);
    sp->xvel = sp->yvel = sp->zvel = 0;
    // Overwrites the map's lotag so that a win can find the light. The hitag is left alone,
    // because it holds the number of the group the light belongs to.
    sp->lotag = LIGHT_TAG;
    // The resting brightness; PachinkoLightOperate must restore the same value after a flash.
    sp->shade = -2;
    u->spal = sp->pal;
    sp->extra &= ~0x800;
    u->Flags &= ~U_MIRROR_ALT;
    u->ID = 623;
    return 0;
}

// A machine keeps its xvel: the number of its group of lights.
static int SetupPachinko(int16_t spritenum, int16_t id, const StateRec *stand, const AttribRec *attrib)
{
    spriterec *sp = &sprite[spritenum];
    UserRec *u = SetupThing(spritenum, id, stand, 1, attrib);
    // Clearing xvel here too, as the other set-ups do, would put the machine in group 0 and cut it
    // off from its own lights.
    sp->yvel = sp->zvel = 0;
    sp->lotag = id;
    sp->extra &= ~0x800;
    u->Flags &= ~U_MIRROR_ALT;
    u->ID = id;
    // Until a play records its player, a win has nobody to credit, and PachinkoCheckWin passes a
    // null player.
    u->KindFlag = NO_PLAYER;
    return 0;
}
int SetupPachinko1(int16_t spritenum) { return SetupPachinko(spritenum, 4768, s_Pachinko1Stand, &Pachinko1Attrib); }
int SetupPachinko2(int16_t spritenum) { return SetupPachinko(spritenum, 4792, s_Pachinko2Stand, &Pachinko2Attrib); }
int SetupPachinko3(int16_t spritenum) { return SetupPachinko(spritenum, 4816, s_Pachinko3Stand, &Pachinko3Attrib); }
int SetupPachinko4(int16_t spritenum) { return SetupPachinko(spritenum, 4840, s_Pachinko4Stand, &Pachinko4Attrib); }

// ---------------------------------------------------------------------------------------------------------------
// Civilians

// A voice at the sprite, kept in *handle, started only when the handle's last voice has ended.
static void Voice(int32_t num, int16_t spritenum, int32_t *handle)
{
    // When the last voice still sounds the request is dropped, not queued, and the handle keeps
    // naming the old sound.
    if (FX_SoundActive(*handle)) return;
    spriterec *sp = &sprite[spritenum];
    *handle = PlaySound(num, &sp->x, &sp->y, &sp->z, SND3D_NO_PAN);
}

// r over 0..999 into four bands: r >= 751, 501..750, 251..500, below.
static int Band(int r) { return r >= 751 ? 0 : r >= 501 ? 1 : r >= 251 ? 2 : 3; }

// RandomRange(768) >> 8 is 0, 1 or 2, so the result is 120, 240 or 360. At 6 tics a call that is
// 20, 40 or 60 calls. For a woman with an angry table it is the length of her anger, since
// AngryUpkeep counts down the same field.
static int16_t CalmWait() { return (int16_t)(120 + 120 * (RandomRange(768) >> 8)); }

// The angry reaction: the draws and the table change always happen; only the voice waits for the last one.
static void AngryToilet(int16_t s, int32_t *handle)
{
    // The shift brings 0..255999 down to 0..999, so the first voice is picked for 501..999, 499
    // times in 1000. The draw comes before Voice looks at the handle: the number of game draws
    // must not depend on what is sounding, which can differ between the machines of a network
    // game.
    const bool first = (RandomRange(256000) >> 8) > 500;
    Voice(first ? 481 : 483, s, handle);
}
static void AngryQuarrel(int16_t s, int32_t *handle, const int16_t sounds[4])
{
    // The first sound of the array belongs to the highest draws: 800 falls in band 0 and plays
    // sounds[0], 300 falls in band 2 and plays sounds[2].
    Voice(sounds[Band(RandomRange(1000))], s, handle);
}

// Called by CivilianUpkeep once the wait is over and the target is in sight. It picks a voice,
// starts the angry table and reloads WaitTics, which from then on measures how long that table
// runs.
static void Angry(int16_t s, UserRec *u)
{
    static const int16_t CarSounds[4] = {555, 556, 557, 558};
    static const int16_t MechanicSounds[4] = {563, 564, 565, 566};
    static const int16_t PruneSounds[4] = {567, 568, 569, 570};
    switch (u->ID) {
    case 5023:
        AngryToilet(s, &toiletmadhandle);
        ChangeState(s, s_ToiletGirlUzi);
        u->WaitTics = CalmWait();
        break;
    case 5032:
        AngryToilet(s, &washmadhandle);
        ChangeState(s, s_WashGirlUzi);
        u->WaitTics = CalmWait();
        break;
    case 4594:
        AngryQuarrel(s, &carmadhandle, CarSounds);
        ChangeState(s, s_CarGirlUzi);
        // RandomRange(512) >> 8 is 0 or 1, giving 360 or 480. It is longer than the other women's
        // because her gun table begins with a 240-tic hold.
        u->WaitTics = (int16_t)(360 + 120 * (RandomRange(512) >> 8));
        break;
    case 4590:
        AngryQuarrel(s, &mechmadhandle, MechanicSounds);
        ChangeState(s, s_MechanicGirlDrill);
        u->WaitTics = (int16_t)(120 + 120 * (RandomRange(512) >> 8));
        break;
    case 4600: {
        const int r = RandomRange(1000);
        int16_t num;
        if (r >= 751) {
            // The item is thrown whatever her voice is doing; a second sailor girl may throw meanwhile.
            if (alreadythrew <= 2) {
                // Reached with the counter at 0, 1 or 2, so three items can be thrown in all; at 3
                // the branch below only speaks.
                ActorCoughItem(s);
                alreadythrew++;
                num = 559;
            } else {
                num = 560;
            }
        } else {
            static const int16_t rest[4] = {0, 560, 561, 562};
            // r is at most 750 here, so Band gives 1, 2 or 3 and the 0 at the front of the array
            // is never read. A draw of 600 gives band 1 and voice 560.
            num = rest[Band(r)];
        }
        Voice(num, s, &sailormadhandle);
        // She takes the throwing pose on every reaction, also when no item was thrown.
        ChangeState(s, s_SailorGirlThrow);
        u->WaitTics = CalmWait();
        break;
    }
    case 4604:
        // Her words only; she has no angry frames. The pick is a voice draw that touches no game state.
        if (!FX_SoundActive(prunemadhandle)) {
            spriterec *sp = &sprite[s];
            // StdRandomRange is used instead of RandomRange because this draw is skipped while a
            // voice sounds; a game draw in this place would make the random sequence depend on the
            // sound.
            prunemadhandle = PlaySound(PruneSounds[Band(StdRandomRange(1000))], &sp->x, &sp->y, &sp->z, SND3D_NO_PAN);
        }
        // She stays in her standing table, so this is the pause before she may react again, not
        // the length of a pose.
        u->WaitTics = CalmWait();
        break;
    default: break;
    }
    // Ends the provocation for every kind. For the prune girl, who changes no table, it is all
    // that keeps her from speaking again each time the wait runs out.
    u->KindFlag = 0;
}

static void ToiletChatter(int16_t s)
{
    // Passes for 981..999, 19 calls in 1000. The second draw is made only then, but whether a
    // voice is sounding plays no part in either draw.
    if (RandomRange(1000) <= 980) return;
    // Masking to 14 bits and dropping 4 leaves 0..1023, not 0..999, so voice 488 comes for 273 of
    // 1024 values, 489 for 400 and 490 for 351.
    const int k = (krand1() & 0x3FFF) >> 4;
    Voice(k > 750 ? 488 : k > 350 ? 489 : 490, s, &toiletchathandle);
}

static void PruneCalm(int16_t s)
{
    if (FX_SoundActive(prunecoyhandle)) return;
    const int t = StdRandomRange(1000);
    // Speaks for 24 of 1000 draws: 991..999 gives 578, and the three bands of five below it give
    // 579, 580 and 568. At 975 or less num stays 0, which means silence.
    const int16_t num = t > 990 ? 578 : t > 985 ? 579 : t > 980 ? 580 : t > 975 ? 568 : 0;
    if (!num) return;
    spriterec *sp = &sprite[s];
    prunecoyhandle = PlaySound(num, &sp->x, &sp->y, &sp->z, SND3D_NO_PAN);
}

// KindValue is the scrubbing time left. Starting needs a high draw and no time left; otherwise any
// remaining time falls by 6 a call. The draw is made on every call, scrubbing or not.
static void WashScrub(int16_t s, UserRec *u)
{
    const int r = RandomRange(1000);
    if (r > 980 && u->KindValue < 1) {
        const int v = (krand1() >> 4) & 0x3FF;
        Voice(v > 500 ? 480 : 482, s, &washscrubhandle);
        ChangeState(s, s_WashGirlStandScrub);
        // Gives 240..479 tics of scrubbing, and being at least 1 it keeps a new start from
        // happening while she scrubs.
        u->KindValue = 240 + RandomRange(240);
    } else if (u->KindValue >= 1) {
        u->KindValue -= 6;
        if (u->KindValue < 0) {
            ChangeState(s, s_WashGirlStand);
            u->KindValue = 0;
        }
    }
}

static bool TargetInSight(int16_t s, const UserRec *u)
{
    const spriterec *sp = &sprite[s], *tp = u->Target;
    // No target counts as not seen, so a provoked woman without one goes on waiting.
    if (!tp) return false;
    // The line runs from the middle of one sprite to the middle of the other, so low cover between
    // their feet alone does not hide the target.
    return FAFcansee(sp->x, sp->y, SpriteMid(sp), sp->sectnum, tp->x, tp->y, SpriteMid(tp), tp->sectnum) != 0;
}

// The shared pass of all six calm women; u->ID selects what is special to one kind. Provoked women
// count down to Angry, while the idle remarks are left to those who are not provoked.
static int CivilianUpkeep(int16_t s)
{
    UserRec *u = LiveUser(s);
    if (!u) return 0;
    spriterec *sp = &sprite[s];
    // Comes before the sight test, which reads u->Target and so must work with the target chosen
    // in this pass.
    DoActorPickClosePlayer(s);
    const bool insight = TargetInSight(s, u);
    // Runs even when she is provoked, and before the test for that, so if both change her table in
    // one call the angry one is set last and stays.
    if (u->ID == 5032) WashScrub(s, u);
    if (u->KindFlag == 1) {
        u->WaitTics = (int16_t)(u->WaitTics - 6);
        // Both conditions are needed. If the wait is over but the target is hidden, KindFlag stays
        // 1 and the test is made again on the next call.
        if (u->WaitTics <= 0 && insight) Angry(s, u);
    } else if (u->ID == 5023) {
        ToiletChatter(s);
    } else if (u->ID == 4604) {
        PruneCalm(s);
    }
    // Skipped in mid-air or on a climb, where setting her on the floor would break off the
    // movement.
    if (!(u->Flags & (U_JUMPING | U_FALLING | U_CLIMBING))) KeepActorOnFloor(s);
    DoActorSectorDamage(s);
    // Cleared at the end of the pass, so no speed gained during it is carried into the next one:
    // the women stay where they stand.
    sp->xvel = sp->yvel = sp->zvel = 0;
    return 0;
}

int DoToiletGirl(int16_t spritenum) { return CivilianUpkeep(spritenum); }
int DoWashGirl(int16_t spritenum) { return CivilianUpkeep(spritenum); }
int DoCarGirl(int16_t spritenum) { return CivilianUpkeep(spritenum); }
int DoMechanicGirl(int16_t spritenum) { return CivilianUpkeep(spritenum); }
int DoSailorGirl(int16_t spritenum) { return CivilianUpkeep(spritenum); }
int DoPruneGirl(int16_t spritenum) { return CivilianUpkeep(spritenum); }

// The angry frames run out; she stands calm again with a fresh wait.
static int AngryUpkeep(int16_t s, const StateRec *stand)
{
    UserRec *u = LiveUser(s);
    if (!u) return 0;
    if (!(u->Flags & U_CLIMBING)) KeepActorOnFloor(s);
    // Counts the time set by Angry: a wait of 120 reaches zero on the 20th call.
    u->WaitTics = (int16_t)(u->WaitTics - 6);
    if (u->WaitTics <= 0) {
        // The new wait is 120..359 tics and is used by CivilianUpkeep the next time she is
        // provoked.
        u->WaitTics = (int16_t)(120 + RandomRange(240));
        ChangeState(s, stand);
        // A provocation that arrived while she was angry is dropped here, so one outburst does not
        // run straight into another.
        u->KindFlag = 0;
    }
    return 0;
}

int ToiletGirlUzi(int16_t spritenum) { return AngryUpkeep(spritenum, s_ToiletGirlStand); }
int WashGirlUzi(int16_t spritenum) { return AngryUpkeep(spritenum, s_WashGirlStand); }
int CarGirlUzi(int16_t spritenum) { return AngryUpkeep(spritenum, s_CarGirlStand); }
int MechanicGirlDrill(int16_t spritenum) { return AngryUpkeep(spritenum, s_MechanicGirlStand); }
int SailorGirlThrow(int16_t spritenum) { return AngryUpkeep(spritenum, s_SailorGirlStand); }

// ---------------------------------------------------------------------------------------------------------------
// Trash can

int DoTrashCan(int16_t spritenum)
{
    UserRec *u = LiveUser(spritenum);
    if (!u) return 0;
    spriterec *sp = &sprite[spritenum];
    // The slide goes first so that the floor step below works at the can's new place.
    if (u->Flags & U_SLIDING) DoActorSlide(spritenum);
    if (!(u->Flags & (U_JUMPING | U_FALLING | U_CLIMBING))) KeepActorOnFloor(spritenum);
    sp->xvel = sp->yvel = sp->zvel = 0;
    return 0;
}

// Drives the rattling table. It only counts WaitTics down, so whoever starts s_TrashCanPain must
// set the time too; with 0 or less the can is back in its standing table after the first call.
int TrashCanPain(int16_t spritenum)
{
    UserRec *u = LiveUser(spritenum);
    if (!u) return 0;
    if (u->Flags & U_SLIDING) DoActorSlide(spritenum);
    if (!(u->Flags & U_CLIMBING)) KeepActorOnFloor(spritenum);
    u->WaitTics = (int16_t)(u->WaitTics - 6);
    // DoTrashCan takes over from here and finishes a slide that is still under way.
    if (u->WaitTics <= 0) ChangeState(spritenum, s_TrashCanStand);
    return 0;
}

// ---------------------------------------------------------------------------------------------------------------
// Pachinko machines and their lights

static void MachineSound(int32_t num, int16_t spritenum)
{
    spriterec *sp = &sprite[spritenum];
    PlaySound(num, &sp->x, &sp->y, &sp->z, 0);
}

int Pachinko1Operate(int16_t spritenum)
{
    // Makes a noise for 901..999, 99 calls in 1000. The second draw then picks 421 for 701..999,
    // 422 for 401..700 and 423 for the rest.
    if (RandomRange(1000) > 900) {
        const int r = RandomRange(1000);
        MachineSound(r > 700 ? 421 : r > 400 ? 422 : 423, spritenum);
    }
    return 0;
}

// The last step of a play. A win is rolled, the prize and any matching switch action follow, and
// the machine's group of lights is started; each early return leaves the machine simply to go back
// to standing.
int PachinkoCheckWin(int16_t spritenum)
{
    UserRec *u = LiveUser(spritenum);
    if (!u) return 0;
    spriterec *sp = &sprite[spritenum];
    u->WaitTics = 0;
    // Tested before the draw, so a machine that has paid uses up no random number here.
    if (sp->extra & PAID) return 0;
    // The chance is 99 in 1000. The draw stands before the cheat in the test, so it is made with
    // the cheat on as well and the random sequence moves on equally.
    if (!(RandomRange(1000) > 900 || Pachinko_Win_Cheat)) return 0;

    // The match fires for the player who started this play (the same on every machine of a network game).
    PlayerRec *pp = u->KindFlag >= 0 && u->KindFlag < MAX_SW_PLAYERS ? &Player[u->KindFlag] : nullptr;
    // pp is null when KindFlag lies outside 0..MAX_SW_PLAYERS - 1, as it does after set-up until a
    // play records its player.
    if (ComboSwitchTest(213, sp->hitag)) DoMatchEverything(pp, sp->hitag, 1);
    ActorCoughItem(spritenum);
    MachineSound(419, spritenum);
    sp->extra |= PAID;

    for (int16_t i = headspritestat[STAT_ENEMY], next; i >= 0; i = next) {
        // Taken before the body runs, so the walk goes on correctly even if the sprite's place in
        // the list changes.
        next = nextspritestat[i];
        spriterec *lp = &sprite[i];
        UserRec *lu = User[i];
        // The group number is in the light's hitag but in the machine's xvel. A machine with xvel
        // 3 starts every light with hitag 3, however many there are.
        if (!lu || lp->lotag != LIGHT_TAG || lp->hitag != sp->xvel) continue;
        // In Build a lower shade is brighter, so -90 makes the light glare against its resting -2.
        lp->shade = -90;
        // 360 at 6 a call is 60 calls of flashing. A light already flashing for another machine of
        // the group starts its full time again.
        lu->WaitTics = 360;
        ChangeState(i, s_PachinkoLightOperate);
    }
    return 0;
}

// Ends the flashing: it puts back both the shade and the table that PachinkoCheckWin changed,
// since leaving out either would keep the light bright or blinking.
int PachinkoLightOperate(int16_t spritenum)
{
    UserRec *u = LiveUser(spritenum);
    if (!u) return 0;
    u->WaitTics = (int16_t)(u->WaitTics - 6);
    if (u->WaitTics <= 0) {
        sprite[spritenum].shade = -2;
        ChangeState(spritenum, s_PachinkoLightStand);
    }
    return 0;
}

// ---------------------------------------------------------------------------------------------------------------
// Save list

static const saveable_code saveable_miscactr_code[] = {
    SAVE_CODE(SetupToiletGirl),    SAVE_CODE(DoToiletGirl),         SAVE_CODE(ToiletGirlUzi),
    SAVE_CODE(SetupWashGirl),      SAVE_CODE(DoWashGirl),           SAVE_CODE(WashGirlUzi),
    SAVE_CODE(SetupTrashCan),      SAVE_CODE(DoTrashCan),           SAVE_CODE(TrashCanPain),
    SAVE_CODE(SetupPachinkoLight), SAVE_CODE(PachinkoLightOperate), SAVE_CODE(SetupPachinko1),
    SAVE_CODE(SetupPachinko2),     SAVE_CODE(SetupPachinko3),       SAVE_CODE(SetupPachinko4),
    SAVE_CODE(PachinkoCheckWin),   SAVE_CODE(Pachinko1Operate),     SAVE_CODE(SetupCarGirl),
    SAVE_CODE(DoCarGirl),          SAVE_CODE(CarGirlUzi),           SAVE_CODE(SetupMechanicGirl),
    SAVE_CODE(DoMechanicGirl),     SAVE_CODE(MechanicGirlDrill),    SAVE_CODE(SetupSailorGirl),
    SAVE_CODE(DoSailorGirl),       SAVE_CODE(SailorGirlThrow),      SAVE_CODE(SetupPruneGirl),
    SAVE_CODE(DoPruneGirl),
};

// Holds every attribute record and state table defined above. Sprites keep pointers to these, so a
// new table or record needs an entry here as well, just as a new state function needs one in the
// code list.
static const saveable_data saveable_miscactr_data[] = {
    SAVE_DATA_ENTRY(ToiletGirlAttrib),
    SAVE_DATA_ENTRY(WashGirlAttrib),
    SAVE_DATA_ENTRY(TrashCanAttrib),
    SAVE_DATA_ENTRY(PachinkoLightAttrib),
    SAVE_DATA_ENTRY(Pachinko1Attrib),
    SAVE_DATA_ENTRY(Pachinko2Attrib),
    SAVE_DATA_ENTRY(Pachinko3Attrib),
    SAVE_DATA_ENTRY(Pachinko4Attrib),
    SAVE_DATA_ENTRY(CarGirlAttrib),
    SAVE_DATA_ENTRY(MechanicGirlAttrib),
    SAVE_DATA_ENTRY(SailorGirlAttrib),
    SAVE_DATA_ENTRY(PruneGirlAttrib),
    SAVE_STATES_ENTRY(s_ToiletGirlStand),
    SAVE_STATES_ENTRY(s_ToiletGirlUzi),
    SAVE_STATES_ENTRY(s_WashGirlStand),
    SAVE_STATES_ENTRY(s_WashGirlStandScrub),
    SAVE_STATES_ENTRY(s_WashGirlUzi),
    SAVE_STATES_ENTRY(s_TrashCanStand),
    SAVE_STATES_ENTRY(s_TrashCanPain),
    SAVE_STATES_ENTRY(s_PachinkoLightStand),
    SAVE_STATES_ENTRY(s_PachinkoLightOperate),
    SAVE_STATES_ENTRY(s_Pachinko1Stand),
    SAVE_STATES_ENTRY(s_Pachinko1Operate),
    SAVE_STATES_ENTRY(s_Pachinko2Stand),
    SAVE_STATES_ENTRY(s_Pachinko2Operate),
    SAVE_STATES_ENTRY(s_Pachinko3Stand),
    SAVE_STATES_ENTRY(s_Pachinko3Operate),
    SAVE_STATES_ENTRY(s_Pachinko4Stand),
    SAVE_STATES_ENTRY(s_Pachinko4Operate),
    SAVE_STATES_ENTRY(s_CarGirlStand),
    SAVE_STATES_ENTRY(s_CarGirlUzi),
    SAVE_STATES_ENTRY(s_MechanicGirlStand),
    SAVE_STATES_ENTRY(s_MechanicGirlDrill),
    SAVE_STATES_ENTRY(s_SailorGirlStand),
    SAVE_STATES_ENTRY(s_SailorGirlThrow),
    SAVE_STATES_ENTRY(s_PruneGirlStand),
};

// The counts are worked out from the arrays, so adding an entry to either list needs no change
// here.
const saveable_module saveable_miscactr = {
    saveable_miscactr_code, sizeof(saveable_miscactr_code) / sizeof(saveable_miscactr_code[0]), saveable_miscactr_data,
    sizeof(saveable_miscactr_data) / sizeof(saveable_miscactr_data[0])};
