// The resource cache: eviction cost and ties, pinned blocks, merging, aging, churn, fatal cases.
#include "cache1d.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <random>
#include <thread>
#include <vector>

namespace {

// An arena that starts 16-byte aligned; the cache never touches its bytes.
struct Arena {
    std::vector<uint8_t> mem;
    intptr_t base;
    explicit Arena(int32_t size) : mem((size_t)size + 16)
    {
        base = ((intptr_t)mem.data() + 15) & ~(intptr_t)15;
        initcache(base, size);
    }
    // The table points at owners in this test's frame: forget them before they go.
    ~Arena() { initcache(0, 0); }
};

// The cost the eviction rule gives a block: (length + 65536) * (2^28 / (200 - lock)) / 2^32.
int64_t blockcost(int32_t leng, int lock)
{
    if (lock == 0) return 0;
    return (int64_t)(((uint64_t)leng + 65536) * (uint64_t)((1u << 28) / (200 - lock)) >> 32);
}

// The table must cover the arena exactly, in 16-byte multiples; every owned block's owner holds
// its address unless it gave up its lock.
void checkinvariants()
{
    int64_t sum = 0;
    for (int32_t i = 0; i < cacnum; i++) {
        ASSERT_GT(cac[i].leng, 0) << "record " << i;
        ASSERT_EQ(cac[i].leng % 16, 0) << "record " << i;
        ASSERT_NE(cac[i].lock, nullptr);
        if (cac[i].hand && *cac[i].lock) {
            ASSERT_EQ(*cac[i].hand, cachestart + sum) << "record " << i;
        }
        if (!cac[i].hand) {
            ASSERT_EQ(*cac[i].lock, 0) << "record " << i;
        }
        sum += cac[i].leng;
    }
    ASSERT_EQ(sum, cachesize);
}

}  // namespace

TEST(Cache, RoundsUpAndFillsTheArena)
{
    Arena a(4096);
    intptr_t p = 0;
    uint8_t lock = 1;
    allocache(&p, 1, &lock);
    EXPECT_EQ(cac[0].leng, 16);
    EXPECT_EQ(cacnum, 2);
    checkinvariants();

    intptr_t all = 0;
    uint8_t lock2 = 5;
    allocache(&all, 4096, &lock2);  // the whole arena: the small block is evicted
    EXPECT_EQ(all, a.base);
    EXPECT_EQ(p, 0);
    EXPECT_EQ(cacnum, 1);
    checkinvariants();
}

TEST(Cache, ChoosesTheCheapestRun)
{
    // Blocks of 1024 bytes with the given locks fill the arena; a 1024-byte request must evict the
    // block the cost formula rates cheapest, the one nearest the end on a tie.
    struct Case {
        std::vector<int> locks;
        int expect;  // index of the evicted block
    } cases[] = {
        {{1, 199, 1, 1}, 3},            // equal lock-1 blocks: the last wins the tie
        {{199, 1, 199, 199}, 1},        // the lone lock-1 block
        {{50, 150, 200, 255}, 0},       // pinned blocks are never chosen
        {{10, 9, 11, 200}, 1},
        {{198, 199, 197, 255}, 2},
        {{0, 5, 5, 5}, 0},              // a lock of 0 is free space, cost 0
    };
    for (const Case &c : cases) {
        Arena a(4096);
        intptr_t ptr[4] = {};
        uint8_t lock[4];
        for (int i = 0; i < 4; i++) {
            lock[i] = 1;
            allocache(&ptr[i], 1024, &lock[i]);
        }
        for (int i = 0; i < 4; i++) lock[i] = (uint8_t)c.locks[i];
        intptr_t saved[4];
        for (int i = 0; i < 4; i++) saved[i] = ptr[i];
        intptr_t np = 0;
        uint8_t nl = 100;
        allocache(&np, 1000, &nl);
        int evicted = -1;
        for (int i = 0; i < 4; i++)
            if (saved[i] == np) evicted = i;
        EXPECT_EQ(evicted, c.expect) << "locks " << c.locks[0] << " " << c.locks[1] << " " << c.locks[2] << " " << c.locks[3];
        for (int i = 0; i < 4; i++) {
            intptr_t want = i == evicted && c.locks[i] ? 0 : saved[i];  // a lock of 0 keeps a stale pointer
            EXPECT_EQ(ptr[i], want) << i;
        }
        checkinvariants();
    }
}

