// The load and save slot screens, and the questions that go with them: quick load and quit.
#include "menus.h"
#include "menuparts.h"

#include "border.h"
#include "config.h"
#include "console.h"
#include "demo.h"
#include "draw.h"
#include "gamebase.h"
#include "gamedefs.h"
#include "mirrors.h"
#include "net.h"
#include "palette.h"
#include "player.h"
#include "savegame.h"
#include "screens.h"
#include "sounds.h"
#include "sprite.h"
#include "text.h"

#include "baselayer.h"
#include "build.h"
#include "engine.h"
#include "engine2d.h"
#include "fx_man.h"
#include "keyboard.h"
#include "mmulti.h"
#include "osd.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <strings.h>
#include <unistd.h>

// ---------------------------------------------------------------------------------------------------------------
// Custom screens: the load and save slots

#define SLOT_BAR_PIC     2918  // the selection bar over a slot line
#define SLOT_FRAME_PIC   2919  // the thumbnail's frame
#define SLOT_EMPTY_PIC   2922  // shown in the frame when the slot has no thumbnail
#define SLOT_LIST_PIC    2924  // the panel under the ten slot lines
#define SLOT_DESCR_WIDTH 114   // the widest description, menu font

// The lines are also the edit buffers: typing changes them in place, so a cancelled or failed save
// has to copy BackupSaveGameDescr back.
char SaveGameDescr[MAX_SAVE_SLOTS][80];
char BackupSaveGameDescr[80];
int16_t LastSaveNum = 99;
int32_t SavePrompt;
int16_t screen_tile = -1;
char SaveGameInfo1[80], SaveGameInfo2[80];
char QuickLoadDescrDialog[128];

// A line under the slots that says why the last load did not happen; cleared when another slot is chosen.
static const char *slotnotice;

static bool playeralive(PlayerRec *pp) { return !(pp->Flags & P_DEAD); }

// The line a dead player is left with when no saved game brings him back: it stays until he restarts.
static void restartline(void)
{
    // The long display time is meant for this one line, so the usual value is put back right after
    // it.
    const int16_t keep = GlobInfoStringTime;
    GlobInfoStringTime = 999;
    PutStringInfoLine(localplayer(), "Press SPACE to restart");
    GlobInfoStringTime = keep;
}

static int16_t slotcursor(const MenuGroupRec *g)
{
    // The result is used as an index into the slot arrays, so it is held within 0 to
    // MAX_SAVE_SLOTS - 1, and a missing group gives 0.
    return g ? (int16_t)std::clamp<int32_t>(g->cursor, 0, MAX_SAVE_SLOTS - 1) : 0;
}

void LoadSaveMsg(const char *msg)
{
    // The page is shown at once, because the callers go straight on to save or load.
    flushperms();
    DrawMenuLevelScreen();
    centred(170, msg);
    nextpage();
}

// A load that did not happen: the player is told, and the game that runs goes on as it was.
static void loadfailed(void)
{
    // The notice is kept for MNU_LoadSaveDraw() as well, since the slot screen may stay open after
    // the failure.
    slotnotice = "That saved game could not be loaded.";
    CON_ConMessage("%s", slotnotice);
    PutStringInfoLine(localplayer(), slotnotice);
}

static void endediting(void)
{
    // Both flags end together: MenuInputMode left set would keep the menus from reading
    // navigation, and SavePrompt would meet the next typed line with a question.
    MenuInputMode = 0;
    SavePrompt = 0;
}

