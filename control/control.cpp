// Maps keys, mouse and joystick to the game's 64 numbered functions and six analog axes, and gives menu input.
#include "control.h"

#include "baselayer.h"

#include <algorithm>
#include <cstring>

// ---- state ----

controlflags CONTROL_Flags[CONTROL_NUM_FLAGS];
// The binding tables start as zeros, and a zero entry names function 0 instead of nothing.
// CONTROL_ClearAssignments has to run before the bindings are made, so that the entries left over
// hold the undefined markers.
controlkeymaptype CONTROL_KeyMapping[CONTROL_NUM_FLAGS];
controlbuttontype CONTROL_MouseButtonMapping[MAXMOUSEBUTTONS];
controlbuttontype CONTROL_JoyButtonMapping[MAXJOYBUTTONS];
controlaxismaptype CONTROL_MouseAxesMap[MAXMOUSEAXES];
controlaxismaptype CONTROL_JoyAxesMap[MAXJOYAXES];
controlaxistype CONTROL_MouseAxes[MAXMOUSEAXES], CONTROL_LastMouseAxes[MAXMOUSEAXES];
controlaxistype CONTROL_JoyAxes[MAXJOYAXES], CONTROL_LastJoyAxes[MAXJOYAXES];
// Scales are 16.16 fixed point. They are zero, which wipes out all analog motion, until
// CONTROL_ClearAssignments or CONTROL_SetAnalogAxisScale fills them.
int32_t CONTROL_MouseAxesScale[MAXMOUSEAXES], CONTROL_JoyAxesScale[MAXJOYAXES];

int32_t CONTROL_MouseButtonState[MAXMOUSEBUTTONS], CONTROL_JoyButtonState[MAXJOYBUTTONS];
// Four arrays carry the click machine from poll to poll: the time before which a second press must
// come, whether a double click is in force, whether the button was already down, and the presses
// counted so far (0, 1 or 2).
int32_t CONTROL_MouseButtonClickedTime[MAXMOUSEBUTTONS], CONTROL_JoyButtonClickedTime[MAXJOYBUTTONS];
int32_t CONTROL_MouseButtonClickedState[MAXMOUSEBUTTONS], CONTROL_JoyButtonClickedState[MAXJOYBUTTONS];
int32_t CONTROL_MouseButtonClicked[MAXMOUSEBUTTONS], CONTROL_JoyButtonClicked[MAXJOYBUTTONS];
uint8_t CONTROL_MouseButtonClickedCount[MAXMOUSEBUTTONS], CONTROL_JoyButtonClickedCount[MAXJOYBUTTONS];

// One bit for each function: 0 to 31 in the first word, 32 to 63 in the second. Function 40 is bit
// 8 of CONTROL_ButtonState2.
uint32_t CONTROL_ButtonState1, CONTROL_ButtonState2;
// The button state as it stood before the latest CONTROL_GetInput. A bit set in the state but not
// here is a new press.
uint32_t CONTROL_ButtonHeldState1, CONTROL_ButtonHeldState2;

int32_t CONTROL_NumMouseAxes, CONTROL_NumMouseButtons, CONTROL_NumJoyAxes, CONTROL_NumJoyButtons;
int32_t CONTROL_MousePresent, CONTROL_JoyPresent;
int32_t CONTROL_MouseEnabled, CONTROL_JoystickEnabled;
// 32768 is a factor of one, because mousescale shifts its product right by 15.
// CONTROL_GetMouseSensitivity reports it as 28672, which is 4096 less.
int32_t CONTROL_MouseSensitivity = 32768;
int32_t CONTROL_DoubleClickSpeed;
// Menu directions from the axes are ignored before this time; -1 means no wait.
int32_t CONTROL_UserInputDelay = -1;
// Entry 1 belongs to button0 and entry 2 to button1. A set entry hides its button from the menus
// until it has been seen released.
int32_t CONTROL_UserInputCleared[3];
int32_t CONTROL_Started;

// The time source and its rate; private so that the game's own clock function may share the usual name.
static int32_t (*ControlGetTime)(void);
static int32_t ticrate;

// Hat positions, in eighths clockwise from up, as button bits: 1 up, 2 right, 4 down, 8 left.
static const uint8_t hatstate[8] = {1, 3, 2, 6, 4, 12, 8, 9};


// Falls back to the built-in counter, so the menu and button code can ask for the time even before
// CONTROL_Startup has set a clock.
static int32_t now(void) { return ControlGetTime ? ControlGetTime() : CONTROL_GetTime(); }

// ---- start and stop ----

