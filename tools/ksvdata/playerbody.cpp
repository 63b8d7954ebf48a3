// The players' body pictures: one hooded figure standing, running, crawling, jumping, climbing, swimming,
// swinging, dying and as a head, in the game's five rotations where a group has them.
#include "playerbody.h"

#include "artcore.h"
#include "figures.h"
#include "sampledata.h"

#include <cmath>
#include <map>

namespace fixtures {

namespace {

// The body is drawn with xrepeat 47 and yrepeat 33: the pictures are narrowed by 33/47 so the figure keeps its
// proportions, and rendered at a size that makes it about 64 pixels of the world tall.
constexpr float SQUEEZE = 33.0f / 47.0f;
constexpr float TEXELS = 70.0f;

// The top of a standing figure: the hooded head and a little of the shoulders.
Canvas headof(const Canvas &cv)
{
    Canvas out(cv.w, std::max(1, cv.h * 22 / 100), 255);
    for (int x = 0; x < out.w; x++)
        for (int y = 0; y < out.h; y++) out.set(x, y, cv.get(x, y));
    return trim(out);
}

// ---- The figure ----------------------------------------------------------------------------

// Renders are shared between the groups that use the same pose and turn.
const Canvas &body(FigurePose p, int rotation)
{
    static std::map<std::pair<int, int>, Canvas> cache;
    const auto key = std::make_pair((int)p, rotation);
    auto it = cache.find(key);
    if (it != cache.end()) return it->second;
    FigureParams fp;
    fp.texelsperunit = TEXELS;
    return cache.emplace(key, scaled(figure(FIG_WARRIOR, p, rotation, fp), SQUEEZE, 1.0f)).first->second;
}

const FigurePose WALK[4] = {POSE_WALK1, POSE_WALK2, POSE_WALK3, POSE_WALK4};

}  // namespace

void addplayerbody(std::vector<std::pair<int, ArtTile>> &t)
{
    auto add = [&](int n, const Canvas &cv) { t.push_back({n, cv.tile()}); };

    for (int r = 0; r < 5; r++) {
        // Climbing (1024): facing the ladder, the arms reaching up in turn.
        const int back = (r + 4) % 8;
        add(1024 + 4 * r + 0, body(POSE_ATTACK1, back));
        add(1024 + 4 * r + 1, body(POSE_WALK2, back));
        add(1024 + 4 * r + 2, mirrored(body(POSE_ATTACK1, (8 - back) % 8)));
        add(1024 + 4 * r + 3, body(POSE_WALK4, back));
        // Crawling (1044): low on hands and knees.
        for (int f = 0; f < 4; f++) add(1044 + 4 * r + f, scaled(body(WALK[f], r), 1.2f, 0.5f));
        // 1064: crouching.
        add(1064 + r, scaled(body(POSE_STAND, r), 1.05f, 0.62f));
        // Jumping (1074): gathering, in the air with the arms out, legs split, legs together; falling shows the
        // middle two.
        add(1074 + 4 * r + 0, scaled(body(POSE_STAND, r), 1.05f, 0.8f));
        add(1074 + 4 * r + 1, body(POSE_PAIN, r));
        add(1074 + 4 * r + 2, body(POSE_WALK1, r));
        add(1074 + 4 * r + 3, scaled(body(POSE_WALK3, r), 1.0f, 0.9f));
        // Standing and running (1094): the first frame stands.
        add(1094 + 4 * r + 0, body(POSE_STAND, r));
        for (int f = 1; f < 4; f++) add(1094 + 4 * r + f, body(WALK[f], r));
        // Swimming (1114): the striding figure laid flat.
        for (int f = 0; f < 4; f++) add(1114 + 4 * r + f, scaled(rotated(body(WALK[f], r), 1.45f), 1.0f, 0.8f));
        // The head at rest (1142) and kicked over on its side (1147).
        add(1142 + r, headof(body(POSE_STAND, r)));
        add(1147 + r, rotated(headof(body(POSE_STAND, r)), 1.5708f));
        // The sword swing (1161): wind-up, strike, follow-through.
        add(1161 + 3 * r + 0, body(POSE_ATTACK1, r));
        add(1161 + 3 * r + 1, body(POSE_ATTACK2, r));
        add(1161 + 3 * r + 2, scaled(body(POSE_ATTACK2, r), 1.05f, 0.93f));
        // The punch (1176): the arm swung back, then thrown forward.
        add(1176 + 2 * r + 0, body(POSE_WALK2, r));
        add(1176 + 2 * r + 1, body(POSE_ATTACK2, r));
    }
    // The throw's rotation tiles, in the order the game lists them.
    static const int throwtile[5] = {1069, 1071, 1072, 1073, 1070};
    for (int r = 0; r < 5; r++) add(throwtile[r], mirrored(body(POSE_ATTACK2, (8 - r) % 8)));
    // The flying head (1134): spinning.
    for (int f = 0; f < 8; f++) add(1134 + f, rotated(headof(body(POSE_STAND, f)), f * 0.785398f));
    // Dying (1152): staggering, falling back, down; 1160 the body at rest.
    const Canvas &dead = body(POSE_DEAD, 1);
    add(1152, body(POSE_PAIN, 1));
    add(1153, body(POSE_DIE1, 1));
    add(1154, scaled(body(POSE_DIE1, 1), 1.0f, 0.92f));
    add(1155, body(POSE_DIE2, 1));
    add(1156, scaled(body(POSE_DIE2, 1), 1.05f, 0.85f));
    add(1157, scaled(dead, 1.0f, 1.3f));
    add(1158, scaled(dead, 1.0f, 1.12f));
    add(1159, dead);
    add(1160, dead);
    // Flying (1200): leaning into the flight.
    add(1200, rotated(body(POSE_STAND, 0), 0.5f));
}

}  // namespace fixtures