TEST(Cache, CostWeighsSizeAgainstLock)
{
    // A big cheap block against a small dear one, the run made of two neighbours against one block.
    Arena a(16 * 1024);
    intptr_t big = 0, small1 = 0, small2 = 0, rest = 0;
    uint8_t lbig = 1, ls1 = 1, ls2 = 1, lrest = 255;
    allocache(&big, 8192, &lbig);
    allocache(&small1, 2048, &ls1);
    allocache(&small2, 2048, &ls2);
    allocache(&rest, 4096, &lrest);
    ASSERT_EQ(cacnum, 4);
    // A 4096 request either takes the start of the big block (cost of big) or small1+small2.
    lbig = 60;
    ls1 = ls2 = 100;
    int64_t costbig = blockcost(8192, 60), costsmall = blockcost(2048, 100) + blockcost(2048, 100);
    ASSERT_NE(costbig, costsmall);
    intptr_t np = 0;
    uint8_t nl = 1;
    allocache(&np, 4096, &nl);
    if (costbig < costsmall) {
        EXPECT_EQ(np, a.base);
        EXPECT_EQ(big, 0);
        EXPECT_NE(small1, 0);
    } else {
        EXPECT_EQ(np, a.base + 8192);
        EXPECT_EQ(small1, 0);
        EXPECT_EQ(small2, 0);
        EXPECT_NE(big, 0);
    }
    checkinvariants();
    // Lock 60 against two of 100: (8192+65536)*1917396>>32 = 32 and 2 * ((2048+65536)*2684354>>32) = 2 * 42.
    EXPECT_EQ(costbig, 32);
    EXPECT_EQ(costsmall, 84);
}

TEST(Cache, SuckMergesFreeNeighbours)
{
    Arena a(1024);
    intptr_t p[4] = {};
    uint8_t l[4] = {10, 10, 10, 10};
    for (int i = 0; i < 4; i++) allocache(&p[i], 256, &l[i]);
    ASSERT_EQ(cacnum, 4);
    suckcache(p[1]);
    EXPECT_EQ(p[1], 0);
    EXPECT_EQ(cacnum, 4);  // no free neighbour yet
    suckcache(p[2]);       // merges into the free block before it
    EXPECT_EQ(cacnum, 3);
    EXPECT_EQ(cac[1].leng, 512);
    suckcache(p[0]);  // merges with the free block after it
    EXPECT_EQ(cacnum, 2);
    EXPECT_EQ(cac[0].leng, 768);
    EXPECT_EQ(cac[0].hand, nullptr);
    checkinvariants();
    suckcache(a.base + 999);  // no owner holds it: nothing happens
    EXPECT_EQ(cacnum, 2);

    // A new block smaller than the free run leaves the excess as one free record after it.
    intptr_t q = 0;
    uint8_t lq = 1;
    allocache(&q, 100, &lq);
    EXPECT_EQ(q, a.base);
    EXPECT_EQ(cacnum, 3);
    EXPECT_EQ(cac[1].leng, 768 - 112);
    checkinvariants();
}

TEST(Cache, AgeingStepsThroughASlice)
{
    Arena a(40 * 16);
    intptr_t p[40] = {};
    uint8_t l[40];
    for (int i = 0; i < 40; i++) {
        l[i] = 1;
        allocache(&p[i], 16, &l[i]);
    }
    ASSERT_EQ(cacnum, 40);
    for (int i = 0; i < 40; i++) l[i] = (uint8_t)(i % 4 == 0 ? 2 : i % 4 == 1 ? 199 : i % 4 == 2 ? 1 : 200);
    std::vector<uint8_t> before(l, l + 40);
    agecache();  // 40 / 16 + 1 = 3 records, going down from record 0 and wrapping: 0, 39, 38
    for (int i = 0; i < 40; i++) {
        uint8_t want = before[i];
        bool visited = i == 0 || i == 39 || i == 38;
        if (visited && want >= 2 && want < 200) want--;
        EXPECT_EQ(l[i], want) << "block " << i;
    }
    EXPECT_EQ(l[0], 1);    // 2 -> 1
    EXPECT_EQ(l[38], 1);   // 1 stays 1
    EXPECT_EQ(l[39], 200); // pinned, untouched
    agecache();            // 37, 36, 35
    EXPECT_EQ(l[37], 198);
    EXPECT_EQ(l[36], 1);
    EXPECT_EQ(l[35], 200);
    // Fourteen calls of 3 cover all 40 records at least once and wrap around.
    for (int k = 0; k < 12; k++) agecache();
    for (int i = 0; i < 40; i++) {
        uint8_t want = before[i] == 199 ? 198 : before[i] == 2 ? 1 : before[i];
        EXPECT_EQ(l[i], want) << i;
    }
}

