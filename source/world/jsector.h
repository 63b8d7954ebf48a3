// Lockouts, key locks, ambient and echo spots, noisy tiles and the per-frame view-sprite tweaks.
#pragma once

#include <cstddef>
#include <cstdint>

struct spriterec;

// One surface's picture before the parental lock: a node of a circular list whose head is a node of its own.
struct ORG_TILE {
    ORG_TILE *Next, *Prev;
    int16_t index;      // the wall or sector
    int16_t orgpicnum;  // its picture without the lockout
};
extern ORG_TILE orgwalllist, orgwalloverlist, orgsectorceilinglist, orgsectorfloorlist;

// A new zeroed node appended to the list; FindOrgTile the first node of that wall or sector, or NULL.
ORG_TILE *InitOrgTile(ORG_TILE *list);
ORG_TILE *FindOrgTile(int16_t index, ORG_TILE *list);
void InsertOrgTile(ORG_TILE *node, ORG_TILE *list);
void KillOrgTile(ORG_TILE *node);

// The highest picture number a lockout alternate may name.
constexpr int16_t MAX_LOCKOUT_PIC = 6144;
// Records the lockable pictures of the level's walls, over pictures, ceilings and floors (the lists are emptied
// first); an alternate above MAX_LOCKOUT_PIC ends the program through JS_PlockError.
void JS_InitLockouts(void);
// Takes the parental lock setting. The lockout is a view-only substitution: the map keeps its own pictures for
// the game's tick (so machines with different settings stay in step) and JS_LockoutsView swaps the alternates in
// for the time a frame is drawn.
void JS_ToggleLockouts(void);
void JS_UnInitLockouts(void);
// 1 before a frame's world is drawn, 0 after: with the lock on, every recorded surface shows its alternate.
void JS_LockoutsView(int32_t on);
[[noreturn]] void JS_PlockError(int16_t number, int16_t kind);

// Opens the locks of a key: every lock sprite of the key's palette plays its sound and takes its opened picture
// (the lock used its own).
void UnlockKeyLock(int16_t key, int16_t lockspritenum);
// The key's lock palette, 0 for no key.
int16_t KeyLockPalette(int16_t key);

// Every fourth tick: the viewed player's reverb from the echo spots around.
void JS_ProcessEchoSpot(void);
// The reverb an echo spot sets: its lotag clamped to 100..200.
int32_t EchoLevel(int32_t lotag);

extern uint8_t bAutoSize;
// The view sprite's fixed size for its tile, when bAutoSize is set.
void DoAutoSize(spriterec *tspr);

// The wall pictures that sound, and a sprite that plays a sound at a wall. Nothing calls them yet.
int16_t CheckTileSound(int16_t picnum);
int16_t SpawnWallSound(int16_t sndnum, int16_t wallnum);

// Level check: an AMBIENT marker whose lotag names no ambient sound (0..82). False with msg filled.
bool AmbientLevelCheck(const char *mapname, char *msg, size_t msgsize);
