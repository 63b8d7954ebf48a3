// Save-game registry: each game module lists its functions and tables so that saves can name them by index.
#include "saveable.h"

#include "actor.h"
#include "ai.h"
#include "bunny.h"
#include "coolie.h"
#include "eel.h"
#include "enemyninja.h"
#include "lava.h"
#include "ripper.h"
#include "ripper2.h"
#include "girlninj.h"
#include "goro.h"
#include "coolg.h"
#include "hornet.h"
#include "jweapon.h"
#include "miscactr.h"
#include "morph.h"
#include "murgon.h"
#include "player.h"
#include "panel.h"
#include "rotator.h"
#include "sector.h"
#include "slidor.h"
#include "sobjmove.h"
#include "spike.h"
#include "skel.h"
#include "skull.h"
#include "serp.h"
#include "sprite.h"
#include "sumo.h"
#include "track.h"
#include "vator.h"
#include "wallmove.h"
#include "explosion.h"
#include "missilehit.h"
#include "missilemove.h"
#include "playerlaunch.h"
#include "weapon.h"
#include "zombie.h"

#include "build.h"
#include "cache1d.h"

// ---------------------------------------------------------------------------------------------------------------
// The module table

static const saveable_data saveable_vorlen_data[] = {
    saveable_data{sector, sizeof(sectorrec) * MAXSECTORS, SAVE_DATA, "sector", saveable_typeid<sectorrec>(),
                  sizeof(sectorrec), true},
    saveable_data{sprite, sizeof(spriterec) * MAXSPRITES, SAVE_DATA, "sprite", saveable_typeid<spriterec>(),
                  sizeof(spriterec), true},
    saveable_data{wall, sizeof(wallrec) * MAXWALLS, SAVE_DATA, "wall", saveable_typeid<wallrec>(), sizeof(wallrec),
                  true},
};
// The world arrays are registered whole, so a pointer to any sector, sprite or wall can be saved
// as an offset into its block. The closing 3 is the length of the list above and must grow with
// it.
const saveable_module saveable_vorlen = {nullptr, 0, saveable_vorlen_data, 3};

// The quakes are driven from their spot sprites' tags: no record holds a quake function or table.
static const saveable_module saveable_quake = {nullptr, 0, nullptr, 0};

// A module's position is stored in every save, so an entry can't be moved or removed without
// renumbering those behind it. The empty quake module is kept for this reason: it holds number 18,
// which leaves saveable_ripper at 19.
const saveable_module *const saveable_modules[SAVEABLE_MODULES + 1] = {
    &saveable_actor,
    &saveable_ai,
    &saveable_vorlen,
    &saveable_bunny,
    &saveable_coolg,
    &saveable_coolie,
    &saveable_eel,
    &saveable_girlninj,
    &saveable_goro,
    &saveable_hornet,
    &saveable_jweapon,
    &saveable_lava,
    &saveable_miscactr,
    &saveable_morph,
    &saveable_ninja,
    &saveable_panel,
    &saveable_player,
    &saveable_quake,
    &saveable_ripper,
    &saveable_ripper2,
    &saveable_rotator,
    &saveable_serp,
    &saveable_skel,
    &saveable_skull,
    &saveable_slidor,
    &saveable_spike,
    &saveable_sprite,
    &saveable_sumo,
    &saveable_track,
    &saveable_vator,
    &saveable_wallmove,
    &saveable_weapon,
    &saveable_murgon,
    &saveable_zombie,
    &saveable_sector,
    &saveable_sobjmove,  // the sinking floors' liquid depths: after the fixed order, so no number moves
    nullptr,
};

// ---------------------------------------------------------------------------------------------------------------
// Finding and restoring references

static const saveable_module *saveablemods[SAVEABLE_MODULES];
// While this is 0 the searches find no module, so every non-null pointer counts as unregistered
// and every non-null reference is refused. Saveable_Init must therefore run before anything is
// saved or loaded.
static uint32_t nummods;

void Saveable_Init(void)
{
    if (nummods) return;
    for (const saveable_module *const *m = saveable_modules; *m && nummods < SAVEABLE_MODULES; m++)
        saveablemods[nummods++] = *m;
}

