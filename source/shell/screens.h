// Front-end and level-end screens: logo, intro, title screen, loading screen, statistics, bonus screen, credits.
#pragma once

#include "gamedefs.h"

struct PlayerRec;
struct StateRec;

// Before the first level: the logo, the intro cutscene and the title screen (nothing before a demo or a user map).
void GameIntro(void);
void LogoLevel(void);
void IntroAnimLevel(void);
// The title screen with the menus over it, until a game starts or the player quits.
void MenuLevel(void);
// Before each level: the background and the level's title.
void LoadingLevelScreen(void);
// After each level: the deathmatch totals or the bonus screen; after an episode the end sequence.
void StatScreen(PlayerRec *pp);
void BonusScreen(PlayerRec *pp);
void EndGameSequence(void);
void CreditsLevel(void);
// Clear the permanent sprites and draw the title-screen background (shade 20) or the statistics background.
void DrawMenuLevelScreen(void);
void DrawLoadLevelScreen(void);
void DrawStatScreen(void);

// Steps an animation chain by one tic (3 counts): passes every state whose time is up, calling the animator of a
// call-only state on the way, then calls the current state's animator.
void gStateControl(const StateRec **State, int32_t *tics);

// The bonus fighter's chains: the rest loop and the three actions that end the screen.
extern const StateRec s_BonusRest[4], s_BonusPunch[16], s_BonusKick[16], s_BonusGrab[12];

// Deathmatch totals: player p's kills counted against the killer (oneself and team mates subtract), and the
// deaths of player n.
int32_t StatKills(int32_t p);
int32_t StatDeaths(int32_t n);

// A run without a window (the dummy video driver): the waits of these screens end on their own after a while.
extern int32_t ScreenWaitLimitMs;
// For a player driven from inside the program (the pilot tool): called on each pass of a screen that waits for a key
// (the bonus screen, the totals, the credits), and on each pass of the title screen's loop after its frame is drawn.
// Null by default.
extern void (*ScreenWaitHook)(void);
extern void (*MenuLevelHook)(void);
