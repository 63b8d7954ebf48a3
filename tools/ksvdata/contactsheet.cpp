// A contact sheet of the sample art, so a person can review the whole set at a glance.
#include "contactsheet.h"

#include <algorithm>

#include "artcore.h"
#include "picwriter.h"
#include "pngpack.h"
#include "sampledata.h"

namespace fixtures {

std::vector<uint8_t> contactsheet(const std::vector<std::pair<int, ArtTile>> &tiles, const std::array<uint8_t, 768> &palette)
{
    const int sheetw = 1280, gap = 6, label = 14;
    const uint8_t back = rampcolour(RAMP_GREY, 0.18f), ink = rampcolour(RAMP_GREY, 1.0f), inkback = rampcolour(RAMP_GREY, 0.05f);
    const uint8_t check[2] = {rampcolour(RAMP_GREY, 0.3f), rampcolour(RAMP_GREY, 0.38f)};
    // Small tiles are shown doubled, unless the sheet would then grow past the tallest picture a reader takes; if it
    // still would at their own size, the large ones are shown at half size.
    const int maxh = 16384;
    struct Scale {
        int mul, div;
    };
    int level = 2;
    auto scaleof = [&](const ArtTile &t) -> Scale {
        const bool small = std::max(t.w, t.h) <= 128;
        if (level == 2) return {small ? 2 : 1, 1};
        if (level == 1 || small) return {1, 1};
        return {1, 2};
    };

    // Lay the tiles out in rows first, then paint them.
    struct Place {
        int x, y;
        Scale scale;
        const std::pair<int, ArtTile> *tile;
    };
    std::vector<Place> places;
    int sheeth = 0;
    for (;; level--) {
        places.clear();
        int x = gap, y = gap, rowh = 0;
        for (const auto &t : tiles) {
            const Scale s = scaleof(t.second);
            const int w = std::max(t.second.w * s.mul / s.div, 30), h = t.second.h * s.mul / s.div + label;
            if (x + w + gap > sheetw) {
                x = gap;
                y += rowh + gap;
                rowh = 0;
            }
            places.push_back({x, y, s, &t});
            x += w + gap;
            rowh = std::max(rowh, h);
        }
        sheeth = y + rowh + gap;
        if (sheeth <= maxh || level == 0) break;
    }

    Canvas cv(sheetw, sheeth, back);
    for (const Place &p : places) {
        const ArtTile &t = p.tile->second;
        const int mul = p.scale.mul, div = p.scale.div, sw = t.w * mul / div, sh = t.h * mul / div;
        for (int ty = 0; ty < sh; ty++)
            for (int tx = 0; tx < sw; tx++) {
                uint8_t c = t.pixels[(size_t)(tx * div / mul) * t.h + ty * div / mul];
                if (c == 255) c = check[((tx >> 2) + (ty >> 2)) & 1];
                cv.set(p.x + tx, p.y + ty, c);
            }
        drawdigits(cv, p.x + 1, p.y + sh + 3, p.tile->first, ink, inkback, 1);
    }

    PngImage png;
    png.w = sheetw;
    png.h = sheeth;
    png.depth = 8;
    png.ctype = 3;
    png.filter = 0;
    png.compress = zlibpack;
    png.samples.resize((size_t)sheetw * sheeth);
    for (int py = 0; py < sheeth; py++)
        for (int px = 0; px < sheetw; px++) png.samples[(size_t)py * sheetw + px] = cv.get(px, py);
    for (int i = 0; i < 256; i++) {
        // 6-bit components to 8 bits, the full range kept.
        auto c8 = [](uint8_t v) { return (uint32_t)((v << 2) | (v >> 4)); };
        png.palette.push_back((c8(palette[i * 3]) << 16) | (c8(palette[i * 3 + 1]) << 8) | c8(palette[i * 3 + 2]));
    }
    return pngfile(png);
}

}  // namespace fixtures
