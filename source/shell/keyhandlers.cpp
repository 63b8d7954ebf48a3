// The per-tic key handlers the input sampler calls for the local player: the function keys, the pause key, the
// chat line with its team prompt, the help pages and the console line.
#include "keyhandlers.h"

#include "baselayer.h"
#include "control.h"
#include "engine.h"
#include "keyboard.h"
#include "mmulti.h"

#include "border.h"
#include "cheats.h"
#include "config.h"
#include "console.h"
#include "demo.h"
#include "gamebase.h"
#include "menus.h"
#include "net.h"
#include "panel.h"
#include "player.h"
#include "rts.h"
#include "sounds.h"
#include "text.h"

#include <cstdio>
#include <cstring>

// ---------------------------------------------------------------------------------------------------------------
// Small helpers

// Copies a name into a fixed field, always terminated; the caller's field size bounds it.

static int32_t rts_delay;

// Covers scan codes 0 to 127 only. Extended codes such as sc_RightAlt (0xb8) and sc_PgUp (0xc9)
// keep their state.
static void ResetKeys(void) { std::memset(keystatus, 0, 128); }

// ---------------------------------------------------------------------------------------------------------------
// Key handlers

enum {
    sc_F1 = 0x3b,
    sc_F2 = 0x3c,
    sc_F3 = 0x3d,
    sc_F4 = 0x3e,
    sc_F6 = 0x40,
    sc_F7 = 0x41,
    sc_F8 = 0x42,
    sc_F9 = 0x43,
    sc_F10 = 0x44,
    sc_F11 = 0x57,
    sc_LeftAlt = 0x38,
    sc_RightAlt = 0xb8,
    sc_LeftShift = 0x2a,
    sc_RightShift = 0x36,
    sc_Pause = 0x59,
    sc_PgUp = 0xc9,
    sc_PgDn = 0xd1,
    sc_kpad_2 = 0x50,
    sc_kpad_3 = 0x51,
    sc_kpad_4 = 0x4b,
    sc_kpad_6 = 0x4d,
    sc_kpad_8 = 0x48,
    sc_kpad_9 = 0x49,
};
// Index i stands for function key i + 1, so a hit at index 4 (0x3f, F5) becomes number 5. The
// order must stay F1 to F10, since the sound numbers and the macros are picked by it.
static const uint8_t fkeys[10] = {sc_F1, sc_F2, sc_F3, sc_F4, 0x3f, sc_F6, sc_F7, sc_F8, sc_F9, sc_F10};
static const int32_t gamefunc_SendMessage = 37;
static const int32_t gamefunc_Button27 = 27;
// Doubles as the mark of a state: while MessageInputString begins with exactly this text, the chat
// line is waiting for the answer and the real message sits in HoldMessageInputString.
static const char TEAMPROMPT[] = "A - Send to ALL,  T - Send to TEAM";

static bool altdown(void) { return keystatus[sc_LeftAlt] || keystatus[sc_RightAlt]; }
static bool shiftdown(void) { return keystatus[sc_LeftShift] || keystatus[sc_RightShift]; }
static bool playeralive(const PlayerRec *pp) { return !(pp->Flags & P_DEAD); }

// Nothing is opened here. The Escape key is set down as if the player had pressed it, and the
// wanted panel is left in ControlPanelType, so the caller simply runs on.
static void openmenu(int32_t paneltype)
{
    keystatus[sc_Escape] = 1;
    ControlPanelType = paneltype;
}

