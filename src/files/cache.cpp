// The resource cache: one arena carved into blocks that owners hold by lock bytes, evicted by cost.
#include "cache1d.h"

#include "baselayer.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>

// ---- State ----------------------------------------------------------------------------------

cacheobjrec cac[MAXCACHEOBJECTS];
int32_t cacnum = 0, cachecount = 0;
intptr_t cachestart = 0;
int32_t cachesize = 0;

static uint8_t zerochar = 0;     // the lock byte of every free block; never changes
static int32_t lockrecip[200];   // 2^28 / (200 - lock): the eviction weight of a lock
static int32_t agecount = 0;
static int32_t generation = 0;

// ---- Lock releases from other threads ---------------------------------------------------------
//
// The sound library's end-of-voice callback runs on the audio thread and lowers a sample's lock
// byte. Writing the byte there would race with allocache reading it, so the release is queued and
// made here on the main thread, at the start of every cache call.

enum { RELEASEQUEUESIZE = 4096 };
static std::mutex releasemutex;
static uint8_t *releasequeue[RELEASEQUEUESIZE];
static int32_t releasecount = 0, releaselost = 0;

void cachelockrelease(uint8_t *lock)
{
    if (!lock) return;
    std::lock_guard<std::mutex> g(releasemutex);
    if (releasecount < RELEASEQUEUESIZE)
        releasequeue[releasecount++] = lock;
    else
        releaselost++;
}

void cacheprocessreleases(void)
{
    uint8_t *taken[RELEASEQUEUESIZE];
    int32_t n, lost;
    {
        std::lock_guard<std::mutex> g(releasemutex);
        n = releasecount;
        lost = releaselost;
        std::memcpy(taken, releasequeue, sizeof(uint8_t *) * (size_t)n);
        releasecount = releaselost = 0;
    }
    for (int32_t i = 0; i < n; i++)
        if (*taken[i] > 0) (*taken[i])--;
    if (lost) initprintf("cache: %d lock releases lost, the queue was full\n", lost);
}

// ---- Set-up and failure ---------------------------------------------------------------------

void initcache(intptr_t dacachestart, int32_t dacachesize)
{
    lockrecip[0] = 0;
    for (int32_t i = 1; i < 200; i++) lockrecip[i] = (1 << 28) / (200 - i);
    cachestart = dacachestart;
    cachesize = dacachesize;
    cac[0].hand = nullptr;
    cac[0].leng = dacachesize;
    cac[0].lock = &zerochar;
    cacnum = 1;
    agecount = 0;
    cachecount = 0;
    generation++;
    initprintf("initcache(): Initialised with %d bytes\n", dacachesize);
}

int32_t cachegeneration(void) { return generation; }

// Dumps the block table and ends the program: the cache cannot go on.
[[noreturn]] static void reportandexit(const char *errormessage)
{
    int64_t sum = 0;
    for (int32_t i = 0; i < cacnum; i++) {
        std::printf("%ld- ", (long)i);
        if (cac[i].hand)
            std::printf("ptr: 0x%lx, ", (unsigned long)*cac[i].hand);
        else
            std::printf("ptr: NULL, ");
        std::printf("leng: %ld, ", (long)cac[i].leng);
        if (cac[i].lock)
            std::printf("lock: %d\n", *cac[i].lock);
        else
            std::printf("lock: NULL\n");
        sum += cac[i].leng;
    }
    std::printf("Cachesize = %ld\n", (long)cachesize);
    std::printf("Cacnum = %ld\n", (long)cacnum);
    std::printf("Cache length sum = %ld\n", (long)sum);
    std::fflush(stdout);
    initprintf("ERROR: %s\n", errormessage);
    std::exit(1);
}

// ---- Allocation -----------------------------------------------------------------------------

static void removerecords(int32_t at, int32_t n)
{
    if (n <= 0) return;
    std::memmove(&cac[at], &cac[at + n], sizeof(cacheobjrec) * (size_t)(cacnum - at - n));
    cacnum -= n;
}

static bool isfree(int32_t i) { return *cac[i].lock == 0; }

static void makefree(int32_t i)
{
    cac[i].hand = nullptr;
    cac[i].lock = &zerochar;
}

