// The game's shared base: random numbers, distances and angles, small sprite look-ups, fatal errors, and the
// state of the running game that every folder reads (skill, level, the level table, the game's modes).
#pragma once

#include "gamedefs.h"

struct spriterec;

// ---------------------------------------------------------------------------------------------------------------
// Random numbers, distances and angles

extern int32_t krandcount;  // numbers drawn from the game generator

// The game generator: the only draws that may change the game state, in the same order on every machine.
int krand1(void);
int RandomRange(int range);
// The C library's generator, for what never touches the game state (sounds, screen effects).
int StdRandomRange(int range);
int Distance(int x1, int y1, int x2, int y2);
// The signed difference a - b of two angles.
int16_t GetDeltaAngle(int16_t a, int16_t b);

// A name copied into a fixed buffer, cut to fit and always ended; a null source gives the empty name.
void CopyName(char *dest, size_t size, const char *src);

// ---------------------------------------------------------------------------------------------------------------
// Small sprite look-ups

// Decoded hit codes: the class is the top bits (class 0 with a non-zero code is the sky or the outside).
#define HIT_SKY 0x2000  // with HIT_SECTOR, HIT_WALL, HIT_SPRITE of build.h
int32_t HitClass(int32_t hit);
int32_t HitIndex(int32_t hit);

// A tile's vertical picture offset from its animation bits (0 for a tile number out of range).
int32_t TileYOffset(int16_t pic);
int32_t SpriteHeight(const spriterec *sp);
int32_t SpriteTop(const spriterec *sp);
int32_t SpriteBottom(const spriterec *sp);
int32_t SpriteMid(const spriterec *sp);
// The sprite of the status list nearest to sp by Distance, among those closer than 15000; null when none.
spriterec *FindNearSprite(spriterec *sp, int16_t stat);

// ---------------------------------------------------------------------------------------------------------------
// Fatal errors and small services

// The program's shutdown: the start-up module (game.cpp) defines it, as it knows every subsystem to close.
void TerminateGame(void);
[[noreturn]] void _ErrMsg(const char *file, uint32_t line, const char *fmt, ...) __attribute__((format(printf, 3, 4)));
[[noreturn]] void _Assert(const char *expr, const char *file, uint32_t line);
#define ASSERT(f) ((f) ? (void)0 : _Assert(#f, __FILE__, __LINE__))

void AnimateCacheCursor(void);
void DebugWriteString(const char *string);
void dsprintf_null(char *str, const char *format, ...);

// ---------------------------------------------------------------------------------------------------------------
// The running game's shared state (the level cycle and the command line set it; every folder reads it)

extern int16_t Skill;
extern int32_t DebugActor;
extern int32_t NoMeters;
extern int32_t NoCDAudio;  // -nocd: music never asks for a CD track
extern int32_t PredictionOn;
extern int32_t QuitFlag;
extern int32_t CommEnabled;
extern uint8_t CommPlayers;
extern int16_t OrigCommPlayers;
extern uint8_t palette_data[768];

extern int16_t Level;
extern char LevelName[80];
extern int32_t NewGame, ExitLevel, FinishedLevel;
extern uint8_t FinishAnim;
extern int32_t InMenuLevel;
extern int32_t DemoPlaying;
extern char CacheLastLevel[32];
extern int32_t GamePaused;
extern int32_t MessageInputMode, ConInputMode, HelpInputMode, InputMode;
extern char MessageInputString[256];
extern int32_t NormalVisibility;
// The save files' and the network handshake's game version.
extern int32_t GameVersion;
// The level being played and its song (the level table's entry, or a user map's).
extern int16_t PlayingLevel;
extern char LevelSong[16];
// A game loaded from a menu outside the level loop (the level cycle loads it), and whether that menu ran over a
// demo.
extern int32_t LoadGameOutsideMoveLoop, LoadGameFromDemo;
// The input sampler takes input for the level loop (set while a level runs, cleared while it is set up or left).
extern int32_t ready2send;
// The pause key's state (the game pauses while it is set).
extern int32_t PauseKeySet;
// The help screen's page (0..2).
extern int16_t HelpPage;
// A prediction step of the local player runs (shell/predict): the simulation then makes no sound, message or view
// change, and touches nothing outside the prediction copy.
extern int32_t Prediction;
// Cheats the simulation obeys: players take no damage; the pachinko machines pay out at every play.
extern int32_t GodMode;
extern uint8_t Pachinko_Win_Cheat;
// Clock count of the last tic the input sampler took; long loops call the engine's timer hook past it.
extern int32_t ototalclock;

// ---------------------------------------------------------------------------------------------------------------
// The level table

#define MAX_LEVELS 31

struct LEVEL_INFO {
    const char *LevelName;
    const char *SongName;
    const char *Description;
    const char *BestTime;
    const char *ParTime;
};
extern LEVEL_INFO LevelInfo[MAX_LEVELS];
// What a locked door says, by the key number 1..8 it needs (entry key - 1); the custom game script may replace them.
extern const char *KeyDoorMessage[8];
extern const uint8_t RedBookSong[30];
