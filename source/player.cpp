// The player: records, start positions, the per-tic simulation step and the player's own screen effects.
#include "player.h"

uint8_t PlayerGravity = 24;
int32_t ChopTics;

PLAYER Player[PLAYER_RECORDS];
int16_t screenpeek;
int32_t movefifoend[MAX_SW_PLAYERS];
int32_t movefifoplc, predictmovefifoplc, bufferjitter;

// pending: sets up every player record for the level (action function, palettes, inventory); until then each
// record only gets the first player's start position (also as its previous-tic position), angle, horizon 100
// and sector, and no body sprite
void InitAllPlayers(void)
{
    PLAYER *pfirst = &Player[0];
    pfirst->horiz = pfirst->horizbase = 100;
    for (int32_t i = 0; i < MAX_SW_PLAYERS; i++) {
        PLAYER *pp = &Player[i];
        pp->posx = pp->oposx = pfirst->posx;
        pp->posy = pp->oposy = pfirst->posy;
        pp->posz = pp->oposz = pfirst->posz;
        pp->pang = pp->oang = pfirst->pang;
        pp->horiz = pp->ohoriz = pp->horizbase = 100;
        pp->cursectnum = pfirst->cursectnum;
        pp->PlayerSprite = pp->PlayerUnderSprite = -1;
    }
}
// pending: the multiplayer start spots and colours
void InitMultiPlayerInfo(void) {}
// pending: one tic of the whole simulation (takes one input record per player, advances movefifoplc); until it
// exists nothing is consumed, and no input is queued for it either
int32_t domovethings(void) { return 0; }
// pending: adds a line to the player's message list
void adduserquote(const char *daquote) { (void)daquote; }

// pending: moves the overhead map's follow point from the controls instead of the player
void MoveScrollMode2D(PLAYER *pp) { (void)pp; }
// pending: applies or removes the viewed player's underwater tint
void DoPlayerDivePalette(PLAYER *pp) { (void)pp; }

int16_t GetDeltaAngle(int16_t a, int16_t b)
{
    int32_t d = (a - b) & 2047;
    if (d > 1024) d -= 2048;
    return (int16_t)d;
}

// pending: the mini status bar at border number 1
void UpdateMiniBar(PLAYER *pp) { (void)pp; }
// pending: draws the quote lines
void operatefta(void) {}
// pending: draws the console panel's lines
void operateconfta(void) {}
// pending: draws the air meter while diving
void DoPlayerDiveMeter(PLAYER *pp) { (void)pp; }
