// The SDL 1.2 device: digital sound through SDL's audio callback and lock, CD audio with a looping watch thread.
#include "driver_sdl.h"

#include <atomic>
#include <cstdio>
#include <cstring>

#include <SDL/SDL.h>

#include "baselayer.h"

// Plays mixer output and CD tracks through SDL. For digital sound the caller supplies a ring of
// equal buffers and a service routine; SDL's audio thread copies from the ring and calls the
// service whenever a buffer runs out. A CD track is started directly, and looping it adds a thread
// that polls the drive until a semaphore ends it. Both halves share the error code and the
// start-up bits, which decide when SDL itself is quit. PCM_Init must precede BeginPlayback, and
// CD_Init must precede CD_Play.
enum { STARTED_AUDIO = 0x10, STARTED_CD = 0x100, STARTED_INIT = (int)0x80000000u };

// Keeps the detail behind a returned SDLErr_Error or SDLErr_Warning; a successful call does not
// reset it.
static int ErrorCode = SDLErr_Ok;
static int Initialised = 0;
static int Playing = 0;
static int StartedSDL = 0;
// Holds only what this driver started itself and may therefore stop, whereas StartedSDL also marks
// a subsystem that was already running.
static int StartedSDLInit = 0;

static char *MixBuffer = nullptr;
static int MixBufferSize = 0;
static int MixBufferCount = 0;
static int MixBufferCurrent = 0;
// Bytes of the current buffer already handed to SDL.
static int MixBufferUsed = 0;
static SoundDriverService MixCallBack = nullptr;

// The watch thread reads these while the main thread may change them: kept atomic.
static std::atomic<void *> CDRom{nullptr};
static std::atomic<int> CDTrack{0};
static std::atomic<int> CDLoop{0};
static SDL_Thread *CDWatchThread = nullptr;
// Thread and semaphore stay set until SDLDrv_CD_Stop, even if the thread has ended by itself,
// because it still has to be waited for.
static SDL_sem *CDWatchKillSem = nullptr;

int SDLDrv_GetError(void) { return ErrorCode; }

const char *SDLDrv_ErrorString(int code)
{
    if (code == SDLErr_Error || code == SDLErr_Warning) code = ErrorCode;
    switch (code) {
    case SDLErr_Ok: return "SDL Audio ok.";
    case SDLErr_Uninitialised: return "SDL Audio uninitialised.";
    case SDLErr_InitSubSystem: return "SDL Audio: error in Init or InitSubSystem.";
    case SDLErr_OpenAudio: return "SDL Audio: error in OpenAudio.";
    case SDLErr_CDOpen: return "SDL CD: error opening cd device.";
    case SDLErr_CDPlay: return "SDL CD: cannot play the requested track.";
    case SDLErr_CDCreateSemaphore: return "SDL CD: could not create looped CD playback semaphore.";
    case SDLErr_CDCreateThread: return "SDL CD: could not create looped CD playback thread.";
    default: return "Unknown SDL Audio error code.";
    }
}

// ---- SDL start and stop ----

// Starts one subsystem the way the driver shares SDL with the rest of the program: SDL_Init when nothing runs
// yet (and remember that this driver did it), else only the subsystem.
static void startsubsystem(Uint32 flag, int bit, int (*init)(void))
{
    if (SDL_WasInit(SDL_INIT_EVERYTHING) == 0) {
        if (init) init();
        else SDL_Init(flag);
        // The top bit records that SDL as a whole was started here: audio first gives 0x80000010,
        // CD first 0x80000100.
        StartedSDLInit |= STARTED_INIT | bit;
    } else if (!SDL_WasInit(flag)) {
        if (init) init();
        else SDL_InitSubSystem(flag);
        StartedSDLInit |= bit;
    }
    StartedSDL |= bit;
}

// Quits only what this driver started. With both halves started from nothing the bits are
// 0x80000110; stopping audio leaves 0x80000100, so SDL stays up, and stopping CD then leaves
// 0x80000000, which leads to SDL_Quit.
static void stopsubsystem(Uint32 flag, int bit, void (*quit)(void))
{
    if (StartedSDLInit & bit) {
        if (quit) quit();
        else SDL_QuitSubSystem(flag);
        StartedSDLInit &= ~bit;
    }
    if ((StartedSDLInit & STARTED_INIT) && !(StartedSDLInit & (STARTED_AUDIO | STARTED_CD))) {
        SDL_Quit();
        StartedSDLInit = 0;
    }
    StartedSDL &= ~bit;
}

// ---- digital sound ----