int32_t CONTROL_GetTime(void)
{
    // No real clock: every call moves the time on by 5, so intervals measured with it count calls.
    static int32_t t;
    t += 5;
    return t;
}

// Returns 0 when started or already running, and 1 when the input layer fails. In that case
// CONTROL_Started stays 0 and a later call tries again from the beginning.
int32_t CONTROL_Startup(int32_t, int32_t (*timefunction)(void), int32_t ticspersecond)
{
    if (CONTROL_Started) return 0;

    ControlGetTime = timefunction ? timefunction : CONTROL_GetTime;
    ticrate = ticspersecond;
    // The double click window is 57 hundredths of a second: at 120 tics a second, 120 * 57 / 100 =
    // 68 tics. Very low rates would round to 0, a window no second press could meet, hence the
    // minimum of 1.
    CONTROL_DoubleClickSpeed = ticspersecond * 57 / 100;
    if (CONTROL_DoubleClickSpeed <= 0) CONTROL_DoubleClickSpeed = 1;

    if (initinput() != 0) return 1;

    CONTROL_NumMouseAxes = CONTROL_NumMouseButtons = CONTROL_NumJoyAxes = CONTROL_NumJoyButtons = 0;
    CONTROL_MousePresent = CONTROL_JoyPresent = CONTROL_MouseEnabled = CONTROL_JoystickEnabled = 0;

    KB_Startup();

    CONTROL_NumMouseAxes = MAXMOUSEAXES;
    CONTROL_NumMouseButtons = MAXMOUSEBUTTONS;
    CONTROL_MouseEnabled = MOUSE_Init();
    CONTROL_NumJoyAxes = joynumaxes < MAXJOYAXES ? joynumaxes : MAXJOYAXES;
    // A hat counts as four more buttons, placed after the real ones. CONTROL_GetDeviceButtons puts
    // its directions in the same places, so the two must agree.
    int32_t buttons = joynumbuttons + (joynumhats > 0 ? 4 : 0);
    CONTROL_NumJoyButtons = buttons < MAXJOYBUTTONS ? buttons : MAXJOYBUTTONS;
    CONTROL_JoystickEnabled = (inputdevices & 4) ? 1 : 0;
    CONTROL_MousePresent = CONTROL_MouseEnabled;
    CONTROL_JoyPresent = CONTROL_JoystickEnabled;

    if (CONTROL_MousePresent) initprintf("CONTROL_Startup: Mouse Present\n");
    if (CONTROL_JoyPresent) initprintf("CONTROL_Startup: Joystick Present\n");

    CONTROL_ButtonState1 = CONTROL_ButtonState2 = 0;
    CONTROL_ButtonHeldState1 = CONTROL_ButtonHeldState2 = 0;
    std::memset(CONTROL_UserInputCleared, 0, sizeof(CONTROL_UserInputCleared));
    // No function listens to its keys until CONTROL_DefineFlag is called for it, so definitions
    // made before startup are lost. The key, button and axis bindings are not touched here.
    for (auto &f : CONTROL_Flags) f.used = 0;

    CONTROL_Started = 1;
    return 0;
}

void CONTROL_Shutdown(void)
{
    // Makes a second shutdown harmless; clearing CONTROL_Started at the end lets CONTROL_Startup
    // run in full again.
    if (!CONTROL_Started) return;
    CONTROL_ShutJoy(0);
    MOUSE_Shutdown();
    uninitinput();
    CONTROL_Started = 0;
}

int32_t CONTROL_StartMouse(void)
{
    CONTROL_NumMouseButtons = MAXMOUSEBUTTONS;
    return MOUSE_Init();
}

int32_t CONTROL_StartJoy(int32_t) { return (inputdevices & 4) ? 1 : 0; }

void CONTROL_ShutJoy(int32_t) { CONTROL_JoyPresent = 0; }

void CONTROL_GetJoyAbs(void) {}
void CONTROL_FilterJoyDelta(void) {}
void CONTROL_SetJoyScale(void) {}
void CONTROL_CenterJoystick(void) {}
void CONTROL_WaitRelease(void) {}
void CONTROL_Ack(void) {}

// ---- binding ----

int32_t CONTROL_CheckRange(int32_t which) { return (uint32_t)which >= CONTROL_NUM_FLAGS; }

