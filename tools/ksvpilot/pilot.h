// The pilot: a player that plays a level along a route, choosing each tic's input record from the game state alone
// (where it stands and faces, the next route step, the enemies it can see), and keeps the records it played.
#pragma once

#include "demo.h"
#include "input.h"

#include <cstdint>
#include <string>
#include <vector>

// One step of a route: walk to (x, y); face (x, y) and press use; clear the enemies near (x, y) before going on;
// stand at (x, y) for arg tics (a lift or a door on its way).
struct PilotStep {
    int32_t x, y;
    enum Act : uint8_t { Walk, Use, Fight, Wait } act;
    int16_t arg;
};

// How a pilot's run went.
struct PilotOutcome {
    int32_t tics = 0;        // tics played (records kept)
    int32_t stepsdone = 0;   // route steps finished
    int32_t startlevel = -1; // the level number the run began in
    bool routedone = false;  // every step finished
    bool exited = false;     // the level ended through its exit (the next one began)
    bool died = false;
    bool stuck = false;      // a step could not be finished in its time
    int32_t kills = 0, secrets = 0;
    int32_t health = 0;      // the player's health when the run stopped
    std::string why;         // what stopped the run, for a person
};

// The tics a run may take at most (ten minutes of play).
#define PILOT_MAX_TICS (40 * 600)

// Starts a run over the route; the next sampled tic is its first. With stopatend the run ends (the game is told to
// quit) as the last step is finished; otherwise it goes on until the level ends and a new one begins. The pilot
// stands still for its first startwait tics.
void PilotBegin(const std::vector<PilotStep> &route, bool stopatend, int32_t startwait = 0);
// The input record of the next tic, from the world as the last tic left it (hand it to InputScriptGenerator).
void PilotNext(InputPacketRec *rec);
const PilotOutcome &PilotResult(void);
// After the game has ended: a level that ended while the pilot played it and led into no new level (the boss of an
// episode's last level fell, and the game went on to the episode's end) counts as ended through its exit.
void PilotGameOver(void);
// For the game's level-end hook: the end of an episode's last level ends the pilot's run (and, with the run's tic
// limit given to the game, the game after the episode's end sequence).
void PilotLevelEnded(void);
// The records played, one a tic, and the demo header taken as the first tic was sampled.
const std::vector<InputPacketRec> &PilotRecords(void);
const DemoHeaderRec &PilotHeader(void);
// The whole demo file: the header, the records and the end record.
std::vector<uint8_t> PilotDemoBytes(void);
// Reads a route text: one step a line, "walk x y", "use x y", "fight x y" or "wait x y tics"; blank lines and
// lines starting with '#' are skipped. False with why (naming the line) on a fault.
bool PilotParseRoute(const std::string &text, std::vector<PilotStep> *route, std::string *why);
