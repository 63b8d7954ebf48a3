// The level sheet: every level of the table in one picture, each as its plan seen from above beside the view from
// its start as the classic renderer draws it, so a person reviews the whole set at once.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "levelplan.h"

namespace fixtures {

// A level to show: its number and name in the level table, and its plan (the map's name in the group file, and
// the keys, secrets and exit the plan marks).
struct SheetLevel {
    int number = 0;
    std::string name;
    LevelPlan plan;
};

// What one cell of the sheet shows.
struct SheetCell {
    int number = 0;
    int x = 0, y = 0;        // the cell's top left in the sheet
    bool loaded = false;     // the map was found in the group file and loaded
    int sectors = 0, secrets = 0;
    int planpixels = 0;      // pixels of the plan drawn over its background
    int viewcolours = 0;     // distinct colours in the start view
};

// A palette picture, rows top to bottom, with the cells it holds.
struct LevelSheet {
    int w = 0, h = 0;
    std::vector<uint8_t> px;
    std::array<uint8_t, 768> palette{}; // 6-bit components, as the palette file holds them
    std::vector<SheetCell> cells;
};

// Opens the group file as the programs do (tables, palette and tiles, maps by name). False with why when it cannot;
// the engine keeps the group open for levelsheet. Once a process: a later call keeps the group first opened.
bool levelsheetopen(const std::string &grp, std::string &why);
// The sheet of the levels, in the order given, from the group file levelsheetopen opened: a title and key line,
// then the cells four a row, each labelled with the level's number and name. A level whose map is missing shows
// its label over an empty cell (loaded false).
LevelSheet levelsheet(const std::vector<SheetLevel> &levels);
// The sheet shrunk by a whole factor, each pixel the palette colour nearest the mean of its block.
LevelSheet shrunk(const LevelSheet &s, int factor);
// The sheet as a compressed palette PNG.
std::vector<uint8_t> levelsheetpng(const LevelSheet &s);

}  // namespace fixtures