void CONTROL_SetFlag(int32_t which, int32_t active)
{
    // CONTROL_CheckRange answers nonzero for an index outside the table. Its unsigned comparison
    // catches negative numbers as well.
    if (CONTROL_CheckRange(which)) return;
    controlflags &f = CONTROL_Flags[which];
    if (!f.toggle) {
        f.active = active ? 1 : 0;
    } else if (active) {
        // A toggle does not change while the input is down; the press only arms it, and the flip
        // comes with the release.
        f.buttonheld = 0;
    } else if (!f.buttonheld) {
        // buttonheld limits the flip to one for each release. CONTROL_GetInput calls this on every
        // poll, and without the mark an idle toggle would flip each time.
        f.active = !f.active;
        f.buttonheld = 1;
    }
}

void CONTROL_DefineFlag(int32_t which, int32_t toggle)
{
    if (CONTROL_CheckRange(which)) return;
    controlflags &f = CONTROL_Flags[which];
    f.active = 0;
    f.used = 1;
    f.toggle = toggle ? 1 : 0;
    f.buttonheld = 0;
    f.cleared = 0;
}

// Tells whether the function has been defined, not whether it is pressed; the pressed state is in
// the CONTROL_ButtonState words.
int32_t CONTROL_FlagActive(int32_t which)
{
    if (CONTROL_CheckRange(which)) return 0;
    return CONTROL_Flags[which].used;
}

void CONTROL_ClearFlags(void)
{
    // The bindings stay, so defining a function again with CONTROL_DefineFlag brings its old keys
    // back to life.
    for (auto &f : CONTROL_Flags) f.used = 0;
}

void CONTROL_MapKey(int32_t which, uint8_t key1, uint8_t key2)
{
    if (CONTROL_CheckRange(which)) return;
    // Key 0 stands for no key. Storing the marker instead keeps keydown from looking up
    // keystatus[0].
    CONTROL_KeyMapping[which].key1 = key1 ? key1 : KEYUNDEFINED;
    CONTROL_KeyMapping[which].key2 = key2 ? key2 : KEYUNDEFINED;
}

void CONTROL_MapButton(int32_t whichfunction, int32_t whichbutton, int32_t doubleclicked, int32_t device)
{
    // A function out of range is a way to unbind: the button then holds the marker. A button out
    // of range changes nothing.
    uint8_t f = CONTROL_CheckRange(whichfunction) ? KEYUNDEFINED : (uint8_t)whichfunction;
    controlbuttontype *map;
    if (device == controldevice_mouse) {
        if ((uint32_t)whichbutton >= MAXMOUSEBUTTONS) return;
        map = &CONTROL_MouseButtonMapping[whichbutton];
    } else if (device == controldevice_joystick) {
        if ((uint32_t)whichbutton >= MAXJOYBUTTONS) return;
        map = &CONTROL_JoyButtonMapping[whichbutton];
    } else {
        return;
    }
    if (doubleclicked) map->doubleclicked = f;
    else map->singleclicked = f;
}

// The axis map of a device, NULL when the axis or the device is out of range.
static controlaxismaptype *axismap(int32_t axis, int32_t device)
{
    if (device == controldevice_mouse && (uint32_t)axis < MAXMOUSEAXES) return &CONTROL_MouseAxesMap[axis];
    if (device == controldevice_joystick && (uint32_t)axis < MAXJOYAXES) return &CONTROL_JoyAxesMap[axis];
    return nullptr;
}

static controlaxistype *axisof(int32_t axis, int32_t device)
{
    if (device == controldevice_mouse && (uint32_t)axis < MAXMOUSEAXES) return &CONTROL_MouseAxes[axis];
    if (device == controldevice_joystick && (uint32_t)axis < MAXJOYAXES) return &CONTROL_JoyAxes[axis];
    return nullptr;
}

void CONTROL_MapAnalogAxis(int32_t whichaxis, int32_t whichanalog, int32_t device)
{
    // An analog function out of range leaves the binding as it was, unlike CONTROL_MapDigitalAxis,
    // where a bad function number unbinds that side.
    if ((uint32_t)whichanalog >= MAXANALOGFUNCTIONS) return;
    if (controlaxismaptype *m = axismap(whichaxis, device)) m->analog = (uint8_t)whichanalog;
}

void CONTROL_MapDigitalAxis(int32_t whichaxis, int32_t whichfunction, int32_t direction, int32_t device)
{
    controlaxismaptype *m = axismap(whichaxis, device);
    if (!m) return;
    uint8_t f = CONTROL_CheckRange(whichfunction) ? KEYUNDEFINED : (uint8_t)whichfunction;
    // digital1 is the function for the negative side of the axis and digital2 for the positive
    // side, as CONTROL_AxisFunctionState reads them. Directions 0 and 2 name the negative side, 1
    // and 3 the positive; other values are ignored.
    if (direction == 0 || direction == 2) m->digital1 = f;
    else if (direction == 1 || direction == 3) m->digital2 = f;
}