TEST(Cache, ChurnKeepsTheTableWhole)
{
    Arena a(1 << 20);
    const int owners = 3000;
    std::vector<intptr_t> ptr(owners, 0);
    std::vector<uint8_t> lock(owners, 0);
    std::vector<int32_t> size(owners, 0);
    std::mt19937 rng(99);
    for (int step = 0; step < 20000; step++) {
        int o = (int)(rng() % owners);
        switch (rng() % 6) {
        case 0:
        case 1:
        case 2:
            if (!ptr[o]) {
                lock[o] = (uint8_t)(1 + rng() % 199);
                size[o] = 1 + (int32_t)(rng() % 3000);
                allocache(&ptr[o], size[o], &lock[o]);
                ASSERT_NE(ptr[o], 0);
            }
            break;
        case 3:
            if (ptr[o]) {
                suckcache(ptr[o]);
                ASSERT_EQ(ptr[o], 0);
            }
            break;
        case 4:
            if (ptr[o]) lock[o] = (uint8_t)(rng() % 256);  // pins, releases, even 0
            if (!lock[o]) ptr[o] = 0;                      // a released block is forgotten by its owner
            break;
        default:
            agecache();
        }
        // Few pinned blocks at a time, so the arena never locks up.
        if (step % 50 == 0)
            for (int i = 0; i < owners; i++)
                if (lock[i] >= 200) lock[i] = 150;
        checkinvariants();
        if (HasFatalFailure()) return;
    }
}

TEST(Cache, ReleasesQueuedFromAnotherThread)
{
    Arena a(1 << 16);
    intptr_t p[8] = {};
    uint8_t l[8];
    for (int i = 0; i < 8; i++) {
        l[i] = 1;
        allocache(&p[i], 1024, &l[i]);
        l[i] = 250;
    }
    std::thread audio([&] {
        for (int k = 0; k < 50; k++)
            for (int i = 0; i < 8; i++) cachelockrelease(&l[i]);
    });
    // The main thread keeps using the cache meanwhile.
    for (int k = 0; k < 200; k++) {
        intptr_t q = 0;
        uint8_t lq = 1;
        allocache(&q, 512, &lq);
        agecache();
    }
    audio.join();
    cacheprocessreleases();
    for (int i = 0; i < 8; i++) EXPECT_EQ(l[i], 200) << i;
    uint8_t zero = 0;
    cachelockrelease(&zero);
    cacheprocessreleases();
    EXPECT_EQ(zero, 0);  // a free lock is never wrapped round to 255
}

// Each fatal case runs in a child process; the cache must end it with a non-zero status.
static void toobig()
{
    Arena a(1024);
    intptr_t p = 0;
    uint8_t l = 1;
    allocache(&p, 1025, &l);
}

static void lockofzero()
{
    Arena a(1024);
    intptr_t p = 0;
    uint8_t l = 0;
    allocache(&p, 16, &l);
}

static void alllocked()
{
    Arena a(1024);
    intptr_t p = 0, q = 0;
    uint8_t l = 200, m = 1;
    allocache(&p, 16, &l);
    allocache(&q, 1024, &m);  // a pinned block leaves no room for the whole arena
}

static void toomanyrecords()
{
    // 9216 pinned 16-byte blocks fill the table; the free tail would be record 9217.
    static intptr_t p[MAXCACHEOBJECTS];
    static uint8_t l[MAXCACHEOBJECTS];
    Arena a(16 * (MAXCACHEOBJECTS + 4));
    for (int i = 0; i < MAXCACHEOBJECTS; i++) {
        l[i] = 255;
        allocache(&p[i], 16, &l[i]);
    }
}

// A size of 0 or less would give a record of no length that shares its start with its neighbour.
static void sizeofzero(int32_t bytes)
{
    Arena a(1024);
    intptr_t p = 0, q = 0;
    uint8_t l = 1, m = 1;
    allocache(&p, 512, &l);
    allocache(&q, bytes, &m);
}

TEST(CacheDeathTest, FatalCasesExitNonZero)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(toobig(), ::testing::ExitedWithCode(1), "");
    EXPECT_EXIT(lockofzero(), ::testing::ExitedWithCode(1), "");
    EXPECT_EXIT(alllocked(), ::testing::ExitedWithCode(1), "");
    EXPECT_EXIT(toomanyrecords(), ::testing::ExitedWithCode(1), "");
    EXPECT_EXIT(sizeofzero(0), ::testing::ExitedWithCode(1), "");
    EXPECT_EXIT(sizeofzero(-16), ::testing::ExitedWithCode(1), "");
}
