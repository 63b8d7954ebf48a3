// Breakable walls and sprites.
#pragma once

#include <cstddef>
#include <cstdint>

struct spriterec;
struct UserRec;

// What a breakable turns into when it breaks; the shrapnel code reads the kind and number of pieces.
struct BreakInfoRec {
    int16_t picnum, breaknum, shrap_type, flags, shrap_amt;
};
// The break the breakable code is about to hand to the shrapnel code (null: none); the shrapnel code clears it.
extern BreakInfoRec *GlobBreakInfo;

// Orders both break tables by picture; the look-ups sort them on first use when nothing has yet.
void SortBreakInfo(void);
// The first row of the picture, or null.
BreakInfoRec *FindWallBreakInfo(int16_t picnum);
BreakInfoRec *FindSpriteBreakInfo(int16_t picnum);

// Level load: a wall (or its masked over picture) found in the wall table becomes breakable (lotag 307).
BreakInfoRec *SetupWallForBreak(int16_t wallnum);
// Level load and spawned breakables: 1 when the sprite was marked breakable (or burnable), 0 when it has no row or
// is a shootable trigger (lotag 257), -1 when its row breaks only blocking sprites and this one does not block.
int SetupSpriteForBreak(spriterec *sp);

// A weapon of that kind struck a breakable wall (lotag 307) at (x, y, z) along ang: it breaks by its own tags or
// by the wall table. Returns 1.
int HitBreakWall(int16_t wallnum, int32_t x, int32_t y, int32_t z, int16_t ang, int16_t id);
// A weapon struck a breakable sprite; 1 when the sprite was removed.
int HitBreakSprite(int16_t spritenum, int16_t id);

// Table breaking; true when the wall broke, when the sprite was removed.
bool AutoBreakWall(int16_t wallnum, int32_t x, int32_t y, int32_t z, int16_t ang, int16_t id);
bool AutoBreakSprite(int16_t spritenum, int16_t id);
// Breaking by a BREAKABLE marker whose lotag names the wall's hitag or the sprite's lotag (or by the match alone).
bool UserBreakWall(int16_t wallnum);
bool UserBreakSprite(int16_t spritenum);

// Where a wall's debris starts: 128 units out from its first point along its normal, at a height between the
// sectors it parts (z is left as given where no rule applies). False, with x 2147483647, when that point lies in no
// sector.
bool WallBreakPosition(int16_t wallnum, int16_t *sectnum, int32_t *x, int32_t *y, int32_t *z, int16_t *ang);
// Breaks every wall whose hitag is match.
void DoWallBreakMatch(int16_t match);
// Removes a broken sprite (at once, or through its own state machine). 0.
int KillBreakSprite(int16_t spritenum);
// The BREAKABLE marker with that lotag, or -1.
int16_t FindBreakSpriteMatch(int16_t match);
// True when the record is no live actor: carried by a sector object, or without a state or an action.
bool NullActor(const UserRec *u);

// The level check: a BREAKABLE marker whose final picture is no tile, or whose damage stages would climb a wall's
// or sprite's picture past its final one. Writes the first fault into msg; false then.
bool CheckBreakValues(const char *mapname, char *msg, size_t msgsize);
// The level check of the breakables, the lights and the quake spots together (see each); the first fault wins.
bool CheckBreakLightQuakeValues(const char *mapname, char *msg, size_t msgsize);