void CONTROL_SetAnalogAxisScale(int32_t whichaxis, int32_t axisscale, int32_t device)
{
    if (device == controldevice_mouse && (uint32_t)whichaxis < MAXMOUSEAXES)
        CONTROL_MouseAxesScale[whichaxis] = axisscale;
    else if (device == controldevice_joystick && (uint32_t)whichaxis < MAXJOYAXES)
        CONTROL_JoyAxesScale[whichaxis] = axisscale;
}

void CONTROL_ClearAssignments(void)
{
    // memset puts the one-byte marker into every byte of a table, so it depends on the marker
    // fitting in a byte.
    std::memset(CONTROL_KeyMapping, KEYUNDEFINED, sizeof(CONTROL_KeyMapping));
    std::memset(CONTROL_MouseButtonMapping, KEYUNDEFINED, sizeof(CONTROL_MouseButtonMapping));
    std::memset(CONTROL_JoyButtonMapping, KEYUNDEFINED, sizeof(CONTROL_JoyButtonMapping));
    std::memset(CONTROL_MouseAxesMap, AXISUNDEFINED, sizeof(CONTROL_MouseAxesMap));
    std::memset(CONTROL_JoyAxesMap, AXISUNDEFINED, sizeof(CONTROL_JoyAxesMap));
    std::memset(CONTROL_MouseAxes, 0, sizeof(CONTROL_MouseAxes));
    std::memset(CONTROL_LastMouseAxes, 0, sizeof(CONTROL_LastMouseAxes));
    std::memset(CONTROL_JoyAxes, 0, sizeof(CONTROL_JoyAxes));
    std::memset(CONTROL_LastJoyAxes, 0, sizeof(CONTROL_LastJoyAxes));
    // 65536 is 1.0 in 16.16, which leaves an axis value unchanged in CONTROL_ScaleAxis.
    for (auto &s : CONTROL_MouseAxesScale) s = 65536;
    for (auto &s : CONTROL_JoyAxesScale) s = 65536;
}

void CONTROL_SetMouseSensitivity(int32_t value)
{
    // The stored value is 4096 above the one passed in, and the getter takes it off again, so a
    // setting of 0 still moves the mouse. The sum is made in 64 bits because a value near
    // INT32_MAX would overflow.
    CONTROL_MouseSensitivity = (int32_t)std::clamp<int64_t>((int64_t)value + 4096, INT32_MIN, INT32_MAX);
}

int32_t CONTROL_GetMouseSensitivity(void)
{
    return (int32_t)std::clamp<int64_t>((int64_t)CONTROL_MouseSensitivity - 4096, INT32_MIN, INT32_MAX);
}

// ---- axes ----

// Mouse motion times the sensitivity: the products are exact (a fast flick with a high sensitivity
// would overflow 32 bits) and the result is held to what 32 bits can carry.
static int32_t mousescale(int32_t delta, int32_t factor)
{
    // Three 32-bit factors can need up to 96 bits, more than int64_t holds. At the default
    // sensitivity a delta of 10 with factor 48 gives 32768 * 480 >> 15 = 480.
    __int128 v = (__int128)CONTROL_MouseSensitivity * delta * factor;
    v >>= 15;
    if (v > INT32_MAX) return INT32_MAX;
    if (v < INT32_MIN) return INT32_MIN;
    return (int32_t)v;
}

void CONTROL_GetMouseDelta(void)
{
    int32_t x = 0, y = 0;
    MOUSE_GetDelta(&x, &y);
    // Vertical motion weighs four times as much as horizontal. At the default sensitivity 3 units
    // of y give 576, enough to engage a digital direction (above 512), while x needs 11 units
    // (528).
    CONTROL_MouseAxes[0].analog = mousescale(x, 48);
    CONTROL_MouseAxes[1].analog = mousescale(y, 192);
}

void CONTROL_GetJoyDelta(void)
{
    int32_t n = joynumaxes < MAXJOYAXES ? joynumaxes : MAXJOYAXES;
    if (!joyaxis) return;
    // The shift brings a reading of 32767 down to 1023, so a digital direction engages from a
    // reading of 16416 (513 * 32), about half of that. Axes the device lacks keep the 0 set by
    // CONTROL_PollDevices.
    for (int32_t i = 0; i < n; i++) CONTROL_JoyAxes[i].analog = joyaxis[i] >> 5;
}