// SDL's audio thread: hands SDL the mixer's ring one buffer after another, asking the mixer for the next.
static void fillData(void *, Uint8 *stream, int length)
{
    // Without a usable ring SDL gets zero bytes. A size of 0 would keep the loop below from ever
    // advancing, and a count of 0 would divide by zero.
    if (!MixBuffer || !MixCallBack || MixBufferSize <= 0 || MixBufferCount <= 0) {
        std::memset(stream, 0, length);
        return;
    }
    while (length > 0) {
        if (MixBufferUsed >= MixBufferSize) {
            // The service runs on the audio thread while MixBufferCurrent still names the finished
            // buffer; only then does the index move on, wrapping from 3 to 0 with four buffers.
            MixCallBack();
            MixBufferUsed = 0;
            MixBufferCurrent = (MixBufferCurrent + 1) % MixBufferCount;
        }
        // A request may span buffers: with 1024-byte buffers, 800 bytes used and 2048 wanted, the
        // copies are 224, 1024 and 800 bytes.
        int len = MixBufferSize - MixBufferUsed;
        if (len > length) len = length;
        std::memcpy(stream, MixBuffer + MixBufferCurrent * MixBufferSize + MixBufferUsed, len);
        stream += len;
        length -= len;
        MixBufferUsed += len;
    }
}

static const char *formatname(Uint16 format)
{
    switch (format) {
    case AUDIO_U8: return "AUDIO_U8";
    case AUDIO_U16LSB: return "AUDIO_U16LSB";
    case AUDIO_U16MSB: return "AUDIO_U16MSB";
    case AUDIO_S8: return "AUDIO_S8";
    case AUDIO_S16LSB: return "AUDIO_S16LSB";
    case AUDIO_S16MSB: return "AUDIO_S16MSB";
    default: return "?!";
    }
}

// The pointers carry the wishes in and, on success, the values SDL really opened out, so the
// caller must continue with the latter.
int SDLDrv_PCM_Init(int *mixrate, int *numchannels, int *samplebits, void *)
{
    // SDL 1.2 has a single audio device, so an earlier opening is closed first.
    if (Initialised) SDLDrv_PCM_Shutdown();

    startsubsystem(SDL_INIT_AUDIO, STARTED_AUDIO, nullptr);

    char name[64];
    if (!SDL_AudioDriverName(name, sizeof(name))) std::strcpy(name, "(error)");
    initprintf("SDL_AudioDriverName: %s\n", name);

    SDL_AudioSpec wanted = {}, actual = {};
    wanted.freq = *mixrate;
    // Only 8 selects unsigned bytes; any other number asks for signed 16-bit samples.
    wanted.format = *samplebits == 8 ? AUDIO_U8 : AUDIO_S16LSB;
    wanted.channels = (Uint8)*numchannels;
    wanted.samples = 512;
    wanted.callback = fillData;
    wanted.userdata = nullptr;

    // Because actual is passed, SDL may open the device with other values instead of converting,
    // hence the checks on format and channels further down.
    if (SDL_OpenAudio(&wanted, &actual) < 0 || actual.freq == 0 || actual.channels == 0) {
        SDL_CloseAudio();
        stopsubsystem(SDL_INIT_AUDIO, STARTED_AUDIO, nullptr);
        ErrorCode = SDLErr_OpenAudio;
        return SDLErr_Error;
    }

    bool ok = true;
    *mixrate = actual.freq;
    if (actual.format == AUDIO_U8 || actual.format == AUDIO_S16LSB) {
        *samplebits = actual.format == AUDIO_U8 ? 8 : 16;
    } else {
        std::fprintf(stderr, "SDL_OpenAudio: actual.format = %s\n", formatname(actual.format));
        ok = false;
    }
    if (ok) {
        if (actual.channels == 1 || actual.channels == 2) {
            *numchannels = actual.channels;
        } else {
            std::fprintf(stderr, "SDL_OpenAudio: actual.channels = %d\n", actual.channels);
            ok = false;
        }
    }
    if (!ok) {
        SDL_CloseAudio();
        stopsubsystem(SDL_INIT_AUDIO, STARTED_AUDIO, nullptr);
        ErrorCode = SDLErr_OpenAudio;
        return SDLErr_Error;
    }
    Initialised = 1;
    return SDLErr_Ok;
}

void SDLDrv_PCM_Shutdown(void)
{
    if (!Initialised) return;
    // Closing comes first so that fillData no longer runs when the ring is dropped. The buffer
    // itself belongs to the caller and is not freed.
    SDL_CloseAudio();
    stopsubsystem(SDL_INIT_AUDIO, STARTED_AUDIO, nullptr);
    MixBuffer = nullptr;
    MixCallBack = nullptr;
    Initialised = 0;
    Playing = 0;
}