void FunctionKeys(int32_t pnum)
{
    PlayerRec *pp = &Player[pnum];
    int32_t n = 0;
    // Searches from F10 down, so the highest key held wins: with F2 and F5 down, n is 5. With none
    // down n stays 0, which the branches below test before they use n - 1.
    for (int32_t i = 9; i >= 0; i--)
        if (keystatus[fkeys[i]]) {
            n = i + 1;
            break;
        }
    // Counts calls, with or without Alt, so the wait runs down between presses. After a sound
    // resets it to 0, the 17th call is the first to pass the "> 16" test.
    rts_delay++;

    // Alt keeps the function keys to itself: the return comes even when no sound is played, so
    // none of the plain actions below can run while it is held.
    if (altdown()) {
        if (n > 0 && rts_delay > 16 && CommEnabled && !gs.ParentalLock && !Global_PLock) {
            keystatus[fkeys[n - 1]] = 0;
            rts_delay = 0;
            PlaySoundRTS(n);
            const uint8_t packet[2] = {33, (uint8_t)n};
            SendBroadcastPacket(packet, 2);
        }
        return;
    }

    // Unlike Alt, Shift does not return, because Shift+F7 is handled further down. In a network
    // game the key is released here first, so there Shift+F7 sends macro 7 and the view branch no
    // longer sees it.
    if (shiftdown()) {
        if (CommEnabled && n > 0) {
            keystatus[fkeys[n - 1]] = 0;
            char line[128];
            std::snprintf(line, sizeof(line), "SENT: %s", TsurinBangMacro[n - 1]);
            adduserquote(line);
            char msg[128];
            std::snprintf(msg, sizeof(msg), "%s: %s", pp->PlayerName, TsurinBangMacro[n - 1]);
            // connectpoint2 links each player to the next and a negative index ends the walk. The
            // local player is left out, having had the "SENT:" line instead.
            for (int32_t i = connecthead; i >= 0 && i < MAX_SW_PLAYERS; i = connectpoint2[i])
                if (i != myconnectindex) SendMessage(i, msg);
        }
    }

    // Saving and loading are for a living player in a game without others. A dead player's reload
    // goes through PauseKey instead.
    if (numplayers < 2 && playeralive(pp)) {
        if (keystatus[sc_F2]) {
            keystatus[sc_F2] = 0;
            openmenu(1);
        }
        if (keystatus[sc_F3]) {
            keystatus[sc_F3] = 0;
            openmenu(2);
        }
        if (keystatus[sc_F6]) {
            keystatus[sc_F6] = 0;
            // F6 opens the same panel as F2; this flag, set beforehand, is the only difference.
            QuickSaveMode = 1;
            openmenu(1);
        }
        if (keystatus[sc_F9]) {
            keystatus[sc_F9] = 0;
            // A negative QuickLoadNum means there is no save to go back to.
            if (QuickLoadNum >= 0) openmenu(5);
            else PutStringInfoLine(pp, "Last saved game not found.");
        }
    }

    if (keystatus[sc_F4]) {
        keystatus[sc_F4] = 0;
        openmenu(3);
    }
    if (keystatus[sc_F7]) {
        keystatus[sc_F7] = 0;
        if (shiftdown()) {
            // A full circle is 2048 units, so each press turns the outside view by 45 degrees, and
            // the mask wraps it: 1792 + 256 gives 0.
            if (pp->Flags & P_VIEW_OUTSIDE) pp->ViewDirOffset = (int16_t)((pp->ViewDirOffset + 256) & 2047);
        } else {
            pp->Flags ^= P_VIEW_OUTSIDE;
            if (pp->Flags & P_VIEW_OUTSIDE) pp->ViewDist = 0;
        }
    }
    if (keystatus[sc_F8]) {
        keystatus[sc_F8] = 0;
        gs.Messages = !gs.Messages;
        PutStringInfoLine(pp, gs.Messages ? "Messages ON" : "Messages OFF");
    }
    if (keystatus[sc_F10]) {
        keystatus[sc_F10] = 0;
        openmenu(6);
    }
    if (keystatus[sc_F11]) {
        keystatus[sc_F11] = 0;
        gs.Brightness++;
        // Stored as 0 to 7 and shown as 1 to 8; the step after 7 goes back to 0.
        if (gs.Brightness > 7) gs.Brightness = 0;
        char line[64];
        std::snprintf(line, sizeof(line), "Brightness level (%d)", gs.Brightness + 1);
        PutStringInfoLine(pp, line);
        // While a fade is running the palette is left alone and only the setting changes.
        if (pp->FadeAmt <= 0) setbrightness((uint8_t)gs.Brightness, palette_data, 0);
    }
}