// A direction engages beyond 512 and holds down to 129.
void CONTROL_DigitizeAxis(int32_t axis, int32_t device)
{
    controlaxistype *a = axisof(axis, device);
    if (!a) return;
    // The previous poll's direction gives the hysteresis: a value of 300 keeps a direction that
    // was already engaged but does not start one, so a stick resting near the limit does not
    // flicker.
    const controlaxistype &last =
        device == controldevice_mouse ? CONTROL_LastMouseAxes[axis] : CONTROL_LastJoyAxes[axis];
    int32_t v = a->analog;
    // Nothing here writes 0 for a centred axis. CONTROL_PollDevices must have cleared the axis
    // first, or an old direction would stay engaged.
    if (v > 512 || (v > 128 && last.digital == 1)) a->digital = 1;
    else if (v < -512 || (v < -128 && last.digital == -1)) a->digital = -1;
}

// analog x scale >> 16 with an exact product, held to the axis range -32767..32767.
void CONTROL_ScaleAxis(int32_t axis, int32_t device)
{
    controlaxistype *a = axisof(axis, device);
    if (!a) return;
    int32_t scale = device == controldevice_mouse ? CONTROL_MouseAxesScale[axis] : CONTROL_JoyAxesScale[axis];
    // With a scale of 98304 (1.5) a value of 1000 becomes 1500, and 30000 is held at 32767.
    a->analog = (int32_t)std::clamp<int64_t>(((int64_t)a->analog * scale) >> 16, -32767, 32767);
}

void CONTROL_ApplyAxis(int32_t axis, ControlInputRec *info, int32_t device)
{
    controlaxistype *a = axisof(axis, device);
    controlaxismaptype *m = axismap(axis, device);
    if (!a || !m || !info) return;
    int32_t v = a->analog;
    // Values are added, so several axes, and both devices, can drive the same motion in one poll.
    // An axis without an analog function ends in the default case and adds nothing.
    switch (m->analog) {
        case analog_turning: info->dyaw += v; break;
        case analog_strafing: info->dx += v; break;
        case analog_lookingupanddown: info->dpitch += v; break;
        case analog_elevation: info->dy += v; break;
        case analog_rolling: info->droll += v; break;
        case analog_moving: info->dz += v; break;
        default: break;
    }
}

// ---- buttons ----

// One device's click machine: state, double clicks and their time window, per button.
static void clickmachine(uint32_t bits, int32_t nbuttons, int32_t t, int32_t *state, int32_t *clickedtime,
                         int32_t *clickedstate, int32_t *clicked, uint8_t *clickedcount)
{
    // The bits are shifted by the button number, so nbuttons must not exceed 32. Example with a
    // window of 68: a press at 100 opens it until 168; a release and a new press at 150 make a
    // double click, while a press at 200 opens a new window until 268.
    for (int32_t i = 0; i < nbuttons; i++) {
        int32_t down = (bits >> i) & 1;
        state[i] = down;
        clickedstate[i] = 0;
        if (!down) {
            clicked[i] = 0;
            // A release ends a finished double click, so a third press starts counting afresh. A
            // count of 1 survives the release, since the second press has to find it.
            if (clickedcount[i] == 2) clickedcount[i] = 0;
        } else if (clicked[i]) {
            if (clickedcount[i] == 2) clickedstate[i] = 1;  // a double click lasts until release
        } else {
            // Marks the press as handled: while the button is held, later polls take the branch
            // above and do not count it again.
            clicked[i] = 1;
            if (clickedcount[i] != 0 && t < clickedtime[i]) {
                clickedstate[i] = 1;
                clickedtime[i] = 0;
                clickedcount[i] = 2;
            } else if (clickedcount[i] != 0 && t == clickedtime[i]) {
                // neither a double click nor a new window
            } else {
                clickedtime[i] = t + CONTROL_DoubleClickSpeed;
                clickedcount[i] = 1;
            }
        }
    }
}