int SDLDrv_PCM_BeginPlayback(char *buffer, int buffersize, int numbuffers, SoundDriverService service)
{
    if (!Initialised) {
        ErrorCode = SDLErr_Uninitialised;
        return SDLErr_Error;
    }
    if (Playing) SDL_PauseAudio(1);
    // The lock keeps fillData out while the fields change, so it cannot pair the new buffer with
    // the old size.
    SDL_LockAudio();
    MixBuffer = buffer;
    MixBufferSize = buffersize;
    MixBufferCount = numbuffers;
    MixBufferCurrent = 0;
    MixBufferUsed = 0;
    MixCallBack = service;
    SDL_UnlockAudio();
    // The mixer prepares its next buffer before the device asks for the first one.
    if (service) service();
    SDL_PauseAudio(0);
    Playing = 1;
    return SDLErr_Ok;
}

void SDLDrv_PCM_StopPlayback(void)
{
    // Only pauses: the device stays open and the ring stays registered. Another BeginPlayback
    // starts again at buffer 0.
    if (!Initialised || !Playing) return;
    SDL_PauseAudio(1);
    Playing = 0;
}

// While this is held SDL does not run fillData, so data shared with the service can be changed;
// each lock needs its unlock.
void SDLDrv_PCM_Lock(void) { SDL_LockAudio(); }
void SDLDrv_PCM_Unlock(void) { SDL_UnlockAudio(); }

// ---- CD calls: SDL's own, or a stand-in ----

static int sdlcd_init(void) { return SDL_InitSubSystem(SDL_INIT_CDROM); }
static void sdlcd_quit(void) { SDL_QuitSubSystem(SDL_INIT_CDROM); }
static int sdlcd_numdrives(void) { return SDL_CDNumDrives(); }
static void *sdlcd_open(int drive) { return SDL_CDOpen(drive); }
static void sdlcd_close(void *cd) { SDL_CDClose(static_cast<SDL_CD *>(cd)); }
static int sdlcd_status(void *cd) { return (int)SDL_CDStatus(static_cast<SDL_CD *>(cd)); }
static int sdlcd_play(void *cd, int track, int start, int ntracks, int nframes)
{
    return SDL_CDPlayTracks(static_cast<SDL_CD *>(cd), track, start, ntracks, nframes);
}
static int sdlcd_stop(void *cd) { return SDL_CDStop(static_cast<SDL_CD *>(cd)); }
static int sdlcd_pause(void *cd) { return SDL_CDPause(static_cast<SDL_CD *>(cd)); }
static int sdlcd_resume(void *cd) { return SDL_CDResume(static_cast<SDL_CD *>(cd)); }
static int sdlcd_numtracks(void *cd) { return static_cast<SDL_CD *>(cd)->numtracks; }
static int sdlcd_isdata(void *cd, int t) { return static_cast<SDL_CD *>(cd)->track[t].type == SDL_DATA_TRACK; }
static int sdlcd_length(void *cd, int t) { return (int)static_cast<SDL_CD *>(cd)->track[t].length; }

// The order must follow the fields of SDLDrv_CDCalls. Several share a signature, so swapping Stop
// and Pause, for example, would still compile.
static const SDLDrv_CDCalls SDLCDCalls = {sdlcd_init,  sdlcd_quit,  sdlcd_numdrives, sdlcd_open,   sdlcd_close,
                                          sdlcd_status, sdlcd_play, sdlcd_stop,      sdlcd_pause, sdlcd_resume,
                                          sdlcd_numtracks, sdlcd_isdata, sdlcd_length};
static const SDLDrv_CDCalls *CD = &SDLCDCalls;

// Keeps the pointer, not a copy, so the struct must outlive its use. Change it only while no drive
// is open, since an open handle goes to whichever calls are current.
void SDLDrv_SetCDCalls(const SDLDrv_CDCalls *calls) { CD = calls ? calls : &SDLCDCalls; }

// ---- CD audio ----

enum { CD_STATUS_TRAYEMPTY = 0, CD_STATUS_STOPPED = 1, CD_STATUS_PLAYING = 2 };