void PauseKey(int32_t pnum)
{
    PlayerRec *pp = &Player[pnum];
    if (keystatus[sc_Pause]) {
        // A recording's tics keep coming while paused, and a playback would not pause on them.
        if (CommEnabled || DemoRecording) return;
        if (!InputMode && !UsingMenus && !CheatInputMode && !ConInputMode) {
            keystatus[sc_Pause] = 0;
            // PauseKeySet keeps this key's own toggle apart from GamePaused, which the help pages
            // write too.
            PauseKeySet ^= 1;
            GamePaused = PauseKeySet;
            if (GamePaused) {
                PutStringTimer(pp, 160, 100, "Game Paused", 999);
                PauseSong(1);
            } else {
                // Row 100 is where "Game Paused" was put, so the two numbers must change together.
                pClearTextLine(pp, 100);
                PauseSong(0);
            }
        }
    }
    // After a death in a single game the load panel is asked for without a key press. With no
    // quick save to load, the prompt is dropped so that it is not tried again.
    if (!CommEnabled && !playeralive(pp) && ReloadPrompt) {
        if (QuickLoadNum < 0) ReloadPrompt = 0;
        else openmenu(5);
    }
}

// The keys and the queue are emptied so that the typed letters and the closing Enter or Escape do
// not act as game keys afterwards. MessageInputString is left alone, as the sending path still
// reads it after this call.
static void leavetyping(void)
{
    MessageInputMode = 0;
    InputMode = 0;
    ResetKeys();
    KB_FlushKeyboardQueue();
}

static bool TeamSendAll, TeamSendTeam;
static char HoldMessageInputString[256];

// Only the first character after the prompt counts, and only in lower case. With "x" there the
// line is cut back to the bare prompt, ready for another try; with 'a' or 't' it is left as it is,
// since GetMessageInput overwrites it with the held message.
char TeamPromptAnswer(char *line)
{
    const size_t plen = sizeof(TEAMPROMPT) - 1;
    if (std::strncmp(line, TEAMPROMPT, plen) != 0 || std::strlen(line) <= plen) return 0;
    const char c = line[plen];
    if (c == 'a' || c == 't') return c;
    line[plen] = 0;
    return 0;
}

// Runs one step per call: idle until the send button is pressed, then typing, then in team play a
// wait for the prompt's answer. Console input blocks it, because both use MessageInputString.
void GetMessageInput(int32_t pnum)
{
    PlayerRec *pp = &Player[pnum];

    if (!MessageInputMode && !ConInputMode) {
        if (CONTROL_ButtonPressed(gamefunc_SendMessage)) {
            CONTROL_ClearButton(gamefunc_SendMessage);
            KB_FlushKeyboardQueue();
            MessageInputMode = 1;
            InputMode = 1;
            TeamSendAll = TeamSendTeam = false;
            MessageInputString[0] = 0;
        }
        return;
    }
    if (!MessageInputMode || ConInputMode) return;

    if (gs.BorderNum > 3) SetRedrawScreen(pp);
    // 255 means the line was cancelled and 0 that it was finished with Enter; other values mean
    // typing goes on.
    const uint8_t r = MNU_InputSmallString(MessageInputString, 300, (int32_t)sizeof(MessageInputString));
    if (r == 255) {
        leavetyping();
        return;
    }

    bool send = false;
    if (r == 0) {
        if (!MessageInputString[0]) {
            leavetyping();
            CONTROL_ClearButton(gamefunc_Button27);
            return;
        }
        // In team play the first Enter only parks the message and shows the prompt. A second Enter
        // on the bare prompt sends to all, and a command skips the question.
        if (gNet.TeamPlay) {
            if (!std::strcmp(MessageInputString, TEAMPROMPT)) {
                CopyName(MessageInputString, sizeof(MessageInputString), HoldMessageInputString);
                TeamSendAll = true;
                send = true;
            } else if (IsCommand(MessageInputString)) {
                TeamSendAll = true;
                send = true;
            } else {
                CopyName(HoldMessageInputString, sizeof(HoldMessageInputString), MessageInputString);
                CopyName(MessageInputString, sizeof(MessageInputString), TEAMPROMPT);
                return;
            }
        } else {
            send = true;
        }
    } else if (gNet.TeamPlay) {
        // Checked on each call without an Enter, so a single 'a' or 't' sends the message at once.
        const char c = TeamPromptAnswer(MessageInputString);
        if (c) {
            TeamSendAll = c == 'a';
            TeamSendTeam = c == 't';
            CopyName(MessageInputString, sizeof(MessageInputString), HoldMessageInputString);
            send = true;
        }
    }
    if (!send) return;

    leavetyping();
    CONTROL_ClearButton(gamefunc_Button27);
    CON_ProcessUserCommand();
    // Letters typed into the line may also be bound to game functions, so each button is cleared
    // before play resumes.
    for (int32_t i = 0; i < NUMGAMEFUNCTIONS; i++) CONTROL_ClearButton(i);

    char msg[320];
    std::snprintf(msg, sizeof(msg), "%s: %s", pp->PlayerName, MessageInputString);
    for (int32_t i = connecthead; i >= 0 && i < MAX_SW_PLAYERS; i = connectpoint2[i]) {
        if (i == pnum) continue;
        // Without TeamSendAll, players of another team colour are passed over.
        if (gNet.TeamPlay && !TeamSendAll && Player[i].TeamColor != pp->TeamColor) continue;
        SendMessage(i, msg);
    }
    adduserquote(MessageInputString);
    quotebot += 8;
    quotebotgoal = quotebot;
}

