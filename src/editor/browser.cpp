// The editor's map file browser.
#include "editor.h"

int32_t grponlymode = 0;

// pending: frees the browser's lists of folders and map files
void clearfilenames(void) {}