void allocache(intptr_t *newhandle, int32_t newbytes, uint8_t *newlockptr)
{
    cacheprocessreleases();
    // A block of no length would share its start with the next one and break the table's sum.
    if (newbytes <= 0) {
        char why[96];
        std::snprintf(why, sizeof(why), "ALLOCACHE CALLED WITH A SIZE OF %ld!", (long)newbytes);
        reportandexit(why);
    }
    int64_t n = ((int64_t)newbytes + 15) & ~(int64_t)15;
    if (n > cachesize) {
        std::printf("Cachesize: %ld\n", (long)cachesize);
        std::printf("*Newhandle: 0x%lx, Newbytes: %ld, *Newlock: %d\n", (unsigned long)(uintptr_t)newhandle,
                    (long)n, newlockptr ? *newlockptr : 0);
        reportandexit("BUFFER TOO BIG TO FIT IN CACHE!");
    }
    if (!newlockptr || *newlockptr == 0) reportandexit("ALLOCACHE CALLED WITH LOCK OF 0!");

    // Every block start is a candidate, from the end of the arena back; a run costs what its
    // evictable blocks are worth, and a pinned block rules it out.
    const int64_t none = INT64_MAX;
    int64_t bestval = none, bestoffs = 0;
    int32_t bestz = -1, bestzz = -1;
    int64_t o = cachesize;
    for (int32_t z = cacnum - 1; z >= 0; z--) {
        o -= cac[z].leng;
        if (o + n > cachesize) continue;
        int64_t daval = 0, sum = 0;
        int32_t zz = z;
        for (; sum < n && zz < cacnum; zz++) {
            uint8_t lock = *cac[zz].lock;
            if (lock >= 200) {
                daval = none;
                break;
            }
            if (lock > 0) daval += (int64_t)(((uint64_t)(uint32_t)cac[zz].leng + 65536) * (uint32_t)lockrecip[lock] >> 32);
            if (daval >= bestval) break;
            sum += cac[zz].leng;
        }
        if (daval < bestval && sum >= n) {
            bestval = daval;
            bestz = z;
            bestzz = zz;
            bestoffs = o;
            if (daval == 0) break;
        }
    }
    if (bestz < 0) reportandexit("CACHE SPACE ALL LOCKED UP!");

    int64_t total = 0;
    for (int32_t i = bestz; i < bestzz; i++) {
        if (!isfree(i) && cac[i].hand) *cac[i].hand = 0;  // evicted: its owner finds its pointer 0
        total += cac[i].leng;
    }
    removerecords(bestz + 1, bestzz - bestz - 1);
    // An owner has one block: a record it left behind with a lock of 0 would otherwise count as
    // owned again once the owner raises that lock, and its eviction would clear the new pointer.
    for (int32_t i = 0; i < cacnum; i++)
        if (i != bestz && cac[i].hand == newhandle) makefree(i);
    cac[bestz].hand = newhandle;
    cac[bestz].leng = (int32_t)n;
    cac[bestz].lock = newlockptr;

    int64_t excess = total - n;
    if (excess > 0) {
        if (bestz + 1 < cacnum && isfree(bestz + 1)) {
            cac[bestz + 1].leng += (int32_t)excess;
            makefree(bestz + 1);
        } else {
            if (cacnum >= MAXCACHEOBJECTS) reportandexit("Too many objects in cache! (cacnum > MAXCACHEOBJECTS)");
            std::memmove(&cac[bestz + 2], &cac[bestz + 1], sizeof(cacheobjrec) * (size_t)(cacnum - bestz - 1));
            cacnum++;
            cac[bestz + 1].leng = (int32_t)excess;
            makefree(bestz + 1);
        }
    }
    cachecount++;
    *newhandle = cachestart + (intptr_t)bestoffs;
}

void suckcache(intptr_t blockaddr)
{
    cacheprocessreleases();
    for (int32_t i = 0; i < cacnum; i++) {
        if (!cac[i].hand || *cac[i].hand != blockaddr) continue;
        if (*cac[i].lock != 0) *cac[i].hand = 0;
        makefree(i);
        if (i > 0 && isfree(i - 1)) {
            cac[i - 1].leng += cac[i].leng;
            makefree(i - 1);
            removerecords(i, 1);
            i--;
        } else if (i + 1 < cacnum && isfree(i + 1)) {
            cac[i + 1].leng += cac[i].leng;
            removerecords(i, 1);
            makefree(i);
            i--;  // the merged block now sits here; look at it again
        }
    }
}

void agecache(void)
{
    cacheprocessreleases();
    if (agecount >= cacnum) agecount = cacnum - 1;
    if (agecount < 0) return;
    for (int32_t cnt = (cacnum >> 4) + 1; cnt > 0; cnt--) {
        uint8_t *lock = cac[agecount].lock;
        if (*lock >= 2 && *lock < 200) (*lock)--;
        agecount--;
        if (agecount < 0) agecount = cacnum - 1;
    }
}