int32_t MNU_LoadSaveMove(int32_t call, MenuItemRec *item)
{
    (void)call;
    (void)item;
    MenuGroupRec *g = currentmenu;
    // The item index and the slot index are the same only in these two groups, so any other group
    // is turned away.
    if (g != &LoadGameGroup && g != &SaveGameGroup) return 0;
    const int16_t i = slotcursor(g);

    // 99 means that no descriptions have been read yet. As it matches no slot, the header below is
    // read in the same pass.
    if (LastSaveNum == 99) {
        std::memset(SaveGameDescr, 0, sizeof(SaveGameDescr));
        for (int16_t s = 0; s < MAX_SAVE_SLOTS; s++) {
            LoadGameDescr(s, SaveGameDescr[s]);
            SaveGameDescr[s][sizeof(SaveGameDescr[s]) - 1] = 0;
        }
    }
    // The header and thumbnail are read only when the slot changes or LastSaveNum was set to -1,
    // not on every pass.
    if (i != LastSaveNum) {
        char descr[80] = {};
        int16_t level = 0, skill = 0;
        screen_tile = (int16_t)LoadGameFullHeader(i, descr, &level, &skill);
        // The skill counts from 0 in the header and from 1 on the screen: a stored 2 is shown as
        // 3.
        std::snprintf(SaveGameInfo1, sizeof(SaveGameInfo1), "Level %d, Skill %d", level, skill + 1);
        SaveGameInfo2[0] = 0;
        // On the very first read no other slot has been chosen yet, so a notice that is already
        // there is kept.
        if (LastSaveNum != 99) slotnotice = nullptr;
    }
    // Quick save goes straight to typing, as if the slot had been chosen. The mode is used up
    // here, and keys waiting in the queue are dropped so they do not land in the line.
    if (QuickSaveMode) {
        QuickSaveMode = 0;
        MenuInputMode = 1;
        std::memcpy(BackupSaveGameDescr, SaveGameDescr[i], sizeof(BackupSaveGameDescr));
        KB_ClearKeysDown();
        KB_FlushKeyboardQueue();
    }
    LastSaveNum = i;
    if (!MenuInputMode) return 1;

    char *descr = SaveGameDescr[i];
    // Editing has two stages, typing and then the overwrite question; only a pass that finishes
    // them gets down to the action at the end.
    if (!SavePrompt) {
        const uint8_t r = MNU_InputString(descr, SLOT_DESCR_WIDTH, (int32_t)sizeof(SaveGameDescr[i]));
        // Escape brings the old description back. The keys are cleared so that the same press does
        // not also leave the menu.
        if (r == 255) {
            std::memcpy(descr, BackupSaveGameDescr, sizeof(BackupSaveGameDescr));
            endediting();
            KB_ClearKeysDown();
            return 1;
        }
        if (r != 0) return 1;
        // Without this, the next pass would take the same Enter as a yes to the overwrite
        // question.
        KB_ClearKeyDown(sc_Return);
        // An empty description marks a free slot, so a save cannot have one; Enter on an empty
        // line counts as cancel.
        if (!descr[0]) {
            std::memcpy(descr, BackupSaveGameDescr, sizeof(BackupSaveGameDescr));
            endediting();
            return 1;
        }
        // A description from before the edit means that the slot is in use, so the question comes
        // first. A free slot goes straight on.
        if (BackupSaveGameDescr[0]) {
            SavePrompt = 1;
            return 1;
        }
    } else if (KB_KeyPressed(sc_Y) || KB_KeyPressed(sc_Return)) {
        KB_ClearKeyDown(sc_Y);
        KB_ClearKeyDown(sc_Return);
        SavePrompt = 0;
    } else {
        // Only N withdraws the question; with other keys it stays up.
        if (KB_KeyPressed(sc_N)) {
            KB_ClearKeyDown(sc_N);
            std::memcpy(descr, BackupSaveGameDescr, sizeof(BackupSaveGameDescr));
            endediting();
        }
        return 1;
    }
    // MenuInputMode is still set here, and MNU_GetSaveCustom() takes that as the sign to save
    // rather than to start typing.
    if (g->items[i].action) g->items[i].action();
    return 1;
}

