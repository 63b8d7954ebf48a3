// Render interpolation: moving world parts drawn between their positions of the last two tics.
#pragma once

#include "gamedefs.h"

#define MAXINTERPOLATIONS       1024
#define SHORT_MAXINTERPOLATIONS 256

// The 32-bit table: field addresses, their values at the last tic, and the true values kept while a frame draws.
extern int32_t numinterpolations, startofdynamicinterpolations;
extern int32_t *curipos[MAXINTERPOLATIONS];
extern int32_t oldipos[MAXINTERPOLATIONS], bakipos[MAXINTERPOLATIONS];
// The 16-bit twin.
extern int16_t short_numinterpolations, short_startofdynamicinterpolations;
extern int16_t *short_curipos[SHORT_MAXINTERPOLATIONS];
extern int16_t short_oldipos[SHORT_MAXINTERPOLATIONS], short_bakipos[SHORT_MAXINTERPOLATIONS];

// Registers a field (nothing when it is already registered or the table is full).
void setinterpolation(int32_t *posptr);
void short_setinterpolation(int16_t *posptr);
// Removes a field's every entry (nothing when it is not registered).
void stopinterpolation(void *posptr);
void short_stopinterpolation(int16_t *posptr);
// Copies the current values of the registered fields into their old-value slots, once a tick.
void updateinterpolations(void);
void short_updateinterpolations(void);
// Writes each field's value between its last two tics (smoothratio 0..65536 of the tic) until the restore.
void dointerpolations(int32_t smoothratio);
void short_dointerpolations(int32_t smoothratio);
void restoreinterpolations(void);
void short_restoreinterpolations(void);
// Empties both tables (each level start: the addresses of the last level's records are gone).
void ClearInterpolations(void);