int Saveable_FindCodeSym(const void *ptr, savedcodesym *sym)
{
    *sym = {0, 0};
    // Null succeeds as module 0. It has to return before the search, because an empty slot also
    // holds a null fn and would match it.
    if (!ptr) return 0;
    for (uint32_t m = 0; m < nummods; m++)
        for (size_t i = 0; i < saveablemods[m]->numcode; i++)
            if (saveablemods[m]->code[i].fn == ptr) {
                *sym = {m + 1, (uint32_t)i};
                return 0;
            }
    return -1;
}

// Unlike a function, which must match exactly, a data pointer may point anywhere inside a block.
// If no earlier block covers it, &sprite[2] becomes module 3, index 1, offset 2 *
// sizeof(spriterec).
int Saveable_FindDataSym(const void *ptr, saveddatasym *sym)
{
    *sym = {0, 0, 0};
    if (!ptr) return 0;
    // The addresses are compared as integers because C++ gives no dependable order to pointers
    // into different arrays.
    const uintptr_t p = reinterpret_cast<uintptr_t>(ptr);
    for (uint32_t m = 0; m < nummods; m++)
        for (size_t i = 0; i < saveablemods[m]->numdata; i++) {
            const saveable_data &d = saveablemods[m]->data[i];
            const uintptr_t base = reinterpret_cast<uintptr_t>(d.base);
            // The end is exclusive: an address just past a block may already be the start of
            // another one.
            if (d.base && p >= base && p < base + d.size) {
                *sym = {m + 1, (uint32_t)i, (uint32_t)(p - base)};
                return 0;
            }
        }
    return -1;
}

int Saveable_RestoreCodeSym(const savedcodesym *sym, const void **ptr)
{
    if (sym->module == 0) {
        *ptr = nullptr;
        return 0;
    }
    // Module 0 has been dealt with above, so the subtraction below can't wrap round.
    if (sym->module > nummods) return -1;
    const saveable_module *m = saveablemods[sym->module - 1];
    // An empty slot of a list names nothing that can be called.
    if (sym->index >= m->numcode || !m->code[sym->index].fn) return -1;
    *ptr = m->code[sym->index].fn;
    return 0;
}

// Adds the kind check to the two-argument form. Asking for SAVE_FN_NONE or SAVE_FN_OTHER refuses
// every function but still accepts null. On failure *ptr keeps its old value.
int Saveable_RestoreCodeSym(const savedcodesym *sym, const void **ptr, saveable_code_kind want)
{
    const void *p = nullptr;
    if (Saveable_RestoreCodeSym(sym, &p) != 0) return -1;
    // The first call has already checked module and index, so a non-null p means both can be used
    // here without another test.
    if (p && (want <= SAVE_FN_OTHER || saveablemods[sym->module - 1]->code[sym->index].kind != want)) return -1;
    *ptr = p;
    return 0;
}

// Only module and index are checked. The offset is not looked at, and the entry returned may have
// a null base.
const saveable_data *Saveable_DataEntry(const saveddatasym *sym)
{
    if (sym->module == 0 || sym->module > nummods) return nullptr;
    const saveable_module *m = saveablemods[sym->module - 1];
    return sym->index < m->numdata ? &m->data[sym->index] : nullptr;
}

// ---------------------------------------------------------------------------------------------------------------
// The registry's fingerprint: FNV-1a over every module's entry counts, each function's kind and each block's
// size, element size, kind and writability. Another build with another registry gives another number.

