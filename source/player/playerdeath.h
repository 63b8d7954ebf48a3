// Player death: the four ways of dying, the dead player's view and head, kill messages and the respawn.
#pragma once

#include <cstdint>

struct PlayerRec;

using PLAYER_DEATH_ACTION = void (*)(PlayerRec *pp);

// The death states by DeathType (0..5): fall over, head off slowly, head off fast, fall over (ripper), head off
// fast, sink.
#define MAX_DEATH_TYPES 6
extern const PLAYER_DEATH_ACTION PlayerDeathFunc[MAX_DEATH_TYPES];

// Starts dying (after the death check has chosen DeathType and Killer). Nothing during prediction or in god mode.
void DoPlayerBeginDie(PlayerRec *pp);

// The death states (a DoPlayerAction value each).
void DoPlayerDeathFlip(PlayerRec *pp);
void DoPlayerDeathCrumble(PlayerRec *pp);
void DoPlayerDeathExplode(PlayerRec *pp);
void DoPlayerDeathDrown(PlayerRec *pp);

// Their steps.
void DoPlayerDeathJump(PlayerRec *pp);
void DoPlayerDeathFall(PlayerRec *pp);
void DoPlayerDeathZrange(PlayerRec *pp);
// Horiz (Tilt) toward the target by step without passing it; true when it has arrived.
bool DoPlayerDeathHoriz(PlayerRec *pp, int32_t target, int32_t step);
bool DoPlayerDeathTilt(PlayerRec *pp, int32_t target, int32_t step);
void DoPlayerDeathCheckKick(PlayerRec *pp);
void DoPlayerDeathHurl(PlayerRec *pp);
void DoPlayerDeathBounce(PlayerRec *pp);
void DoPlayerDeathMoveHead(PlayerRec *pp);
void DoPlayerDeathFollowKiller(PlayerRec *pp);
void DoPlayerHeadDebris(PlayerRec *pp);
// The respawn key: back on a start (network game) or the level restarts (one player).
void DoPlayerDeathCheckKeys(PlayerRec *pp);

// The respawn shield. A player put back on a start in a network or bot game cannot be hurt for a moment, so that a
// player respawning where the fight goes on is not killed again before it can act: for RESPAWN_SHIELD_TICS ticks
// (two seconds) damage does not reach it, its body is see-through to the others and its own screen says so. Firing
// ends the shield at once (the respawn tick's own keys excepted).
#define RESPAWN_SHIELD_TICS 80
// The message the shielded player sees while the shield lasts.
extern const char RespawnShieldText[];
// Whether damage passes the player by.
bool PlayerShielded(const PlayerRec *pp);
// One tick of the shield, after the player's own tick: counts it down and ends it when the player fires or dies.
void PlayerShieldTick(PlayerRec *pp);
// No shield for anybody (a level starts).
void PlayerShieldReset(void);

// Counts the kill and, on the announcing machine, shows the kill message or suicide note and sends it to the others.
// killer == victim is a suicide.
void DoPlayerDeathMessage(PlayerRec *victim, PlayerRec *killer);
// One of the kill messages naming victim, killer and the weapon (a bounded text of this module, valid until the
// next call).
const char *KilledPlayerMessage(PlayerRec *victim, PlayerRec *killer);

#define MAX_KILL_MESSAGES 16
#define MAX_SUICIDE_NOTES 11
extern const char *const SuicideNote[MAX_SUICIDE_NOTES];
// The kill messages' formats and whether each names the weapon; the victim first unless killer_first.
struct KillMessageRec {
    const char *format;
    bool killer_first;
    bool weapon;
};
extern const KillMessageRec KillMessages[MAX_KILL_MESSAGES];

// The last message this machine announced (for the log and for tests).
extern char LastDeathMessage[256];
