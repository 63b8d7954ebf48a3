// The engine's integer math tables and functions: sines, arctangents, square roots, reciprocals, krand.
#pragma once

#include <cstdint>

extern int16_t sintable[2048];   // 16384 * sine; read from "tables.dat"
extern int16_t radarang[1280];   // arctangents in 64ths of an angle unit; upper half mirrored
extern uint16_t sqrtable[4096];
extern uint16_t shlookup[4096 + 256];
extern int32_t reciptable[2048];
extern int32_t lowrecip[1024];
extern int32_t randomseed;       // state of krand

// Fills sqrtable, shlookup, reciptable and lowrecip (the parts that need no file).
void initmathtables(void);
// Takes the sine and arctangent tables from the bytes of "tables.dat" (at least 5376 bytes) and
// mirrors radarang. Returns 0, or -1 when the data is too short (nothing is changed then).
int32_t settablesdat(const uint8_t *data, int32_t len);

// 0..65535; advances randomseed.
int32_t krand(void);
// Approximate integer square root (within about 2 % for large n).
int32_t ksqrt(uint32_t n);
// Approximate 2^30 / n; a negative n gives the bitwise complement of the positive result.
int32_t krecip(int32_t n);
// The angle 0..2047 of the vector (dx, dy).
int32_t getangle(int32_t xvect, int32_t yvect);
// Rotates (x, y) about (pivotx, pivoty) by the angle (2048 to a turn).
void rotatepoint(int32_t xpivot, int32_t ypivot, int32_t x, int32_t y, int16_t daang, int32_t *x2, int32_t *y2);