void GetHelpInput(int32_t pnum)
{
    (void)pnum;
    // Alt+F1 and Shift+F1 belong to FunctionKeys, so help must not take F1 while either is held.
    if (altdown() || shiftdown() || MessageInputMode || ConInputMode) return;

    if (!HelpInputMode) {
        if (keystatus[sc_F1]) {
            keystatus[sc_F1] = 0;
            HelpPage = 0;
            HelpInputMode = 1;
            InputMode = 1;
            PanelUpdateMode = 0;
            // Only a game without other players is halted; a network game runs on behind the help
            // pages.
            if (numplayers < 2) GamePaused = 1;
        }
        return;
    }

    if (keystatus[sc_Escape]) {
        keystatus[sc_Escape] = 0;
        PanelUpdateMode = 1;
        HelpInputMode = 0;
        InputMode = 0;
        if (numplayers < 2) GamePaused = 0;
        SetRedrawScreen(&Player[myconnectindex]);
        return;
    }
    static const uint8_t nextkeys[] = {sc_Space,      sc_Return, sc_PgDn,   sc_DownArrow,
                                       sc_RightArrow, sc_kpad_3, sc_kpad_2, sc_kpad_6};
    static const uint8_t prevkeys[] = {sc_PgUp, sc_UpArrow, sc_LeftArrow, sc_kpad_9, sc_kpad_8, sc_kpad_4};
    // Every page key held is released, but one tic turns at most one page.
    int32_t step = 0;
    for (uint8_t k : nextkeys)
        if (keystatus[k]) {
            keystatus[k] = 0;
            if (!step) step = 1;
        }
    for (uint8_t k : prevkeys)
        if (keystatus[k]) {
            keystatus[k] = 0;
            if (!step) step = -1;
        }
    // Pages run from 0 to 2 and wrap both ways. If keys of both lists are held, forward wins
    // because its list is read first.
    if (step > 0) HelpPage = (int16_t)(HelpPage >= 2 ? 0 : HelpPage + 1);
    if (step < 0) HelpPage = (int16_t)(HelpPage <= 0 ? 2 : HelpPage - 1);
}

// Handles a console line that is already open; nothing here sets ConInputMode. It returns at once
// during chat or help.
void GetConInput(void)
{
    if (!ConInputMode || MessageInputMode || HelpInputMode) return;
    const uint8_t r = MNU_InputSmallString(MessageInputString, 250, (int32_t)sizeof(MessageInputString));
    if (r == 255) {
        ConInputMode = 0;
        InputMode = 0;
    } else if (r == 0) {
        ConInputMode = 0;
        InputMode = 0;
        if (MessageInputString[0]) {
            CONTROL_ClearButton(gamefunc_Button27);
            CON_ConMessage("%s", MessageInputString);
            CON_ProcessUserCommand();
            conbot += 6;
            conbotgoal = conbot;
        }
    } else {
        // Leaves before the wipe below, which would otherwise erase the half-typed line on each
        // call. The wipe is for both endings, as chat uses the same buffer.
        return;
    }
    std::memset(MessageInputString, 0, sizeof(MessageInputString));
}
