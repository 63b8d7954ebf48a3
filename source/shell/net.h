// The game's network protocol: packets, delta-coded input, lag and clock control, the level handshake and rules.
#pragma once

#include "gamedefs.h"
#include "netrules.h"

struct InputPacketRec;

// Packet types (the first byte of each message).
enum {
    PACKET_TYPE_MESSAGE = 4,
    PACKET_TYPE_MOVEMENT = 17,
    PACKET_TYPE_NEW_GAME = 30,
    PACKET_TYPE_PLAYER_OPTIONS = 32,
    PACKET_TYPE_RTS = 33,
    PACKET_TYPE_SIM_OPTIONS = 34,
    PACKET_TYPE_MENU_LEVEL_QUIT = 35,
    PACKET_TYPE_NAME_CHANGE = 36,
    PACKET_TYPE_DAMAGE_TABLE = 37,  // [37] [first row] [rows] and 16 bytes a row: the table every machine must share
    PACKET_TYPE_VERSION = 38,
    PACKET_TYPE_PLAYER_LOST = 40,  // [40] [player] [int32 queue end]: this machine drops a silent player
    PACKET_TYPE_LOST_INPUT = 41,   // [41] [player] [int32 first tic] [n] [n raw records]: a dropped player's last input
    PACKET_TYPE_WAITING = 42,      // [42] [player, 255 none] [int32 tic]: this machine's simulation waits there for it
    PACKET_TYPE_NULL_PACKET = 127,
    PACKET_TYPE_PLAYER_READY = 250,
    PACKET_TYPE_DONT_USE = 255,
};

#define NET_PACKBUF_SIZE     576
#define NEW_GAME_PACKET_SIZE 13
#define INPUT_CODED_MAX      11  // a delta-coded input record: flag byte and at most 10 field bytes

extern uint8_t packbuf[NET_PACKBUF_SIZE];
extern int32_t mymaxlag, otherminlag;
extern int32_t movefifosendplc;
extern int16_t PlayerQuitMenuLevel;  // a player that left while the menu screen runs, -1 none
extern int32_t MultiPlayQuitFlag;
extern int32_t (*wfe_ExitCallback)(void);  // ends the handshake wait when it returns non-zero
// Seconds the handshake waits without any player getting ready before it gives up (status 1).
extern int32_t wfe_TimeoutSeconds;

// ---------------------------------------------------------------------------------------------------------------
// Sending and receiving

// sendpacket to one player (or every other player) with the packet written to the log.
void netsendpacket(int32_t ind, const uint8_t *buf, int32_t len);
void netbroadcastpacket(const uint8_t *buf, int32_t len);
// The next waiting packet into buf (NET_PACKBUF_SIZE bytes), its sender in *ind; 0 or less when none.
int32_t netgetpacket(int32_t *ind, uint8_t *buf);
// Sends to every other player (nothing outside a network game).
void SendBroadcastPacket(const uint8_t *data, int32_t len);
// Reads and handles every waiting packet; a ready packet ends the call. Nothing outside a network game.
void getpackets(void);
// Handles one received packet (what getpackets does with each); 1 when it was a ready packet.
int32_t HandlePacket(int32_t pnum, const uint8_t *packet, int32_t len);

// Delta coding of input records: the bytes written (1..INPUT_CODED_MAX).
int32_t EncodeBits(const InputPacketRec *rec, const InputPacketRec *prev, uint8_t *out);
// The inverse from at most len bytes: the bytes read, -1 when the coding runs past len (rec then untouched).
int32_t DecodeBits(InputPacketRec *rec, const InputPacketRec *prev, const uint8_t *in, int32_t len);

// Movement packet 17 from the newest local record, then the lag measure and the clock control.
void SendMovePacket(void);

// ---------------------------------------------------------------------------------------------------------------
// The level handshake, versions and player options

void waitforeverybody(void);
// Chat packet 4 to one player; the text is cut to what one message holds. Nothing outside a network game.
void SendMessage(int32_t pnum, const char *text);
// Stores the local version and tells the other machines (network games only).
void SendVersion(int32_t version);
// Takes a version packet from player pnum.
void NetVersionPacket(int32_t pnum, const uint8_t *packet, int32_t len);
// Warns about every other player whose reported version differs (the game goes on).
void CheckVersion(int32_t version);
// Tells the others the settings that steer the simulation on each machine (packet 34).
void SendSimOptions(void);
// After the first handshake: the game ends (status 1) when another player's simulation settings differ.
void CheckSimOptions(void);
void InitNetPlayerOptions(void);
void SendMulitNameChange(const char *newname);

// The new-game packet from the host's network settings, and the rules every machine derives from it.
void MakeNewGamePacket(uint8_t out[NEW_GAME_PACKET_SIZE]);
// Checks a new-game packet's bytes against their menu ranges: null when sound, else what is wrong.
const char *NewGamePacketFault(const uint8_t *packet, int32_t len);
void NetRulesFromNewGame(const uint8_t packet[NEW_GAME_PACKET_SIZE]);

// ---------------------------------------------------------------------------------------------------------------
// Players leaving, pause and start-of-level state

// Removes the players whose input carries the quit bit; 1 when the local player has left.
int32_t MyCommPlayerQuit(void);
void MenuCommPlayerQuit(int32_t quit_player);
// At shutdown: tells the others and keeps the links serviced until they hold everything sent (or a few seconds).
void ErrorCorrectionQuit(void);

// Seconds of silence after which a player is shown as missing, and after which it is dropped as if it had left.
extern int32_t NetShowSeconds, NetDropSeconds;
extern int32_t NetPacketLog; // -netdump: print each packet sent and received
// Set when the other players told this machine that they dropped it: the network game is over here.
extern int32_t NetDroppedHere;
// The player whose input the simulation waited on at the last MoveLoop, -1 none.
extern int32_t NetWaitingFor;
// A quit request (window closed, SIGTERM, SIGINT) in a network level: the leave goes out as a tic of input, so the
// others remove this player at the same tic. False when the program may simply end.
bool NetQuitRequest(void);
// Every MoveLoop of a network level: notices silent players, shows and drops them, and gives up on a leave that
// could not be played out in time (then QuitFlag is set).
void NetWatchPlayers(void);
// The missing players over the view while the game waits for them.
void NetStatusMessage(void);
void InitNetVars(void);
void InitTimingVars(void);
void PauseGame(void);
void ResumeGame(void);
void PauseAction(void);
void ResumeAction(void);
