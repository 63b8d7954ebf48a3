// Across the whole level table, every kind the game knows appears at least once, so that each can be seen in
// play: every actor picture the actors' set-up knows, every item picture (weapons, ammunition, health, inventory,
// the flag), every key, every marker kind the marker set-up reads and every sector tag the sector set-up reads.
// The lists come from the game's own tables and set-up code, not from a list kept here.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "levelplan.h"

#include "items.h"
#include "sprite.h"

namespace {

using namespace fixtures;

constexpr int16_t MARKER = 2307; // the marker picture: its hitag names the marker's kind

std::string readsource(const std::string &rel)
{
    std::ifstream f(std::string(KSV_SOURCE_DIR) + "/" + rel);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
}

// The body of the function whose definition starts with `head`, braces balanced; empty when not found.
std::string functionbody(const std::string &text, const std::string &head)
{
    const size_t at = text.find(head);
    if (at == std::string::npos) return "";
    const size_t open = text.find('{', at);
    if (open == std::string::npos) return "";
    int depth = 0;
    for (size_t i = open; i < text.size(); i++) {
        if (text[i] == '{') depth++;
        if (text[i] == '}' && --depth == 0) return text.substr(open, i - open + 1);
    }
    return "";
}

// The tags a set-up function tells apart: each `case N:` a kind of its own, each `tag >= a && tag <= b` (or `< b`)
// one kind that any tag in the range gives.
struct TagKinds {
    std::set<int> single;
    std::vector<std::pair<int, int>> ranges;
};
// Skips spaces from i; then, when the text at i is `word`, moves past it and says so.
bool skipword(const std::string &t, size_t &i, const std::string &word)
{
    while (i < t.size() && std::isspace((unsigned char)t[i])) i++;
    if (t.compare(i, word.size(), word) != 0) return false;
    i += word.size();
    return true;
}
// Reads a decimal number after spaces at i; -1 when there is none.
int readnumber(const std::string &t, size_t &i)
{
    while (i < t.size() && std::isspace((unsigned char)t[i])) i++;
    if (i >= t.size() || !std::isdigit((unsigned char)t[i])) return -1;
    int n = 0;
    while (i < t.size() && std::isdigit((unsigned char)t[i])) n = n * 10 + (t[i++] - '0');
    return n;
}
TagKinds tagkinds(const std::string &body)
{
    TagKinds k;
    for (size_t at = body.find("case"); at != std::string::npos; at = body.find("case", at + 1)) {
        if (at > 0 && (std::isalnum((unsigned char)body[at - 1]) || body[at - 1] == '_')) continue;
        size_t i = at + 4;
        const int n = readnumber(body, i);
        if (n >= 0 && skipword(body, i, ":")) k.single.insert(n);
    }
    for (size_t at = body.find("tag"); at != std::string::npos; at = body.find("tag", at + 1)) {
        if (at > 0 && (std::isalnum((unsigned char)body[at - 1]) || body[at - 1] == '_')) continue;
        size_t i = at + 3;
        if (!skipword(body, i, ">=")) continue;
        const int lo = readnumber(body, i);
        if (lo < 0 || !skipword(body, i, "&&") || !skipword(body, i, "tag")) continue;
        const bool inclusive = skipword(body, i, "<=");
        if (!inclusive && !skipword(body, i, "<")) continue;
        const int hi = readnumber(body, i);
        if (hi >= 0) k.ranges.push_back({lo, inclusive ? hi : hi - 1});
    }
    return k;
}

// Kinds missing from a set of plans, named by category.
struct Coverage {
    std::map<std::string, std::vector<int>> missing;
    std::map<std::string, size_t> known; // how many kinds each category holds
    bool complete() const
    {
        for (const auto &[what, v] : missing)
            if (!v.empty()) return false;
        return true;
    }
    std::string text() const
    {
        std::string s;
        for (const auto &[what, v] : missing) {
            if (v.empty()) continue;
            s += what + ":";
            for (int x : v) s += " " + std::to_string(x);
            s += "\n";
        }
        return s;
    }
};

// The second picture of a kind that another picture already shows: the ghost's (1441) second picture sets up
// the same ghost.
const std::set<int> SamePictureKind = {4277};
// Items the game sets up but has no pick-up rule for: touching one only deletes it, so there is nothing of them
// to see in play (the fly, the large rocket, the riot gun, the rocket and the spell).
const std::set<int> NoPickupRule = {1782, 1796, 1822, 1843, 1880};
// Marker kinds the set-up files away where nothing in the game reads them again: the object bob speed (53) and
// object slide (79) markers, which no sector object's set-up or movement looks at, and the vertical mover's
// partner (94), filed on the movers' list without the game record a mover is run by, so every tick passes it by.
const std::set<int> ReadNowhere = {53, 79, 94};

Coverage coverage(const std::vector<LevelPlan> &plans)
{
    std::set<int> pictures, markers, sectortags;
    for (const LevelPlan &p : plans) {
        for (int i = 0; i < p.map.numsprites(); i++) {
            const MapSprite &sp = p.map.sprite(i);
            pictures.insert(sp.picnum);
            if (sp.picnum == MARKER) markers.insert(sp.hitag);
        }
        for (int s = 0; s < p.map.numsectors(); s++) sectortags.insert(p.map.sector(s).lotag);
    }
    Coverage c;
    auto need = [&](const std::string &what, int kind, bool present) {
        c.known[what]++;
        auto &v = c.missing[what];
        if (!present) v.push_back(kind);
    };
    for (int pic = 0; pic < 32768; pic++) {
        const int16_t p = (int16_t)pic;
        if (ActorKindPicture(p) && !SamePictureKind.count(pic)) need("actors", pic, pictures.count(pic) > 0);
        if (ItemState(p) && !NoPickupRule.count(pic)) need("items", pic, pictures.count(pic) > 0);
        if (KeyEntryOfPic(p) >= 0) need("keys", pic, pictures.count(pic) > 0);
    }
    auto tags = [&](const std::string &what, const TagKinds &k, const std::set<int> &have) {
        for (int t : k.single) need(what, t, have.count(t) > 0);
        for (const auto &[lo, hi] : k.ranges) {
            bool any = false;
            for (int t : have) any |= t >= lo && t <= hi;
            need(what + " (any of a range)", lo, any);
        }
    };
    const std::string setup = readsource("source/actors/spritesetup.cpp"), sectors = readsource("source/world/sector.cpp");
    std::set<int> shown = markers;
    shown.insert(ReadNowhere.begin(), ReadNowhere.end());
    tags("marker kinds", tagkinds(functionbody(setup, "static void SetupMarker(int16_t s)")), shown);
    tags("sector tags", tagkinds(functionbody(sectors, "void SectorSetup(void)")), sectortags);
    return c;
}

std::vector<LevelPlan> allplans()
{
    std::vector<LevelPlan> v;
    for (int n = 0; n <= LEVELPLAN_LAST; n++) {
        LevelPlan p = levelplan(n);
        if (!p.mapname.empty()) v.push_back(std::move(p));
    }
    return v;
}

// The lists really come out of the game: the kinds everyone knows are in them, a plan that shows a kind takes it
// off the missing list, and one without it leaves it there.
TEST(LevelCoverage, TheKindsComeFromTheGamesTablesAndAPlanTakesItsKindsOff)
{
    const Coverage none = coverage({});
    ASSERT_FALSE(none.complete());
    auto listed = [&](const std::string &what, int kind) {
        const auto it = none.missing.find(what);
        return it != none.missing.end() && std::find(it->second.begin(), it->second.end(), kind) != it->second.end();
    };
    EXPECT_TRUE(listed("actors", 4096));        // the ninja
    EXPECT_TRUE(listed("actors", 1300));        // the serpent
    EXPECT_FALSE(listed("actors", 4277));       // the ghost's second picture
    EXPECT_TRUE(listed("items", 1794));         // the shotgun
    EXPECT_TRUE(listed("items", 2520));         // the flag
    EXPECT_FALSE(listed("items", 1880));        // the spell: no pick-up rule
    EXPECT_TRUE(listed("keys", 1770));          // the red key
    EXPECT_TRUE(listed("marker kinds", 92));    // a mover
    EXPECT_TRUE(listed("marker kinds", 106));   // spikes
    EXPECT_TRUE(listed("sector tags", 217));    // a secret
    EXPECT_TRUE(listed("marker kinds (any of a range)", 500)); // a sector object's markers
    EXPECT_GE(none.known.at("actors"), 20u);
    EXPECT_GE(none.known.at("items"), 30u);
    EXPECT_GE(none.known.at("marker kinds"), 40u);

    LevelPlan p;
    p.mapname = "fixture.map";
    const int s = p.map.addrect(0, 0, 2048, 2048);
    p.map.sector(s).lotag = 217;
    p.map.addsprite(s, 512, 512, 0, 4096);
    p.map.addsprite(s, 1024, 512, 0, 1794);
    p.map.addsprite(s, 1024, 1024, 0, MARKER).hitag = 92;
    p.map.addsprite(s, 1024, 1536, 0, MARKER).hitag = 512;
    const Coverage one = coverage({p});
    auto still = [&](const std::string &what, int kind) {
        const std::vector<int> &v = one.missing.at(what);
        return std::find(v.begin(), v.end(), kind) != v.end();
    };
    EXPECT_FALSE(still("actors", 4096));
    EXPECT_TRUE(still("actors", 1300));
    EXPECT_FALSE(still("items", 1794));
    EXPECT_TRUE(still("items", 2520));
    EXPECT_FALSE(still("marker kinds", 92));
    EXPECT_TRUE(still("marker kinds", 106));
    EXPECT_FALSE(still("sector tags", 217));
    EXPECT_FALSE(still("marker kinds (any of a range)", 500));
}

// Every kind across the whole table.
TEST(LevelCoverage, EveryKindAppearsSomewhereInTheTable)
{
    const Coverage c = coverage(allplans());
    EXPECT_TRUE(c.complete()) << "missing from every level:\n" << c.text();
}

} // namespace
