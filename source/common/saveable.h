// Save-game registry: each game module lists its functions and tables so that saves can name them by index.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <type_traits>

// What a data entry holds: plain data, a state table, a rotation group (the table check follows these two), or a
// panel state table.
enum saveable_kind { SAVE_DATA, SAVE_STATES, SAVE_GROUP, SAVE_PANEL_STATES };

// The kind of a registered function, from its signature: a slot of the game takes only a function of its own kind.
// SAVE_FN_OTHER functions are listed for the format's numbering only; no slot accepts them.
enum saveable_code_kind : uint8_t {
    SAVE_FN_NONE,  // an empty place of a list
    SAVE_FN_OTHER,
    SAVE_FN_ANIMATOR,  // int (int16_t sprite): states, actor actions
    SAVE_FN_PANEL,     // void (PanelSpriteRec *): panel sprite states and per-tick functions
    SAVE_FN_PLAYER,    // void (PlayerRec *): player actions and death states
    SAVE_FN_SO,        // int (SECTOR_OBJECT *): sector-object movers and animators
    SAVE_FN_ANIM,      // int (AnimRec *, void *): animation callbacks
};

struct PanelSpriteRec;
struct PlayerRec;
struct SECTOR_OBJECT;
struct AnimRec;

template <class F> struct saveable_code_kind_of {
    static constexpr saveable_code_kind value = SAVE_FN_OTHER;
};
template <> struct saveable_code_kind_of<int (*)(int16_t)> {
    static constexpr saveable_code_kind value = SAVE_FN_ANIMATOR;
};
template <> struct saveable_code_kind_of<void (*)(PanelSpriteRec *)> {
    static constexpr saveable_code_kind value = SAVE_FN_PANEL;
};
template <> struct saveable_code_kind_of<void (*)(PlayerRec *)> {
    static constexpr saveable_code_kind value = SAVE_FN_PLAYER;
};
template <> struct saveable_code_kind_of<int (*)(SECTOR_OBJECT *)> {
    static constexpr saveable_code_kind value = SAVE_FN_SO;
};
template <> struct saveable_code_kind_of<int (*)(AnimRec *, void *)> {
    static constexpr saveable_code_kind value = SAVE_FN_ANIM;
};

// A code entry: the function and its kind. It reads as the function's address where a plain pointer is wanted.
struct saveable_code {
    const void *fn = nullptr;
    saveable_code_kind kind = SAVE_FN_NONE;
    saveable_code(std::nullptr_t) {}
    saveable_code(const void *f, saveable_code_kind k) : fn(f), kind(k) {}
    operator const void *() const { return fn; }
};

// An element type's identity: the address of its tag (one per type in the program).
template <class T> inline const char saveable_type_tag = 0;
template <class T> const void *saveable_typeid() { return &saveable_type_tag<std::remove_cv_t<T>>; }

struct saveable_data {
    const void *base;
    size_t size;  // bytes covered by the entry
    saveable_kind kind;
    const char *name;
    // What the entry is an array of: a reference must land on an element of the type its slot holds. Entries
    // the game writes to (writable) are never the target of a pointer the game takes code from.
    const void *elemtype = nullptr;
    size_t elemsize = 0;
    bool writable = false;
};

// A module's code list and data list; their orders are save-game format. A null entry holds the index of a
// function or table that a later module will provide.
struct saveable_module {
    const saveable_code *code;
    size_t numcode;
    const saveable_data *data;
    size_t numdata;
};
using SaveableDataRec = saveable_data;
using SaveableModuleRec = saveable_module;

#define SAVE_CODE(f) saveable_code(reinterpret_cast<const void *>(&f), saveable_code_kind_of<decltype(&f)>::value)
#define SAVE_ENTRY_OF(d, kind)                                                                                         \
    saveable_data                                                                                                      \
    {                                                                                                                  \
        &d, sizeof(d), kind, #d, saveable_typeid<std::remove_all_extents_t<decltype(d)>>(),                            \
            sizeof(std::remove_all_extents_t<decltype(d)>), !std::is_const_v<std::remove_all_extents_t<decltype(d)>>   \
    }
#define SAVE_DATA_ENTRY(d)   SAVE_ENTRY_OF(d, SAVE_DATA)
#define SAVE_STATES_ENTRY(t) SAVE_ENTRY_OF(t, SAVE_STATES)
#define SAVE_GROUP_ENTRY(g)  SAVE_ENTRY_OF(g, SAVE_GROUP)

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
// A code reference that must name a function of the slot's kind (null is always accepted): 0, or -1.
int Saveable_RestoreCodeSym(const savedcodesym *sym, const void **ptr, saveable_code_kind want);
// The entry a data reference names, or null when it names none.
const saveable_data *Saveable_DataEntry(const saveddatasym *sym);
// A number that changes whenever any module's lists change in length, kind or size: saves carry it.
uint32_t Saveable_Fingerprint(void);

// Write a reference (8 or 12 bytes) through the compressed stream; 0, or 1 when the pointer is not registered:
// a null reference then keeps the file aligned, and the address is noted in "savegame symbols missing.txt".
// A failed write sets SaveSymWriteFailed.
int SaveSymCodeInfo(FILE *fil, const void *ptr);
int SaveSymDataInfo(FILE *fil, const void *ptr);
// Read a reference and restore it into *ptr: 0, or non-zero when it cannot be read or restored.
int LoadSymCodeInfo(FILE *fil, const void **ptr);
int LoadSymDataInfo(FILE *fil, void **ptr);
extern bool SaveSymWriteFailed;
