// Save-game registry: each game module lists its functions and tables so that saves can name them by index.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>

// What a data entry holds: plain data, a state table, a rotation group (the table check follows these two), or a
// panel state table.
enum saveable_kind { SAVE_DATA, SAVE_STATES, SAVE_GROUP, SAVE_PANEL_STATES };

struct saveable_data {
    const void *base;
    size_t size;  // bytes covered by the entry
    saveable_kind kind;
    const char *name;
};

// A module's code list and data list; their orders are save-game format. A null entry holds the index of a
// function or table that a later module will provide.
struct saveable_module {
    const void *const *code;
    size_t numcode;
    const saveable_data *data;
    size_t numdata;
};
using SaveableDataRec = saveable_data;
using SaveableModuleRec = saveable_module;

#define SAVE_CODE(f) reinterpret_cast<const void *>(&f)
#define SAVE_DATA_ENTRY(d)                                                                                             \
    saveable_data { &d, sizeof(d), SAVE_DATA, #d }
#define SAVE_STATES_ENTRY(t)                                                                                           \
    saveable_data { &t, sizeof(t), SAVE_STATES, #t }
#define SAVE_GROUP_ENTRY(g)                                                                                            \
    saveable_data { &g, sizeof(g), SAVE_GROUP, #g }

// The registered modules in savegame order (module number = position + 1); ends with a null.
#define SAVEABLE_MODULES 36
extern const saveable_module *const saveable_modules[SAVEABLE_MODULES + 1];
// The engine's world arrays as a module of their own: sector, sprite, wall.
extern const saveable_module saveable_vorlen;

// A code reference {module from 1, 0 null; index} and a data reference {module; block; byte offset}.
struct savedcodesym {
    uint32_t module, index;
};
struct saveddatasym {
    uint32_t module, index, offset;
};

// Registers the modules (once; later calls do nothing).
void Saveable_Init(void);
// The reference of a function or of an address inside a registered block: 0, or -1 when none holds it.
int Saveable_FindCodeSym(const void *ptr, savedcodesym *sym);
int Saveable_FindDataSym(const void *ptr, saveddatasym *sym);
// The pointer a reference names: 0, or -1 when the reference is outside the registry.
int Saveable_RestoreCodeSym(const savedcodesym *sym, const void **ptr);
int Saveable_RestoreDataSym(const saveddatasym *sym, void **ptr);

// Write a reference (8 or 12 bytes) through the compressed stream; 0, or 1 when the pointer is not registered:
// a null reference then keeps the file aligned, and the address is noted in "savegame symbols missing.txt".
// A failed write sets SaveSymWriteFailed.
int SaveSymCodeInfo(FILE *fil, const void *ptr);
int SaveSymDataInfo(FILE *fil, const void *ptr);
// Read a reference and restore it into *ptr: 0, or non-zero when it cannot be read or restored.
int LoadSymCodeInfo(FILE *fil, const void **ptr);
int LoadSymDataInfo(FILE *fil, void **ptr);
extern bool SaveSymWriteFailed;
