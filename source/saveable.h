// Save-game registry: each game module lists its functions and tables so that saves can name them by index.
#pragma once

#include <cstddef>

// What a data entry holds: plain data, a state table, a rotation group (the table check follows these two), or a
// panel state table.
enum saveable_kind { SAVE_DATA, SAVE_STATES, SAVE_GROUP, SAVE_PANEL_STATES };

struct saveable_data {
    const void *base;
    size_t size; // bytes covered by the entry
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

#define SAVE_CODE(f) reinterpret_cast<const void *>(&f)
#define SAVE_DATA_ENTRY(d) saveable_data{&d, sizeof(d), SAVE_DATA, #d}
#define SAVE_STATES_ENTRY(t) saveable_data{&t, sizeof(t), SAVE_STATES, #t}
#define SAVE_GROUP_ENTRY(g) saveable_data{&g, sizeof(g), SAVE_GROUP, #g}

// Every registered module, in registration order; ends with a null.
extern const saveable_module *const saveable_modules[];
