// The game's first frame on a map against the engine's own render of the same view: running the game with a
// screenshot key press, reading its screenshot, and rendering the map's start view in this process.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace viewcheck {

// An 8-bit picture, top row first, with its 256-colour palette (8 bits a component).
struct Shot {
    int32_t w = 0, h = 0;
    std::vector<uint8_t> pix;
    std::vector<uint8_t> pal; // 768: red, green, blue
};

struct GameRun {
    int status = -1;
    std::string out;
    std::vector<std::string> shots; // screenshot files written, in the user folder
};

// Writes a "ksv.cfg" into the home folder's user folder, unless there is one, that asks for the full-screen view
// without status bar or crosshair: the frame the engine's own render is compared with.
void fullviewsettings(const std::string &home);

// Runs zvkestrava -map map -endtics<tics> on the sample data set in its own home folder, standing still on the
// scripted (stepped) clock, with F12 pressed before the first frame: the screenshot is the level as loaded, before
// any tic. Without a settings file there, with the one of fullviewsettings.
// window: under the X display of the environment (else headless with the dummy driver).
GameRun rungame(const std::string &home, const std::string &map, int32_t tics, bool window);

// Reads an uncompressed colour-mapped 8-bit TGA as the engine writes it; false when it is not one.
bool readtga(const std::string &path, Shot &s);

// Starts the engine on the sample data set in a 640x480 8-bit mode (once per process).
bool startengine();
// Loads the map from the sample group file and renders its start view as the game sets it up, at every engine
// clock phase the animated tiles can show; the render nearest to game goes into engine. The number of pixels
// that differ in it (0: the same picture), -1 when the sizes differ, -2 when the map cannot be loaded.
// spritepass, when given, edits the frame's sprite list between the room pass and the masked pass, as the game's
// sprite pass does, with the view position.
int64_t bestmatch(const std::string &map, const Shot &game, Shot &engine,
                  const std::function<void(int32_t, int32_t, int32_t)> &spritepass = {});

// The frame the engine last drew, with the palette the display shows.
Shot grabframe();

// Number of pixels that differ; -1 when the sizes differ.
int64_t differing(const Shot &a, const Shot &b);
// Distinct colours in the picture.
int32_t colours(const Shot &s);
// Writes the picture as a PPM in the test output folder.
void save(const Shot &s, const std::string &name);

} // namespace viewcheck
