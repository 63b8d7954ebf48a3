// A small soft-edged painter for the generated sprites: colour with coverage laid over what is there, simple
// shapes, and the step into palette colours with an optional dark outline so small shapes read against any view.
#pragma once

#include "artcore.h"
#include "sampledata.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <utility>
#include <vector>

namespace fixtures {

struct Pic {
    int w, h;
    std::vector<Rgb> c;
    std::vector<float> a;
    Pic(int w_, int h_) : w(w_), h(h_), c((size_t)w_ * h_), a((size_t)w_ * h_, 0.0f) {}

    void over(int x, int y, Rgb col, float alpha)
    {
        if (x < 0 || y < 0 || x >= w || y >= h || alpha <= 0.0f) return;
        alpha = std::min(alpha, 1.0f);
        const size_t i = (size_t)y * w + x;
        const float na = alpha + a[i] * (1.0f - alpha);
        c[i] = (col * alpha + c[i] * (a[i] * (1.0f - alpha))) * (1.0f / na);
        a[i] = na;
    }
    // Paints every pixel whose centre has a signed distance d > -0.5 (inside when positive), with a soft edge.
    void shape(const std::function<float(float, float)> &dist, const std::function<Rgb(float, float)> &col, float alpha = 1.0f)
    {
        for (int y = 0; y < h; y++)
            for (int x = 0; x < w; x++) {
                const float px = x + 0.5f, py = y + 0.5f;
                const float cover = clamp01(dist(px, py) + 0.5f);
                if (cover > 0.0f) over(x, y, col(px, py), cover * alpha);
            }
    }
    void disc(float cx, float cy, float r, Rgb col, float alpha = 1.0f)
    {
        shape([=](float x, float y) { return r - std::hypot(x - cx, y - cy); }, [=](float, float) { return col; }, alpha);
    }
    // A glow: alpha falls from the centre to the radius.
    void glow(float cx, float cy, float r, Rgb col, float peak)
    {
        for (int y = 0; y < h; y++)
            for (int x = 0; x < w; x++) {
                const float d = std::hypot(x + 0.5f - cx, y + 0.5f - cy) / r;
                if (d < 1.0f) over(x, y, col, peak * (1.0f - d) * (1.0f - d));
            }
    }
    // A box from (x0, y0) to (x1, y1), shaded from lit top to darker bottom.
    void box(float x0, float y0, float x1, float y1, Rgb col)
    {
        shape([=](float x, float y) { return std::min(std::min(x - x0, x1 - x), std::min(y - y0, y1 - y)); },
              [=](float, float y) { return mix(col * 1.2f, col * 0.65f, clamp01((y - y0) / std::max(1.0f, y1 - y0))); });
    }
};

inline float segdist(float px, float py, float x0, float y0, float x1, float y1)
{
    const float dx = x1 - x0, dy = y1 - y0, l2 = dx * dx + dy * dy;
    const float t = l2 > 0.0f ? std::clamp(((px - x0) * dx + (py - y0) * dy) / l2, 0.0f, 1.0f) : 0.0f;
    return std::hypot(px - (x0 + t * dx), py - (y0 + t * dy));
}

inline void capsule(Pic &p, float x0, float y0, float x1, float y1, float r, Rgb col, float alpha = 1.0f)
{
    p.shape([=](float x, float y) { return r - segdist(x, y, x0, y0, x1, y1); }, [=](float, float) { return col; }, alpha);
}

inline bool inpoly(float x, float y, const std::vector<std::pair<float, float>> &pts)
{
    bool in = false;
    for (size_t i = 0, j = pts.size() - 1; i < pts.size(); j = i++) {
        const auto [xi, yi] = pts[i];
        const auto [xj, yj] = pts[j];
        if ((yi > y) != (yj > y) && x < (xj - xi) * (y - yi) / (yj - yi) + xi) in = !in;
    }
    return in;
}

inline void poly(Pic &p, const std::vector<std::pair<float, float>> &pts, Rgb col)
{
    if (pts.empty()) return;
    for (int y = 0; y < p.h; y++)
        for (int x = 0; x < p.w; x++)
            if (inpoly(x + 0.5f, y + 0.5f, pts)) p.over(x, y, col, 1.0f);
}

// Into palette colours: covered pixels take the nearest colour, the rest stay transparent (255). With an outline,
// a transparent pixel next to a solid one takes the darkest grey.
inline Canvas topal(const Pic &p, bool outline = false, float threshold = 0.45f)
{
    Canvas cv(p.w, p.h, 255);
    for (int y = 0; y < p.h; y++)
        for (int x = 0; x < p.w; x++) {
            const size_t i = (size_t)y * p.w + x;
            if (p.a[i] >= threshold) cv.set(x, y, nearestpal(p.c[i]));
        }
    if (!outline) return cv;
    Canvas o = cv;
    for (int y = 0; y < p.h; y++)
        for (int x = 0; x < p.w; x++) {
            if (cv.get(x, y) != 255) continue;
            for (int d = 0; d < 4; d++) {
                const int nx = x + (d == 0) - (d == 1), ny = y + (d == 2) - (d == 3);
                if (nx >= 0 && ny >= 0 && nx < p.w && ny < p.h && cv.get(nx, ny) != 255) {
                    o.set(x, y, rampcolour(RAMP_GREY, 0.0f));
                    break;
                }
            }
        }
    return o;
}

} // namespace fixtures
