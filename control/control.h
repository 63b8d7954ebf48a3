// Maps keys, mouse and joystick to the game's 64 numbered functions and six analog axes, and gives menu input.
#pragma once

#include <cstdint>

#include "keyboard.h"
#include "mouse.h"

#define CONTROL_NUM_FLAGS 64
#define MAXMOUSEBUTTONS 6
#define MAXMOUSEAXES 2
#define MAXJOYBUTTONS 32
#define MAXJOYAXES 12
#define MAXANALOGFUNCTIONS 6
#define KEYUNDEFINED 0x7f  // no key, or no function, in every byte-sized map
#define AXISUNDEFINED 0x7f

// Devices of the binding calls.
enum controldevice { controldevice_mouse = 1, controldevice_joystick = 2 };

// What an axis map's analog byte names, and the field of ControlInputRec it adds to.
enum analogcontrol {
    analog_turning = 0,            // dyaw
    analog_strafing = 1,           // dx
    analog_lookingupanddown = 2,   // dpitch
    analog_elevation = 3,          // dy
    analog_rolling = 4,            // droll
    analog_moving = 5,             // dz
};

struct ControlInputRec {
    int32_t dx;      // strafing
    int32_t dy;      // vertical
    int32_t dz;      // moving
    int32_t dyaw;    // turning
    int32_t dpitch;  // looking up and down
    int32_t droll;   // rolling
};

// Menu input: dir 0 up, 2 right, 4 down, 6 left, 8 none.
struct ControlUserInputRec {
    int32_t button0;  // select
    int32_t button1;  // back
    int32_t dir;
};
enum { dir_North = 0, dir_East = 2, dir_South = 4, dir_West = 6, dir_None = 8 };

struct controlflags {
    uint8_t active;      // current state
    uint8_t used;        // defined by CONTROL_DefineFlag
    uint8_t toggle;      // toggle mode
    uint8_t buttonheld;  // toggle bookkeeping
    int32_t cleared;     // forced off until released
};
struct controlkeymaptype {
    uint8_t key1, key2;
};
struct controlbuttontype {
    uint8_t singleclicked, doubleclicked;  // game functions
};
struct controlaxismaptype {
    uint8_t analog;    // analog function 0..5
    uint8_t digital1;  // game function of the negative direction
    uint8_t digital2;  // game function of the positive direction
};
struct controlaxistype {
    int32_t analog;
    int32_t digital;  // -1, 0 or +1
};

// ---- state ----

extern controlflags CONTROL_Flags[CONTROL_NUM_FLAGS];
extern controlkeymaptype CONTROL_KeyMapping[CONTROL_NUM_FLAGS];
extern controlbuttontype CONTROL_MouseButtonMapping[MAXMOUSEBUTTONS];
extern controlbuttontype CONTROL_JoyButtonMapping[MAXJOYBUTTONS];
extern controlaxismaptype CONTROL_MouseAxesMap[MAXMOUSEAXES];
extern controlaxismaptype CONTROL_JoyAxesMap[MAXJOYAXES];
extern controlaxistype CONTROL_MouseAxes[MAXMOUSEAXES], CONTROL_LastMouseAxes[MAXMOUSEAXES];
extern controlaxistype CONTROL_JoyAxes[MAXJOYAXES], CONTROL_LastJoyAxes[MAXJOYAXES];
extern int32_t CONTROL_MouseAxesScale[MAXMOUSEAXES], CONTROL_JoyAxesScale[MAXJOYAXES];

extern int32_t CONTROL_MouseButtonState[MAXMOUSEBUTTONS], CONTROL_JoyButtonState[MAXJOYBUTTONS];
extern int32_t CONTROL_MouseButtonClickedTime[MAXMOUSEBUTTONS], CONTROL_JoyButtonClickedTime[MAXJOYBUTTONS];
extern int32_t CONTROL_MouseButtonClickedState[MAXMOUSEBUTTONS], CONTROL_JoyButtonClickedState[MAXJOYBUTTONS];
extern int32_t CONTROL_MouseButtonClicked[MAXMOUSEBUTTONS], CONTROL_JoyButtonClicked[MAXJOYBUTTONS];
extern uint8_t CONTROL_MouseButtonClickedCount[MAXMOUSEBUTTONS], CONTROL_JoyButtonClickedCount[MAXJOYBUTTONS];

// Bit n of the first word is game function n, of the second function 32 + n.
extern uint32_t CONTROL_ButtonState1, CONTROL_ButtonState2;
// The same words before the latest CONTROL_GetInput.
extern uint32_t CONTROL_ButtonHeldState1, CONTROL_ButtonHeldState2;