int32_t MNU_LoadSaveDraw(int32_t call, MenuItemRec *item)
{
    (void)call;
    (void)item;
    MenuGroupRec *g = currentmenu;
    if (g != &LoadGameGroup && g != &SaveGameGroup) return 0;
    const int16_t i = slotcursor(g);

    drawpic(146, 26, SLOT_FRAME_PIC, 65536, 0, 0, MENU_ORIENT_TOPLEFT);
    drawpic(5, 26, SLOT_LIST_PIC, 65536, 0, 0, MENU_ORIENT_TOPLEFT);
    // Slot lines are 13 units apart: for slot 3 the bar is at 27 + 39 = 66 and its text at 67.
    drawpic(8, 27 + 13 * i, SLOT_BAR_PIC, 65536, 0, 0, MENU_ORIENT_TOPLEFT);

    for (int16_t s = 0; s < MAX_SAVE_SLOTS; s++) {
        // The line being typed is drawn even when empty, so that its cursor shows in a free slot.
        const bool typing = MenuInputMode && !SavePrompt && s == i;
        if (!SaveGameDescr[s][0] && !typing) continue;
        char text[96];
        // Bit 32 of the clock makes the cursor blink, 32 counts on and 32 off. The buffer has room
        // for a full 79-character line and the underscore.
        std::snprintf(text, sizeof(text), typing && (totalclock & 32) ? "%s_" : "%s", SaveGameDescr[s]);
        // The menu font's '^' would switch to the large font: a typed one is shown as it is typed.
        MNU_DrawString(9, (int16_t)(28 + 13 * s), text[0] == '^' ? text + 1 : text, 1, 16);
    }

    if (screen_tile < 0) {
        drawpic(151, 31, SLOT_EMPTY_PIC, 65536, 0, 0, 90);
        MNU_DrawString(211, 78, "Empty", 1, 16);
    } else {
        // The thumbnail is drawn directly because it needs an angle, which drawpic() does not
        // offer: 512 of the engine's 2048 units, a quarter turn.
        rotatesprite(151 << 16, 31 << 16, 65536, 512, screen_tile, 0, 0, 94, 0, 0, xdim - 1, ydim - 1);
        MNU_DrawString(159, 136, SaveGameInfo1, 1, 16);
        MNU_DrawString(159, 144, SaveGameInfo2, 1, 16);
        if (SavePrompt) {
            MNU_DrawString(156, 78, "Overwrite previous", 1, 16);
            MNU_DrawString(156, 90, "  saved game (Y/N)", 1, 16);
        }
    }
    if (slotnotice) centred(160, slotnotice);
    return 1;
}

int32_t MNU_GetSaveCustom(void)
{
    if (InMenuLevel) return 0;
    const int16_t slot = slotcursor(&SaveGameGroup);
    // Called twice for one save: the first call keeps the old description and starts the typing,
    // the second, with MenuInputMode set, writes the game.
    if (!MenuInputMode) {
        std::memcpy(BackupSaveGameDescr, SaveGameDescr[slot], sizeof(BackupSaveGameDescr));
        KB_FlushKeyboardQueue();
        MenuInputMode = 1;
        slotnotice = nullptr;
        return 1;
    }
    PauseAction();
    LoadSaveMsg("Saving...");
    const int32_t saved = SaveGame(slot);
    if (saved != -1) {
        // Makes the next visit read the header again, since the thumbnail and level of this slot
        // have changed. Load menu and quick load now point at the slot too.
        LastSaveNum = -1;
        LoadGameGroup.cursor = slot;
        QuickLoadNum = slot;
    } else {
        // The slot still holds what it held: its line shows that, and the player hears why.
        std::memcpy(SaveGameDescr[slot], BackupSaveGameDescr, sizeof(BackupSaveGameDescr));
        char why[128];
        std::snprintf(why, sizeof(why), "The game could not be saved: %s.", SaveGameFailure());
        CON_ConMessage("%s", why);
        PutStringInfoLine(localplayer(), why);
    }
    // The menus close whether or not the save worked; only the return value and the message
    // differ.
    ResumeAction();
    ExitMenus();
    endediting();
    return saved != -1;
}

