// Render interpolation: moving world parts drawn between their positions of the last two tics.
#include "interp.h"

// pending: writes every registered 32-bit field's value interpolated between the last two tics
void dointerpolations(int32_t smoothratio) { (void)smoothratio; }
// pending: puts back the true values of the 32-bit fields
void restoreinterpolations(void) {}
// pending: the same for the 16-bit fields
void short_dointerpolations(int32_t smoothratio) { (void)smoothratio; }
// pending: puts back the true values of the 16-bit fields
void short_restoreinterpolations(void) {}
// pending: removes the address from the table of interpolated values (the table is not kept yet)
void stopinterpolation(void *posptr) { (void)posptr; }
// pending: copies every registered 32-bit field's value into its old-value slot
void updateinterpolations(void) {}
// pending: the same for the 16-bit fields
void short_updateinterpolations(void) {}