void CONTROL_GetDeviceButtons(void)
{
    int32_t t = now();

    if (CONTROL_MouseEnabled) {
        uint32_t bits = (uint32_t)MOUSE_GetButtons();
        clickmachine(bits, CONTROL_NumMouseButtons, t, CONTROL_MouseButtonState, CONTROL_MouseButtonClickedTime,
                     CONTROL_MouseButtonClickedState, CONTROL_MouseButtonClicked, CONTROL_MouseButtonClickedCount);
    }

    if (CONTROL_JoystickEnabled) {
        uint32_t bits = joyb;
        // A centred hat reads as negative and an angle must be below a full turn of 36000;
        // anything else would index outside hatstate. The shift below also needs fewer than 32
        // real buttons.
        if (joynumhats > 0 && joyhat && joyhat[0] >= 0 && joyhat[0] < 36000 && joynumbuttons < 32) {
            // The hat's four directions follow the real buttons; those that do not fit in 32 are dropped.
            uint64_t hat = hatstate[((joyhat[0] + 2250) % 36000) / 4500];
            // Adding half a sector, 2250, centres each of the eight sectors on its direction. An
            // angle of 9000 gives 11250 / 4500 = 2, right; 35000 wraps to 1250 and gives 0, up.
            // With 10 real buttons, right (2) becomes bit 11.
            bits |= (uint32_t)(hat << joynumbuttons);
        }
        clickmachine(bits, CONTROL_NumJoyButtons, t, CONTROL_JoyButtonState, CONTROL_JoyButtonClickedTime,
                     CONTROL_JoyButtonClickedState, CONTROL_JoyButtonClicked, CONTROL_JoyButtonClickedCount);
    }
}

// ---- polling ----

void CONTROL_PollDevices(ControlInputRec *info)
{
    // The old axes have to be saved before they are cleared, because CONTROL_DigitizeAxis compares
    // against them. Every poll replaces them, whether it came from CONTROL_GetInput or
    // CONTROL_GetUserInput.
    std::memcpy(CONTROL_LastMouseAxes, CONTROL_MouseAxes, sizeof(CONTROL_MouseAxes));
    std::memcpy(CONTROL_LastJoyAxes, CONTROL_JoyAxes, sizeof(CONTROL_JoyAxes));
    std::memset(CONTROL_MouseAxes, 0, sizeof(CONTROL_MouseAxes));
    std::memset(CONTROL_JoyAxes, 0, sizeof(CONTROL_JoyAxes));
    // info must not be NULL here, although CONTROL_ApplyAxis allows it. The totals start from zero
    // on each poll.
    std::memset(info, 0, sizeof(*info));

    if (CONTROL_MouseEnabled) {
        CONTROL_GetMouseDelta();
        for (int32_t i = 0; i < MAXMOUSEAXES; i++) {
            // The direction is taken before scaling, so the axis scale does not move the digital
            // thresholds. A value of 600 at half scale still engages, then goes on as 300.
            CONTROL_DigitizeAxis(i, controldevice_mouse);
            CONTROL_ScaleAxis(i, controldevice_mouse);
            CONTROL_ApplyAxis(i, info, controldevice_mouse);
        }
    }
    if (CONTROL_JoystickEnabled) {
        CONTROL_GetJoyDelta();
        for (int32_t i = 0; i < MAXJOYAXES; i++) {
            CONTROL_DigitizeAxis(i, controldevice_joystick);
            CONTROL_ScaleAxis(i, controldevice_joystick);
            CONTROL_ApplyAxis(i, info, controldevice_joystick);
        }
    }
    CONTROL_GetDeviceButtons();
}

void CONTROL_AxisFunctionState(int32_t *p1)
{
    // p1 needs CONTROL_NUM_FLAGS entries and is only ever set, never cleared, so the caller zeroes
    // it first. The undefined marker must not be below CONTROL_NUM_FLAGS, or a centred axis would
    // press a function.
    auto take = [p1](const controlaxistype &a, const controlaxismaptype &m) {
        uint8_t f = a.digital < 0 ? m.digital1 : a.digital > 0 ? m.digital2 : KEYUNDEFINED;
        if (f < CONTROL_NUM_FLAGS) p1[f] = 1;
    };
    for (int32_t i = 0; i < MAXMOUSEAXES; i++) take(CONTROL_MouseAxes[i], CONTROL_MouseAxesMap[i]);
    for (int32_t i = 0; i < MAXJOYAXES; i++) take(CONTROL_JoyAxes[i], CONTROL_JoyAxesMap[i]);
}

void CONTROL_ButtonFunctionState(int32_t *p1)
{
    auto take = [p1](const controlbuttontype &m, int32_t state, int32_t clickedstate) {
        // During a double click both functions are on, because the button itself is down too. The
        // OR keeps a function pressed when another button bound to it is up.
        if (m.doubleclicked < CONTROL_NUM_FLAGS) p1[m.doubleclicked] |= clickedstate;
        if (m.singleclicked < CONTROL_NUM_FLAGS) p1[m.singleclicked] |= state;
    };
    for (int32_t i = 0; i < CONTROL_NumMouseButtons && i < MAXMOUSEBUTTONS; i++)
        take(CONTROL_MouseButtonMapping[i], CONTROL_MouseButtonState[i], CONTROL_MouseButtonClickedState[i]);
    for (int32_t i = 0; i < CONTROL_NumJoyButtons && i < MAXJOYBUTTONS; i++)
        take(CONTROL_JoyButtonMapping[i], CONTROL_JoyButtonState[i], CONTROL_JoyButtonClickedState[i]);
}