extern int32_t CONTROL_NumMouseAxes, CONTROL_NumMouseButtons, CONTROL_NumJoyAxes, CONTROL_NumJoyButtons;
extern int32_t CONTROL_MousePresent, CONTROL_JoyPresent;         // what start-up found
extern int32_t CONTROL_MouseEnabled, CONTROL_JoystickEnabled;    // whether polling reads the device
extern int32_t CONTROL_MouseSensitivity;                         // the sensitivity plus 4096
extern int32_t CONTROL_DoubleClickSpeed;                         // ticks
extern int32_t CONTROL_UserInputDelay;                           // no menu axis direction before this time
extern int32_t CONTROL_UserInputCleared[3];                      // 1 and 2: the button0 and button1 latches
extern int32_t CONTROL_Started;

// ---- start and stop ----

// 0 when started (also when already started), 1 when the platform's input cannot start. A NULL time
// function selects CONTROL_GetTime.
int32_t CONTROL_Startup(int32_t type, int32_t (*timefunction)(void), int32_t ticspersecond);
void CONTROL_Shutdown(void);

// ---- binding (out-of-range arguments are ignored; device 1 mouse, 2 joystick) ----

void CONTROL_DefineFlag(int32_t which, int32_t toggle);
int32_t CONTROL_FlagActive(int32_t which);  // the function's used byte
void CONTROL_ClearFlags(void);
void CONTROL_MapKey(int32_t which, uint8_t key1, uint8_t key2);
void CONTROL_MapButton(int32_t whichfunction, int32_t whichbutton, int32_t doubleclicked, int32_t device);
void CONTROL_MapAnalogAxis(int32_t whichaxis, int32_t whichanalog, int32_t device);
// direction 0 or 2 binds the negative side, 1 or 3 the positive side.
void CONTROL_MapDigitalAxis(int32_t whichaxis, int32_t whichfunction, int32_t direction, int32_t device);
void CONTROL_SetAnalogAxisScale(int32_t whichaxis, int32_t axisscale, int32_t device);
void CONTROL_ClearAssignments(void);
void CONTROL_SetMouseSensitivity(int32_t value);
int32_t CONTROL_GetMouseSensitivity(void);

// ---- reading ----

void CONTROL_GetInput(ControlInputRec *info);
void CONTROL_GetUserInput(ControlUserInputRec *info);
void CONTROL_ClearUserInput(ControlUserInputRec *info);
void CONTROL_ClearButton(int32_t whichbutton);
int32_t CONTROL_KeyboardFunctionPressed(int32_t whichfunction);
void CONTROL_ClearKeyboardFunction(int32_t whichfunction);
inline int32_t CONTROL_ButtonPressed(int32_t f)
{
    return (uint32_t)f < 32 ? (int32_t)((CONTROL_ButtonState1 >> f) & 1)
                            : (uint32_t)f < 64 ? (int32_t)((CONTROL_ButtonState2 >> (f - 32)) & 1) : 0;
}
// The built-in clock: 5 more on every call.
int32_t CONTROL_GetTime(void);

// The steps of polling, for callers that want them one by one.
void CONTROL_GetMouseDelta(void);
void CONTROL_GetJoyDelta(void);
void CONTROL_DigitizeAxis(int32_t axis, int32_t device);
void CONTROL_ScaleAxis(int32_t axis, int32_t device);
void CONTROL_ApplyAxis(int32_t axis, ControlInputRec *info, int32_t device);
void CONTROL_AxisFunctionState(int32_t *p1);
void CONTROL_ButtonFunctionState(int32_t *p1);
void CONTROL_GetDeviceButtons(void);
void CONTROL_PollDevices(ControlInputRec *info);
void CONTROL_SetFlag(int32_t which, int32_t active);
int32_t CONTROL_CheckRange(int32_t which);  // 1 when which is no game function
int32_t CONTROL_StartMouse(void);
int32_t CONTROL_StartJoy(int32_t joy);
void CONTROL_ShutJoy(int32_t joy);

// Kept for callers of the joystick calibration; they do nothing.
void CONTROL_GetJoyAbs(void);
void CONTROL_FilterJoyDelta(void);
void CONTROL_SetJoyScale(void);
void CONTROL_CenterJoystick(void);
void CONTROL_WaitRelease(void);
void CONTROL_Ack(void);

// Diagnostics through initprintf.
void CONTROL_PrintKeyMap(void);
void CONTROL_PrintControlFlag(int32_t which);
void CONTROL_PrintAxes(void);
