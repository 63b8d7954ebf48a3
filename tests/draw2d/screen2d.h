// Shared set-up of the 2D screen tests: an 8-bit mode, identity shade table, a plain view window.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "baselayer.h"
#include "build.h"
#include "engine.h"
#include "engine2d.h"
#include "enginedata.h"
#include "enginemath.h"

// Gives each 2D test a fresh 8-bit 320x200 screen whose colours come out as the tile's own bytes.
// SetUp builds the engine state and ends in mode, which sets the view through window and clears
// the frame through fill; tests then draw and read pixels back with px. The engine globals are
// shared by all tests, so a test that changes one not reset here must restore it.
extern int32_t windowx1, windowy1, windowx2, windowy2, wx1, wy1, wx2, wy2;
extern int32_t xdimen, ydimen, xdimenscale, ydimenscale, xyaspect, yxaspect;
extern int16_t startumost[MAXXDIM], startdmost[MAXXDIM];
extern int32_t beforedrawrooms;

class Screen2D : public ::testing::Test {
protected:
    std::vector<uint8_t> shades = std::vector<uint8_t>(256);

    void SetUp() override
    {
        initmathtables();
        auto t = fixtures::buildtablesdat();
        ASSERT_EQ(settablesdat(t.data(), (int32_t)t.size()), 0);
        // A function-local static, so initsystem runs once per process; later tests only recheck
        // the stored result.
        static const int32_t started = initsystem();
        ASSERT_EQ(started, 0);
        for (int i = 0; i < 256; i++) shades[i] = (uint8_t)i;
        palookup[0] = shades.data();
        numpalookups = 1;
        rendmode = 0;
        numpages = 1;
        qsetmode = 200;
        widescreen = 0;
        pixelaspect = 65536;
        mode(320, 200);
    }
    void TearDown() override
    {
        // shades dies with the fixture, so the global pointer to it must not outlive the test.
        palookup[0] = nullptr;
        flushperms();
    }
    // An 8-bit mode with a window over the whole screen and square pixels.
    void mode(int32_t w, int32_t h)
    {
        resetvideomode();
        ASSERT_EQ(setvideomode(w, h, 8, 0), 0);
        xdim = w;
        ydim = h;
        window(0, 0, w - 1, h - 1);
        // Set on every call, so a test wanting another aspect must assign it after mode.
        xyaspect = yxaspect = 65536;
        fill(0);
    }
    // Both corners are inclusive. For (20, 15, 100, 100), xdimen is 81, and wx2 is 101 << 12, one
    // past the last column.
    void window(int32_t x1, int32_t y1, int32_t x2, int32_t y2)
    {
        windowx1 = x1, windowy1 = y1, windowx2 = x2, windowy2 = y2;
        wx1 = x1 << 12, wy1 = y1 << 12, wx2 = (x2 + 1) << 12, wy2 = (y2 + 1) << 12;
        xdimen = x2 - x1 + 1;
        ydimen = y2 - y1 + 1;
        xdimenscale = ydimenscale = (int32_t)(((int64_t)xdimen << 16) / 320);
        for (int32_t x = 0; x < MAXXDIM; x++) {
            // Columns outside the window get top 0 and bottom 0, an empty span; inside, the bottom
            // is exclusive.
            const bool in = x >= x1 && x <= x2;
            startumost[x] = (int16_t)(in ? y1 : 0);
            startdmost[x] = (int16_t)(in ? y2 + 1 : 0);
        }
    }
    void fill(uint8_t c)
    {
        begindrawing();
        // Cleared row by row because bytesperline may exceed xres.
        for (int32_t y = 0; y < yres; y++) std::memset((uint8_t *)frameplace + (intptr_t)y * bytesperline, c, xres);
        enddrawing();
    }
    uint8_t px(int32_t x, int32_t y)
    {
        // The coordinates are not checked, so callers must stay inside the frame.
        begindrawing();
        const uint8_t c = ((uint8_t *)frameplace)[(intptr_t)y * bytesperline + x];
        enddrawing();
        return c;
    }
    void setpx(int32_t x, int32_t y, uint8_t c)
    {
        begindrawing();
        ((uint8_t *)frameplace)[(intptr_t)y * bytesperline + x] = c;
        enddrawing();
    }
};