static int32_t keydown(uint8_t key) { return key != KEYUNDEFINED && keystatus[key]; }

void CONTROL_GetInput(ControlInputRec *info)
{
    int32_t periphs[CONTROL_NUM_FLAGS] = {};

    CONTROL_PollDevices(info);
    CONTROL_ButtonFunctionState(periphs);
    // The previous state must be copied before the words are rebuilt below. A function cleared
    // with CONTROL_ClearButton has lost its bit by then and so is not reported as held.
    CONTROL_ButtonHeldState1 = CONTROL_ButtonState1;
    CONTROL_ButtonHeldState2 = CONTROL_ButtonState2;
    CONTROL_AxisFunctionState(periphs);

    CONTROL_ButtonState1 = CONTROL_ButtonState2 = 0;
    for (int32_t i = 0; i < CONTROL_NUM_FLAGS; i++) {
        controlflags &f = CONTROL_Flags[i];
        int32_t pressed =
            f.used && (keydown(CONTROL_KeyMapping[i].key1) || keydown(CONTROL_KeyMapping[i].key2));
        // Keys, buttons and axes are merged before the flag is set, so a toggle sees one press
        // however many of them are down together. Only the keys depend on the function being
        // defined.
        CONTROL_SetFlag(i, pressed | periphs[i]);
        if (!f.cleared) {
            if (f.active) {
                if (i < 32) CONTROL_ButtonState1 |= 1u << i;
                else CONTROL_ButtonState2 |= 1u << (i - 32);
            }
        } else if (!f.active) {
            // A cleared function stays silent while its flag is active and is let through again
            // only after a poll has found it inactive. Holding a key down therefore cannot trigger
            // it twice.
            f.cleared = 0;
        }
    }
}

void CONTROL_ClearButton(int32_t whichbutton)
{
    if (CONTROL_CheckRange(whichbutton)) return;
    if (whichbutton < 32) CONTROL_ButtonState1 &= ~(1u << whichbutton);
    else CONTROL_ButtonState2 &= ~(1u << (whichbutton - 32));
    // Removing the bit alone would last only until the next CONTROL_GetInput; this mark keeps it
    // off while the input is held.
    CONTROL_Flags[whichbutton].cleared = 1;
}

int32_t CONTROL_KeyboardFunctionPressed(int32_t whichfunction)
{
    if (CONTROL_CheckRange(whichfunction) || !CONTROL_Flags[whichfunction].used) return 0;
    return keydown(CONTROL_KeyMapping[whichfunction].key1) || keydown(CONTROL_KeyMapping[whichfunction].key2);
}

void CONTROL_ClearKeyboardFunction(int32_t whichfunction)
{
    if (CONTROL_CheckRange(whichfunction) || !CONTROL_Flags[whichfunction].used) return;
    // Clears the key itself, so every other reader of keystatus, including another function on the
    // same key, sees it as up. The marker is no key and must not be used as an index.
    if (CONTROL_KeyMapping[whichfunction].key1 != KEYUNDEFINED) keystatus[CONTROL_KeyMapping[whichfunction].key1] = 0;
    if (CONTROL_KeyMapping[whichfunction].key2 != KEYUNDEFINED) keystatus[CONTROL_KeyMapping[whichfunction].key2] = 0;
}

// ---- menu input ----

// The keys of each menu direction (dir / 2): up, right, down, left.
static const uint8_t dirkeys[4][2] = {{0x48, 0xc8}, {0x4d, 0xcd}, {0x50, 0xd0}, {0x4b, 0xcb}};

static void axisdirection(const controlaxistype *axes, int32_t *dir)
{
    // The vertical axis wins on a diagonal. A centred device leaves dir alone, so the joystick
    // call that follows the mouse call replaces the direction only when the stick is pushed.
    if (axes[1].digital == -1) *dir = dir_North;
    else if (axes[1].digital == 1) *dir = dir_South;
    else if (axes[0].digital == -1) *dir = dir_West;
    else if (axes[0].digital == 1) *dir = dir_East;
}