// Restarts a looped track whenever the drive reports it stopped; ends when posted, on an empty tray or when
// replaying fails.
static int cdWatchThread(void *)
{
    for (;;) {
        Uint32 started = SDL_GetTicks();
        // The wait spaces the polls half a second apart, yet a post from SDLDrv_CD_Stop ends it at
        // once.
        int r = SDL_SemWaitTimeout(CDWatchKillSem, 500);
        if (r == 0) return 0;
        // SDL 1.2 on Linux reports a plain time-out as -1: a wait that lasted its whole time is a time-out,
        // only an early failure is an error.
        if (r != SDL_MUTEX_TIMEDOUT && SDL_GetTicks() - started < 450) return -1;
        if (!CDLoop.load()) return 0;
        void *cd = CDRom.load();
        if (!cd) return 0;
        int status = CD->Status(cd);
        if (status == CD_STATUS_TRAYEMPTY) return 0;
        // Playing, paused and error states just lead to another wait, so a paused track is not
        // restarted.
        if (status == CD_STATUS_STOPPED) {
            if (CD->PlayTracks(cd, CDTrack.load(), 0, 1, 0) != 0) return -1;
        }
    }
}

int SDLDrv_CD_Init(void)
{
    SDLDrv_CD_Shutdown();
    startsubsystem(SDL_INIT_CDROM, STARTED_CD, CD->InitSubSystem);
    initprintf("SDL_CDNumDrives: %d\n", CD->NumDrives());
    // If opening fails, the STARTED_CD bit stays set, so a later SDLDrv_CD_Shutdown still stops
    // the subsystem.
    void *cd = CD->Open(0);
    if (!cd) {
        ErrorCode = SDLErr_CDOpen;
        return SDLErr_Error;
    }
    CDRom.store(cd);
    int numtracks = CD->NumTracks(cd);
    std::fprintf(stderr, "SDL_CD: numtracks: %d\n", numtracks);
    // Lengths are divided by 75 frames per second: 13500 frames print as 180sec.
    for (int t = 0; t < numtracks; t++)
        std::fprintf(stderr, "SDL_CD: track %d - %s, %dsec\n", t, CD->TrackIsData(cd, t) ? "data" : "audio",
                     CD->TrackLength(cd, t) / 75);
    return SDLErr_Ok;
}

void SDLDrv_CD_Shutdown(void)
{
    // Waits for the watch thread, which could otherwise poll a closed drive.
    SDLDrv_CD_Stop();
    void *cd = CDRom.exchange(nullptr);
    if (cd) CD->Close(cd);
    if (StartedSDL & STARTED_CD) stopsubsystem(SDL_INIT_CDROM, STARTED_CD, CD->QuitSubSystem);
}

void SDLDrv_CD_Stop(void)
{
    void *cd = CDRom.load();
    if (!cd) return;
    if (CDWatchKillSem) {
        // Post, wait, then destroy: the thread may still be using the semaphore, which has to
        // outlive it.
        SDL_SemPost(CDWatchKillSem);
        if (CDWatchThread) SDL_WaitThread(CDWatchThread, nullptr);
        SDL_DestroySemaphore(CDWatchKillSem);
    }
    CDWatchThread = nullptr;
    CDWatchKillSem = nullptr;
    CD->Stop(cd);
}

int SDLDrv_CD_Play(int track, int loop)
{
    void *cd = CDRom.load();
    if (!cd) {
        ErrorCode = SDLErr_Uninitialised;
        return SDLErr_Error;
    }
    // Ends an earlier watch thread, which could otherwise restart its track over the new one.
    SDLDrv_CD_Stop();
    if (CD->PlayTracks(cd, track, 0, 1, 0) != 0) {
        ErrorCode = SDLErr_CDPlay;
        return SDLErr_Error;
    }
    // Stored before the thread is created, so it starts with the new track and loop setting.
    CDLoop.store(loop);
    CDTrack.store(track);
    if (!loop) return SDLErr_Ok;

    CDWatchKillSem = SDL_CreateSemaphore(0);
    if (!CDWatchKillSem) {
        CDLoop.store(0);
        ErrorCode = SDLErr_CDCreateSemaphore;
        // A warning, not an error: the track is already playing and only its repetition is
        // missing.
        return SDLErr_Warning;
    }
    CDWatchThread = SDL_CreateThread(cdWatchThread, nullptr);
    if (!CDWatchThread) {
        SDL_DestroySemaphore(CDWatchKillSem);
        CDWatchKillSem = nullptr;
        CDLoop.store(0);
        ErrorCode = SDLErr_CDCreateThread;
        return SDLErr_Warning;
    }
    return SDLErr_Ok;
}

void SDLDrv_CD_Pause(int pause)
{
    void *cd = CDRom.load();
    if (!cd) return;
    if (pause) CD->Pause(cd);
    else CD->Resume(cd);
}

int SDLDrv_CD_IsPlaying(void)
{
    void *cd = CDRom.load();
    // A paused track (3), a drive error (-1) and a missing drive all give 0.
    return cd && CD->Status(cd) == CD_STATUS_PLAYING;
}

// Ignored, as SDL 1.2 offers no CD volume control.
void SDLDrv_CD_SetVolume(int) {}