uint32_t Saveable_Fingerprint(void)
{
    // Without the modules registered the hash would cover nothing but a count of zero.
    Saveable_Init();
    uint32_t h = 2166136261u;
    // Each value goes in as eight bytes, lowest first, taken by shifts, so the machine's byte
    // order does not affect the result. The unsigned product wraps at 32 bits, as the hash
    // expects.
    auto mix = [&h](uint64_t v) {
        for (int k = 0; k < 8; k++) h = (h ^ (uint8_t)(v >> (8 * k))) * 16777619u;
    };
    mix(nummods);
    for (uint32_t m = 0; m < nummods; m++) {
        const saveable_module *mod = saveablemods[m];
        // The counts go in before the entries, so moving an entry from one module to the next
        // changes the number.
        mix(mod->numcode), mix(mod->numdata);
        // The kind is hashed and not the address, which can differ from run to run.
        for (size_t i = 0; i < mod->numcode; i++) mix(mod->code[i].kind);
        for (size_t i = 0; i < mod->numdata; i++) {
            const saveable_data &d = mod->data[i];
            mix(d.size), mix(d.elemsize), mix((uint64_t)d.kind), mix(d.writable);
        }
    }
    return h;
}

int Saveable_RestoreDataSym(const saveddatasym *sym, void **ptr)
{
    if (sym->module == 0) {
        *ptr = nullptr;
        return 0;
    }
    if (sym->module > nummods) return -1;
    const saveable_module *m = saveablemods[sym->module - 1];
    if (sym->index >= m->numdata) return -1;
    const saveable_data &d = m->data[sym->index];
    // The offset must fall inside the block but need not be at the start of an element; a caller
    // that needs this can test it against the elemsize from Saveable_DataEntry.
    if (!d.base || sym->offset >= d.size) return -1;
    *ptr = const_cast<uint8_t *>(static_cast<const uint8_t *>(d.base)) + sym->offset;
    return 0;
}

// ---------------------------------------------------------------------------------------------------------------
// References in the stream

bool SaveSymWriteFailed;

// Lowest byte first on every machine: 0x01020304 is stored as 04 03 02 01.
static void put32(uint8_t *b, uint32_t v)
{
    for (int k = 0; k < 4; k++) b[k] = (uint8_t)(v >> (8 * k));
}
static uint32_t get32(const uint8_t *b)
{
    // The casts come before the shifts because a plain byte is promoted to signed int, where a
    // high byte shifted by 24 would reach the sign bit.
    return b[0] | (uint32_t)b[1] << 8 | (uint32_t)b[2] << 16 | (uint32_t)b[3] << 24;
}

static void notemissing(const char *kind, const void *ptr)
{
    if (FILE *f = std::fopen("savegame symbols missing.txt", "a")) {
        std::fprintf(f, "%s %p\n", kind, ptr);
        std::fclose(f);
    }
}

int SaveSymCodeInfo(FILE *fil, const void *ptr)
{
    savedcodesym sym;
    const int missing = Saveable_FindCodeSym(ptr, &sym) != 0;
    if (missing) notemissing("code", ptr);
    uint8_t b[8];
    put32(b, sym.module);
    put32(b + 4, sym.index);
    // A write error does not show in the return value, which only reports an unregistered pointer.
    // The flag is not cleared here either, so it stays set across later calls.
    if (dfwrite(b, 8, 1, fil) < 0) SaveSymWriteFailed = true;
    return missing;
}

int SaveSymDataInfo(FILE *fil, const void *ptr)
{
    saveddatasym sym;
    const int missing = Saveable_FindDataSym(ptr, &sym) != 0;
    if (missing) notemissing("data", ptr);
    uint8_t b[12];
    put32(b, sym.module);
    put32(b + 4, sym.index);
    put32(b + 8, sym.offset);
    if (dfwrite(b, 12, 1, fil) < 0) SaveSymWriteFailed = true;
    return missing;
}

// Reads the 8 bytes SaveSymCodeInfo wrote, so loads must follow the order of the saves. The
// function's kind is not compared here, and *ptr is unchanged on failure.
int LoadSymCodeInfo(FILE *fil, const void **ptr)
{
    uint8_t b[8];
    if (dfread(b, 8, 1, fil) != 1) return -1;
    const savedcodesym sym = {get32(b), get32(b + 4)};
    return Saveable_RestoreCodeSym(&sym, ptr);
}

int LoadSymDataInfo(FILE *fil, void **ptr)
{
    uint8_t b[12];
    if (dfread(b, 12, 1, fil) != 1) return -1;
    const saveddatasym sym = {get32(b), get32(b + 4), get32(b + 8)};
    return Saveable_RestoreDataSym(&sym, ptr);
}
