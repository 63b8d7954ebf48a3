// World mechanics: sector set-up, tracks, mirrors, lock-outs, breakables, lighting and lava.
#include "gamedefs.h"

// pending: joins floors that the map marks to be combined
void PreMapCombineFloors(void) {}
// pending: reads the track points placed in the map
void TrackSetup(void) {}
// pending: frees the point arrays of all 100 tracks and zeroes the track table
void FreeAllTracks(void) {}
// pending: the sector effects and their extra records
void SectorSetup(void) {}
// pending: finds the mirrors and camera views
void JS_InitMirrors(void) {}
// pending: the parental lock-out walls and sprites
void JS_InitLockouts(void) {}
// pending: applies the parental lock setting to them
void JS_ToggleLockouts(void) {}
// pending: releases the lock-out records
void JS_UnInitLockouts(void) {}
// pending: puts the sector objects on their tracks
void PlaceSectorObjectsOnTracks(void) {}
// pending: puts the actors that follow tracks on them
void PlaceActorsOnTracks(void) {}
// pending: the sector objects' final set-up
void PostSetupSectorObject(void) {}
// pending: the render targets of the mirrors
void SetupMirrorTiles(void) {}
// pending: the animated lava texture
void initlava(void) {}
// pending: sorts the breakable wall and sprite tables for searching
void SortBreakInfo(void) {}
// pending: the flickering and fading light effects
void InitLighting(void) {}
