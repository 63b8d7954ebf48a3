// Render interpolation: moving world parts drawn between their positions of the last two tics.
#include "interp.h"

// Lets frames show registered fields part of the way between their old and current values, without
// lasting changes to the fields. The update functions save the old values before a tick moves the
// fields; the do functions then back up the true values and write blended ones, and the restore
// functions put the true ones back. Restore must follow each blend before game code reads the
// fields or the next update runs. The 32-bit and 16-bit tables work alike but are separate.
int32_t numinterpolations, startofdynamicinterpolations;
// The three arrays run in parallel: slot i of each belongs to the same field.
int32_t *curipos[MAXINTERPOLATIONS];
int32_t oldipos[MAXINTERPOLATIONS], bakipos[MAXINTERPOLATIONS];
int16_t short_numinterpolations, short_startofdynamicinterpolations;
int16_t *short_curipos[SHORT_MAXINTERPOLATIONS];
int16_t short_oldipos[SHORT_MAXINTERPOLATIONS], short_bakipos[SHORT_MAXINTERPOLATIONS];

// ---------------------------------------------------------------------------------------------------------------
// 32-bit fields

void setinterpolation(int32_t *posptr)
{
    if (!posptr || numinterpolations >= MAXINTERPOLATIONS) return;
    // A second entry for one field would back up the already blended value and could restore that
    // as the true one.
    for (int32_t i = numinterpolations - 1; i >= 0; i--)
        if (curipos[i] == posptr) return;
    curipos[numinterpolations] = posptr;
    // Starting from the current value gives a delta of 0, so the field stands still until it next
    // changes.
    oldipos[numinterpolations] = *posptr;
    numinterpolations++;
}

void stopinterpolation(void *posptr)
{
    // Entries below startofdynamicinterpolations are not removed.
    for (int32_t i = numinterpolations - 1; i >= startofdynamicinterpolations; i--) {
        if (curipos[i] != posptr) continue;
        // The last entry fills the gap, so the order changes. Walking downward means that entry
        // has already been checked. Stopping between blend and restore would leave the field at
        // its blended value.
        numinterpolations--;
        oldipos[i] = oldipos[numinterpolations];
        bakipos[i] = bakipos[numinterpolations];
        curipos[i] = curipos[numinterpolations];
    }
}

void updateinterpolations(void)
{
    for (int32_t i = numinterpolations - 1; i >= 0; i--) oldipos[i] = *curipos[i];
}

void dointerpolations(int32_t smoothratio)
{
    int32_t odelta = 0, ndelta, offset = 0;
    for (int32_t i = numinterpolations - 1; i >= 0; i--) {
        bakipos[i] = *curipos[i];
        // Unsigned arithmetic lets the difference wrap instead of overflowing a signed type.
        ndelta = (int32_t)((uint32_t)bakipos[i] - (uint32_t)oldipos[i]);
        // Neighbours with the same delta reuse the offset. For example, old 1000, current 1400 and
        // ratio 16384 give delta 400, offset 100 and a drawn value of 1100.
        if (ndelta != odelta) offset = (int32_t)(((int64_t)ndelta * smoothratio) >> 16);
        odelta = ndelta;
        *curipos[i] = (int32_t)((uint32_t)oldipos[i] + (uint32_t)offset);
    }
}

void restoreinterpolations(void)
{
    // The backups are valid only after a blend of the same entries.
    for (int32_t i = numinterpolations - 1; i >= 0; i--) *curipos[i] = bakipos[i];
}

// ---------------------------------------------------------------------------------------------------------------
// 16-bit fields

void short_setinterpolation(int16_t *posptr)
{
    if (!posptr || short_numinterpolations >= SHORT_MAXINTERPOLATIONS) return;
    for (int32_t i = short_numinterpolations - 1; i >= 0; i--)
        if (short_curipos[i] == posptr) return;
    short_curipos[short_numinterpolations] = posptr;
    short_oldipos[short_numinterpolations] = *posptr;
    short_numinterpolations++;
}

void short_stopinterpolation(int16_t *posptr)
{
    for (int32_t i = short_numinterpolations - 1; i >= short_startofdynamicinterpolations; i--) {
        if (short_curipos[i] != posptr) continue;
        short_numinterpolations--;
        short_oldipos[i] = short_oldipos[short_numinterpolations];
        short_bakipos[i] = short_bakipos[short_numinterpolations];
        short_curipos[i] = short_curipos[short_numinterpolations];
    }
}

void short_updateinterpolations(void)
{
    for (int32_t i = short_numinterpolations - 1; i >= 0; i--) short_oldipos[i] = *short_curipos[i];
}

// A 16-bit field's delta (up to 65535) times 65536 passes 32 bits, so the product is taken in 64.
void short_dointerpolations(int32_t smoothratio)
{
    int32_t odelta = 0, ndelta, offset = 0;
    for (int32_t i = short_numinterpolations - 1; i >= 0; i--) {
        short_bakipos[i] = *short_curipos[i];
        // The subtraction is done in int, so it does not wrap at 16 bits. With a ratio of 0..65536
        // the result stays between the two values and fits the field again.
        ndelta = short_bakipos[i] - short_oldipos[i];
        if (ndelta != odelta) offset = (int32_t)(((int64_t)ndelta * smoothratio) >> 16);
        odelta = ndelta;
        *short_curipos[i] = (int16_t)(short_oldipos[i] + offset);
    }
}

void short_restoreinterpolations(void)
{
    for (int32_t i = short_numinterpolations - 1; i >= 0; i--) *short_curipos[i] = short_bakipos[i];
}

void ClearInterpolations(void)
{
    // Only the counts are reset; the fields are not touched, so a pending blend is not undone.
    numinterpolations = startofdynamicinterpolations = 0;
    short_numinterpolations = short_startofdynamicinterpolations = 0;
}