int32_t MNU_GetLoadCustom(void)
{
    const int16_t slot = slotcursor(&LoadGameGroup);
    // An empty description is a free slot, and there is nothing to load.
    if (!SaveGameDescr[slot][0]) return 0;

    // With a game running, the load happens in place. On failure the action resumes and the menus
    // stay open, with the notice under the slots.
    if (!InMenuLevel && !DemoMode && !DemoPlaying) {
        LoadSaveMsg("Loading...");
        PauseAction();
        if (LoadGame(slot) == -1) {
            ResumeAction();
            loadfailed();
            return 0;
        }
        LastSaveNum = -1;
        QuickLoadNum = slot;
        ready2send = 1;
        ExitMenus();
        // DemoMode was zero on the way in, so this applies only if it was set in the meantime.
        if (DemoMode) {
            ExitLevel = 1;
            DemoPlaying = 0;
        }
        return 1;
    }

    // Noted before the load, which may change these flags.
    const bool demo = DemoMode || DemoPlaying;
    LoadSaveMsg("Loading...");
    if (LoadGame(slot) == -1) {
        loadfailed();
        return 0;
    }
    QuickLoadNum = slot;
    // The menus close before LoadGameOutsideMoveLoop is set, because ExitMenus() does not resume
    // the game once that flag is up.
    ExitMenus();
    ExitLevel = 1;
    LoadGameOutsideMoveLoop = 1;
    if (demo) LoadGameFromDemo = 1;
    return 1;
}

// ---------------------------------------------------------------------------------------------------------------
// Custom screens: the questions

int32_t MNU_QuickLoadCustom(int32_t call, MenuItemRec *item)
{
    // The first call, with call 0, writes the question and takes charge; later passes come through
    // cust_callback and go straight to the dialog.
    if (!incharge(MNU_QuickLoadCustom)) {
        if (call != 0) return 0;
        // Without a valid quick load slot the quotes in the question stay empty.
        const char *descr = QuickLoadNum >= 0 && QuickLoadNum < MAX_SAVE_SLOTS ? SaveGameDescr[QuickLoadNum] : "";
        std::snprintf(QuickLoadDescrDialog, sizeof(QuickLoadDescrDialog), "\"%s\" (Y/N)?", descr);
        dialog[0] = "Load saved game";
        dialog[1] = QuickLoadDescrDialog;
        takecharge(MNU_QuickLoadCustom, call, item);
    } else if (call == 2) {
        return 1;
    }

    const bool yes = MNU_Dialog();
    // A drawing pass ends here, so answers are acted on only in input passes.
    if (DrawScreen) return 1;

    int32_t result = 1;
    if (yes) {
        // The slot is cleared before the load, so that the question is gone whichever way it ends.
        cust_callback = nullptr;
        KB_ClearKeysDown();
        LoadSaveMsg("Loading...");
        PauseAction();
        ReloadPrompt = 0;
        if (LoadGame((int16_t)QuickLoadNum) == -1) {
            // The game goes on as it was: the menus close over it, the player is told, and a dead player is
            // offered the restart that the question stood in for.
            ResumeAction();
            loadfailed();
            if (!playeralive(localplayer())) restartline();
            ExitMenus();
            result = 0;
        } else {
            LastSaveNum = -1;
            ready2send = 1;
            ExitMenus();
        }
    } else if (KB_KeyPressed(sc_N) || KB_KeyPressed(sc_Space)) {
        cust_callback = nullptr;
        // When the question was put as a reload prompt, turning it down leaves the player with the
        // restart line instead.
        if (ReloadPrompt) {
            ReloadPrompt = 0;
            restartline();
        }
        ExitMenus();
    }
    // Clearing the keys after each input pass means that only a press made since the last one can
    // answer.
    KB_ClearKeysDown();
    return result;
}

int32_t MNU_QuitCustom(int32_t call, MenuItemRec *item)
{
    // The call after a group's drawing is not for this screen; without this test it could take
    // charge from there.
    if (call == 2) return 0;
    if (!incharge(MNU_QuitCustom)) {
        dialog[0] = "PRESS (Y) TO QUIT, (N) TO FIGHT ON.";
        dialog[1] = nullptr;
        takecharge(MNU_QuitCustom, call, item);
    }
    const bool yes = MNU_Dialog();
    if (DrawScreen) return 1;
    // Until there is a yes, an N or the back button, the question stays in charge and the menus
    // remain open.
    if (!yes && !mnu_input.button1 && !KB_KeyPressed(sc_N)) return 1;

    cust_callback = nullptr;
    ExitMenus();
    if (yes) {
        // With more than one player connected, the multiplayer flag is raised in place of
        // QuitFlag.
        if (CommPlayers > 1) MultiPlayQuitFlag = 1;
        else QuitFlag = 1;
        ExitMenus();
    }
    KB_ClearKeysDown();
    return 1;
}