void CONTROL_GetUserInput(ControlUserInputRec *info)
{
    ControlInputRec ci;
    CONTROL_PollDevices(&ci);
    info->dir = dir_None;

    int32_t t = now();
    // A repeat time further ahead than one repeat can only come from a clock that went back.
    if (CONTROL_UserInputDelay > t + ticrate / 5) CONTROL_UserInputDelay = -1;
    // Only the axes wait for the repeat time. The devices are polled either way, so the buttons
    // and the hysteresis stay current.
    if (t >= CONTROL_UserInputDelay) {
        axisdirection(CONTROL_MouseAxes, &info->dir);
        axisdirection(CONTROL_JoyAxes, &info->dir);
    }

    info->button0 = CONTROL_MouseButtonState[0] | CONTROL_JoyButtonState[0];
    info->button1 = CONTROL_MouseButtonState[1] | CONTROL_JoyButtonState[1];

    // A direction key overrides the axes and ignores the repeat time; CONTROL_ClearUserInput holds
    // it back by clearing the key.
    if (keystatus[0x48] || keystatus[0xc8]) info->dir = dir_North;
    else if (keystatus[0x50] || keystatus[0xd0]) info->dir = dir_South;
    else if (keystatus[0x4b] || keystatus[0xcb]) info->dir = dir_West;
    else if (keystatus[0x4d] || keystatus[0xcd]) info->dir = dir_East;

    if (keystatus[sc_Space] || keystatus[sc_Return] || keystatus[sc_kpad_Enter]) info->button0 = 1;
    if (keystatus[sc_Escape]) info->button1 = 1;

    // After a confirmed choice the same press must not confirm in the next menu too. The button
    // reads 0 while it is still held, and the first poll that finds it up lifts the block.
    if (CONTROL_UserInputCleared[1]) {
        if (!info->button0) CONTROL_UserInputCleared[1] = 0;
        else info->button0 = 0;
    }
    if (CONTROL_UserInputCleared[2]) {
        if (!info->button1) CONTROL_UserInputCleared[2] = 0;
        else info->button1 = 0;
    }
}

void CONTROL_ClearUserInput(ControlUserInputRec *info)
{
    if (!info) return;
    if (info->dir == dir_North || info->dir == dir_East || info->dir == dir_South || info->dir == dir_West) {
        // The next axis direction is accepted a fifth of a second later: at 120 tics a second,
        // clearing at 1000 blocks the axes until 1024.
        CONTROL_UserInputDelay = now() + ticrate / 5;
        // Halving dir gives the row of dirkeys, so the four direction values must be 0, 2, 4 and 6
        // in the order up, right, down, left. Both keys of the row are cleared, since either may
        // have given the direction.
        keystatus[dirkeys[info->dir / 2][0]] = 0;
        keystatus[dirkeys[info->dir / 2][1]] = 0;
    }
    if (info->button0) CONTROL_UserInputCleared[1] = 1;
    if (info->button1) CONTROL_UserInputCleared[2] = 1;
}

// ---- diagnostics ----

void CONTROL_PrintKeyMap(void)
{
    for (int32_t i = 0; i < CONTROL_NUM_FLAGS; i++)
        initprintf("function %2d key1=%3x key2=%3x\n", i, CONTROL_KeyMapping[i].key1, CONTROL_KeyMapping[i].key2);
}

void CONTROL_PrintControlFlag(int32_t which)
{
    if (CONTROL_CheckRange(which)) return;
    const controlflags &f = CONTROL_Flags[which];
    initprintf("function %2d active=%d used=%d toggle=%d buttonheld=%d cleared=%d\n", which, f.active, f.used,
               f.toggle, f.buttonheld, f.cleared);
}

void CONTROL_PrintAxes(void)
{
    initprintf("nummouseaxes=%d\n", CONTROL_NumMouseAxes);
    // The counts are plain globals that other code can change, so the loop also stops at the table
    // size.
    for (int32_t i = 0; i < CONTROL_NumMouseAxes && i < MAXMOUSEAXES; i++)
        initprintf("axis=%d analog=%d digital1=%d digital2=%d\n", i, CONTROL_MouseAxesMap[i].analog,
                   CONTROL_MouseAxesMap[i].digital1, CONTROL_MouseAxesMap[i].digital2);
    initprintf("numjoyaxes=%d\n", CONTROL_NumJoyAxes);
    for (int32_t i = 0; i < CONTROL_NumJoyAxes && i < MAXJOYAXES; i++)
        initprintf("axis=%d analog=%d digital1=%d digital2=%d\n", i, CONTROL_JoyAxesMap[i].analog,
                   CONTROL_JoyAxesMap[i].digital1, CONTROL_JoyAxesMap[i].digital2);
}
