// The editor's context help file and the pictures of the stacked-room view surfaces.
#include "editorhelp.h"

#include "artcore.h"
#include "menupics.h"
#include "sampledata.h"

namespace fixtures {

namespace {

// Turns one constant table into help text and draws the two pictures that go with it. The table
// feeds two readers: helpfile() writes each entry out as a tagged section, passing its strings
// through crlf() for the line endings, and helpsections() returns just the tags, so the list and
// the text stay in step when an entry is added or removed. The pictures are a separate path:
// addviewsurfacetiles() has viewsurface() paint each one and appends the results to the caller's
// tile list. Nothing here changes the table or keeps other state, so the public functions can be
// called in any order and more than once.
struct helpsection {
    // The number written after "@TAG". It is not a plain hitag in every entry: 500 stands for the
    // whole range 500-600, and 999 stands for a sprite whose hitag and lotag are both 0, which
    // keeps it apart from entry 0, SECT_SINK. Each number occurs once in the table, and the
    // entries run in rising order.
    int tag;
    // Written as a line of its own straight after the tag line, so it must not contain a line
    // break. It need not be an identifier: entries 500 and 999 use names with spaces.
    const char *name;
    // Points at a string literal, as the name does, so nothing has to be freed. No entry ends in
    // '\n', because crlf() closes the last line itself; a trailing one would leave an empty line
    // before the next section. A line should not start with "@TAG", or it would look like the
    // start of another section.
    const char *text; // lines separated by '\n'
};

// What each marker does and which of its fields the game reads. Every marker is tile 2307 (ST1), its hitag the
// kind; "lotag" is the match number unless a section says otherwise.
const helpsection sections[] = {
    {0, "SECT_SINK", "Sinks what stands in the sector: the sector becomes a sink (sector extra 0x1).\n"
                     "lotag: the depth things sink to, in z units / 256.\nPlace it inside the pool's sector."},
    {1, "SECT_OPERATIONAL", "Marks the sector of a sector object that the player can operate.\n"
                            "Put it in a sector of the object (sectors tagged 501-600)."},
    {3, "SECT_CURRENT", "A water current: what swims in the sector is pushed.\n"
                        "ang: the direction of the push; lotag: its speed."},
    {5, "SECT_NO_RIDE", "The sector of a sector object that nothing rides along on.\nPlace it in the object's sector."},
    {7, "SECT_DIVE_AREA", "The surface of deep water: jumping in here dives.\n"
                          "lotag: the match of the SECT_UNDERWATER sector below (same x, y offset)."},
    {8, "SECT_UNDERWATER", "The underwater sector under a SECT_DIVE_AREA.\nlotag: the same match as the dive area."},
    {9, "SECT_UNDERWATER2", "A second underwater sector of a dive area.\nlotag: the match of its dive area."},
    {16, "SO_ANGLE", "The angle a sector object starts at.\nang: the angle; place it in the object's bounds."},
    {19, "SECT_FLOOR_PAN", "Pans the sector's floor texture.\nlotag: speed (extra 0x40: none until matched); ang: direction."},
    {21, "SECT_CEILING_PAN", "Pans the sector's ceiling texture.\nlotag: speed (extra 0x40: none until matched); ang: direction."},
    {23, "SECT_WALL_PAN_SPEED", "Pans the wall in front of the marker.\nlotag: the speed; yvel: the angle of the pan.\n"
                                "Point the marker at the wall."},
    {24, "SECT_WALL_PAN_ANG", "The direction of a wall pan.\nang: the direction of the panning."},
    {25, "SECT_DEBRIS_SEWER", "Debris drifts with the water of this sector.\nang and lotag: direction and speed of the drift."},
    {27, "SECT_SO_CENTER", "The centre a sector object turns about.\nPlace it in the object's bounds (tags 501-600)."},
    {28, "SECT_MATCH", "Gives the sector a match number.\nlotag: the match other mechanisms fire."},
    {29, "SECT_LOCK_DOOR", "Locks the sector's door until a key opens it.\nlotag: the key number 1-8 (its lock's palette tells the key)."},
    {30, "SPRI_CLIMB_MARKER", "Marks a ladder: the player climbs the wall this faces.\nang: faces the ladder wall."},
    {31, "SECT_SO_SPRITE_OBJ", "Sprites in this sector ride along with the sector object."},
    {32, "SECT_SO_DONT_BOB", "The sector object does not bob in this sector."},
    {33, "SECT_SO_SINK_DEST", "Where a sinking sector object sinks to.\nz: the depth it sinks to."},
    {34, "SECT_SO_DONT_SINK", "This sector of a sector object does not sink."},
    {37, "SECT_SO_FORM_WHIRLPOOL", "The sector forms a whirlpool when the object sinks here."},
    {38, "SECT_ACTOR_BLOCK", "Actors do not walk into this sector."},
    {39, "SECT_SO_CLIP_DIST", "The clip distance of a sector object.\nlotag: the distance."},
    {42, "MULTI_PLAYER_START", "A start spot of a deathmatch game.\nlotag: the player number 0-7; ang: the facing."},
    {43, "FIREBALL_TRAP", "Shoots a fireball when its match fires.\nlotag: match; ang: the direction it shoots."},
    {44, "BOLT_TRAP", "Shoots a rocket when its match fires.\nlotag: match; ang: the direction it shoots."},
    {45, "SECT_SO_DONT_ROTATE", "The sector object moves without turning."},
    {46, "PARALLAX_LEVEL", "The level's parallax sky.\nlotag: the sky kind."},
    {47, "SECT_DONT_COPY_PALETTE", "Copied sectors keep their own palette here."},
    {48, "MULTI_COOPERATIVE_START", "A start spot of a co-operative game.\nlotag: the player number 0-7; ang: the facing."},
    {49, "SO_SET_SPEED", "A track point that sets the sector object's speed.\nlotag: the new speed."},
    {50, "SO_SPIN", "The sector object spins.\nlotag: the spin speed."},
    {51, "SO_SPIN_REVERSE", "The sector object spins the other way.\nlotag: the spin speed."},
    {52, "SO_BOB_START", "The sector object starts to bob.\nlotag: the bob height."},
    {53, "SO_BOB_SPEED", "How fast the sector object bobs.\nlotag: the bob speed."},
    {55, "SO_TURN_SPEED", "How fast the sector object turns.\nlotag: the turn speed."},
    {56, "LAVA_ERUPT", "Lava spits from here.\nlotag: match."},
    {57, "SECT_EXPLODING_CEIL_FLOOR", "The sector is closed until its match fires, then its ceiling\n"
                                      "drops open by the marker's slopes.\nlotag: match."},
    {58, "SECT_COPY_DEST", "The sector that receives a copied sector.\nlotag: match; same match as its SECT_COPY_SOURCE."},
    {59, "SECT_COPY_SOURCE", "The sector copied to a SECT_COPY_DEST.\nlotag: match."},
    {62, "SO_SHOOT_POINT", "Where a sector object's gun shoots from.\nang: the direction; place it in the object."},
    {63, "SPEAR_TRAP", "A spear shoots when its match fires.\nlotag: match; ang: the direction."},
    {64, "SO_SYNC1", "Moves in step with the other SO_SYNC1 objects."},
    {65, "SO_SYNC2", "Moves in step with the other SO_SYNC2 objects."},
    {66, "DEMO_CAMERA", "A camera spot for demos.\nang: the facing."},
    {68, "SO_LIMIT_TURN", "Limits how far a sector object turns.\nlotag: the angle range."},
    {69, "SPAWN_SPOT", "Things are spawned here when its match fires.\nlotag: match; ang: the facing of what appears."},
    {70, "SO_MATCH_EVENT", "The sector object fires a match when it arrives.\nlotag: the match fired."},
    {71, "SO_SLOPE_FLOOR_TO_POINT", "The object's floor slopes to this point.\nThe marker's z is the height."},
    {72, "SO_SLOPE_CEILING_TO_POINT", "The object's ceiling slopes to this point.\nThe marker's z is the height."},
    {73, "SO_TORNADO", "The sector object whirls like a tornado."},
    {74, "SO_FLOOR_MORPH", "The object's floor morphs about this point.\nlotag: the morph speed."},
    {75, "SO_AMOEBA", "The sector object changes shape like an amoeba."},
    {76, "SO_MAX_DAMAGE", "The damage a killable sector object takes.\nlotag: the most it can take."},
    {77, "SO_RAM_DAMAGE", "Damage the sector object deals when it rams.\nlotag: the damage."},
    {78, "SO_CLIP_BOX", "The clip box of a sector object.\nclipdist and ang: size and turn of the box."},
    {79, "SO_SLIDE", "The sector object slides when it hits walls."},
    {80, "SO_KILLABLE", "The sector object can be destroyed."},
    {81, "SO_AUTO_TURRET", "The sector object's gun aims by itself."},
    {82, "SECT_DAMAGE", "Hurts whoever stands in the sector.\nlotag: damage per hit (0 uses the default)."},
    {84, "WARP_TELEPORTER", "A teleporter: walking in sends you to the other one.\nlotag: the match of its partner."},
    {85, "WARP_CEILING_PLANE", "Going up through this ceiling warps to the floor plane of\nthe same match.\nlotag: match."},
    {86, "WARP_FLOOR_PLANE", "Falling through this floor warps to the ceiling plane of\nthe same match.\nlotag: match."},
    {87, "WARP_COPY_SPRITE1", "Sprites here are shown again at the WARP_COPY_SPRITE2\nof the same match.\nlotag: match."},
    {88, "WARP_COPY_SPRITE2", "The far end of WARP_COPY_SPRITE1.\nlotag: match."},
    {90, "PLAX_GLOB_Z_ADJUST", "Shifts the parallax sky of every sector.\nlotag: the height shift."},
    {91, "PLAX_Z_ADJUST", "Shifts the parallax sky of this sector.\nlotag: the height shift."},
    {92, "SECT_VATOR", "A vertical mover (lift, door) in its sector.\nlotag: match; z: where it moves to;\n"
                       "xvel, yvel: speed and acceleration; hitag of the sector: how it starts."},
    {94, "SECT_VATOR_DEST", "The destination height of a vertical mover.\nThe marker's z is the height."},
    {97, "CEILING_Z_ADJUST", "Sets the height that queries find for the ceiling.\nz: the height used."},
    {98, "FLOOR_Z_ADJUST", "Sets the height that queries find for the floor.\nz: the height used."},
    {99, "FLOOR_SLOPE_DONT_DRAW", "The sloped floor of this sector is not drawn."},
    {100, "SO_SCALE_INFO", "How a sector object grows and shrinks.\nlotag: the scale speed."},
    {101, "SO_SCALE_POINT_INFO", "A point of a scaled sector object."},
    {102, "SO_SCALE_XY_MULT", "The x and y multipliers of a scaled object."},
    {103, "SECT_WALL_MOVE", "Moves the wall point in front of it when its match fires.\nlotag: match; ang: the direction;\n"
                            "the offsets: how far."},
    {104, "SECT_WALL_MOVE_CANSEE", "As SECT_WALL_MOVE, but also opens the line of sight.\nlotag: match."},
    {106, "SECT_SPIKE", "A spike floor or ceiling that moves to the marker's height.\nlotag: match; z: the far height;\n"
                        "x, y: the point the slope turns about."},
    {108, "LIGHTING", "A flickering or switched light of the sector.\nlotag: match; the shades: its range."},
    {109, "LIGHTING_DIFFUSE", "A light that fades over neighbouring sectors.\nlotag: match."},
    {110, "VIEW_LEVEL1", "This sector's ceiling (tile 341) looks into the level above.\nlotag: the stack's match."},
    {111, "VIEW_LEVEL2", "This sector's floor (tile 341) looks into the level below.\nlotag: the stack's match."},
    {112, "VIEW_LEVEL3", "A further sector of a stack (found by the stack search).\nlotag: the stack's match."},
    {113, "VIEW_LEVEL4", "A further sector of a stack (found by the stack search).\nlotag: the stack's match."},
    {114, "VIEW_LEVEL5", "A further sector of a stack (found by the stack search).\nlotag: the stack's match."},
    {115, "VIEW_LEVEL6", "A further sector of a stack (found by the stack search).\nlotag: the stack's match."},
    {120, "VIEW_THRU_CEILING", "The lower anchor of a stack: its x, y against VIEW_THRU_FLOOR\n"
                               "give the offset between the levels.\nlotag: the stack's match (one anchor a match)."},
    {121, "VIEW_THRU_FLOOR", "The upper anchor of a stack: its x, y against VIEW_THRU_CEILING\n"
                             "give the offset between the levels.\nlotag: the stack's match (one anchor a match)."},
    {130, "SO_WALL_DONT_MOVE_UPPER", "The upper walls of the sector object here stay put."},
    {131, "SO_WALL_DONT_MOVE_LOWER", "The lower walls of the sector object here stay put."},
    {132, "BREAKABLE", "Makes the sprite or wall here breakable.\nlotag: match fired when it breaks."},
    {133, "QUAKE_SPOT", "Shakes the view near it when its match fires.\nlotag: match; the distances: its range."},
    {134, "SOUND_SPOT", "Plays a sound when its match fires.\nlotag: match; the sound in its other fields."},
    {135, "SLIDE_SECTOR", "Things in this sector slide."},
    {136, "CEILING_FLOOR_PIC_OVERRIDE", "Overrides the picture of the ceiling or floor.\nlotag: the picture."},
    {140, "TRIGGER_SECTOR", "Entering this sector fires its match.\nlotag: the match fired."},
    {141, "DELETE_SPRITE", "Removes the sprites of its match when it fires.\nlotag: match."},
    {143, "SECT_ROTATOR", "A sector that turns about its pivot when matched.\nlotag: match; the pivot: SECT_ROTATOR_PIVOT."},
    {144, "SECT_ROTATOR_PIVOT", "The point a SECT_ROTATOR turns about.\nlotag: the rotator's match."},
    {145, "SECT_SLIDOR", "A sliding door: its walls slide when matched.\nlotag: match; ang: the direction of the slide."},
    {146, "SECT_CHANGOR", "Changes the sector's pictures when its match fires.\nlotag: match."},
    {147, "SO_DRIVABLE_ATTRIB", "The driving settings of a drivable sector object."},
    {148, "WALL_DONT_STICK", "Nothing sticks to the walls near it."},
    {149, "SPAWN_ITEMS", "Items appear here when its match fires.\nlotag: match."},
    {150, "STOP_SOUND_SPOT", "Stops the sound of a SOUND_SPOT.\nlotag: the match of the sound spot."},
    {200, "BOUND_FLOOR_UPPER", "A bound of a floor mover's range (upper corner)."},
    {201, "BOUND_FLOOR_LOWER", "A bound of a floor mover's range (lower corner)."},
    {202, "BOUND_FLOOR_BASE_OFFSET", "The base offset of a floor mover."},
    {203, "BOUND_FLOOR_OFFSET", "The offset of a floor mover."},
    {500, "SECTOR OBJECT BOUNDS", "Tags 500-600 make a sector object: a group of sectors that\n"
                                  "moves as one (a train, a boat, a turning platform).\n"
                                  "Two markers of one tag frame it: the first at the upper left,\n"
                                  "the second at the lower right of the object's sectors.\n"
                                  "Every sector wholly inside the frame belongs to the object.\n"
                                  "Each object needs its own tag, 500 plus its number.\n"
                                  "Put SECT_SO_CENTER (27) inside: the object turns about it.\n"
                                  "SO_ markers inside the frame set its speed, turning,\n"
                                  "bobbing, spin, scaling and damage; see their own help.\n"
                                  "A track (markers 200-299 of one number) leads the object:\n"
                                  "its lotag on the frame markers names the track to follow.\n"
                                  "Sprites standing in the object ride along with it.\n"
                                  "Keep the frame's sectors closed: walls shared with the\n"
                                  "world outside are moved with the object.\n"
                                  "SECT_SO_DONT_ROTATE and SO_LIMIT_TURN limit the turning.\n"
                                  "Test the object in the game: it starts on its track."},
    {999, "UNTAGGED SPRITE", "This sprite has no marker kind (hitag 0 and lotag 0).\n"
                             "Actors, items and decorations need no tags;\n"
                             "set hitag to a marker kind to make it a marker."},
    {1000, "TV_CAMERA", "The camera a camera-screen wall shows.\nlotag: the screen's match; ang: where it looks."},
    {1002, "AMBIENT", "Loops an ambient sound here.\nlotag: the ambient number 0-82."},
    {1005, "ECHOSPOT", "Echo near it: the player's sound gets reverb.\nang: the radius (|dx| + |dy|); lotag: the level 100-200."},
    {1006, "DRIP_GENERATOR", "Drips fall from here, then it waits.\nlotag: the wait in seconds."},
};

// Appends to out and leaves what is already there, which lets helpfile() build the whole file in
// one string. The text must be a valid zero-terminated string, as the pointer is read without a
// null check. For example, "a\nb" adds "a\r\nb\r\n".
void crlf(std::string &out, const char *text)
{
    // Stops at the terminating zero, so an empty text skips the loop and adds only the closing
    // line ending.
    for (const char *p = text; *p; p++) {
        // Only '\n' is translated and everything else is copied as it is. Text that already held
        // "\r\n" would come out as "\r\r\n", so the table has to keep to bare '\n'.
        if (*p == '\n')
            out += "\r\n";
        else
            out += *p;
    }
    // Closes the last line, so the next append starts on a fresh one. Text that already ends in
    // '\n' therefore gets an empty line after it, which the heading in helpfile() makes use of.
    out += "\r\n";
}

// Paints one 64 by 64 picture. The flag changes two things only, the colour ramp of the pane and
// an extra "2" under the words, so the two surfaces share a layout but can be told apart. Later
// drawing covers earlier drawing, so the order is pane, frame, lettering.
Canvas viewsurface(bool second)
{
    // The starting value 0 does not show in the result, because the loops below set all 64 by 64
    // pixels. The blood drops differ: they leave their background value standing around the shape.
    Canvas cv(64, 64, 0);
    // a pale glass pane with a diagonal sheen, so the surface reads as a window in the editor
    for (int x = 0; x < 64; x++)
        for (int y = 0; y < 64; y++) {
            // Pixels with the same x + y share a value, which makes the stripes diagonal, and the
            // mask repeats them every 32 steps. At x = 20, y = 14 the sum is 34 and the band is 2,
            // which is inside a bright stripe; at x = 10, y = 5 it is 15, which is plain pane.
            const int band = (x + y) & 31;
            // Bands 0 to 3 give a bright stripe four pixels wide along a row. Elsewhere the lowest
            // bit of x ^ y alternates like a chequerboard between 0.55 and 0.65, a light grain
            // that keeps the pane from being flat: x = 10, y = 5 gives 0.65, and its neighbour x =
            // 11, y = 5 gives 0.55.
            const float t = band < 4 ? 0.95f : 0.55f + 0.1f * (float)((x ^ y) & 1);
            // The same brightness is used for both surfaces and only the ramp differs, so the
            // sheen and grain fall on the same pixels in each.
            cv.set(x, y, rampcolour(second ? RAMP_SLATE : RAMP_BLUE, t));
        }
    // The frame is two pixels thick on each side and has to follow the loops, which would
    // otherwise paint over it. The four strips overlap at the corners in one colour, so their
    // order among themselves does not matter.
    cv.rect(0, 0, 64, 2, rampcolour(RAMP_GREY, 0.9f));
    cv.rect(0, 62, 64, 64, rampcolour(RAMP_GREY, 0.9f));
    cv.rect(0, 0, 2, 64, rampcolour(RAMP_GREY, 0.9f));
    cv.rect(62, 0, 64, 64, rampcolour(RAMP_GREY, 0.9f));
    // The two shades come from opposite ends of the grey ramp, so the lettering keeps its contrast
    // on the mid-bright pane as well as where a bright stripe passes behind it.
    const uint8_t ink = rampcolour(RAMP_GREY, 1.0f), shadow = rampcolour(RAMP_GREY, 0.1f);
    biglabel(cv, 12, "VIEW", 2, ink, shadow);
    biglabel(cv, 34, "SURFACE", 1, ink, shadow);
    // Sits below the other two labels and is left out for the first surface, whose picture carries
    // no number.
    if (second) biglabel(cv, 46, "2", 1, ink, shadow);
    return cv;
}

}  // namespace

// Returns the complete file as one string with "\r\n" line endings throughout. Sections follow the
// table's order with no empty line between them, so a section runs from its "@TAG" line to the
// next one or to the end of the text.
std::string helpfile()
{
    std::string out;
    // This heading stands before the first "@TAG" line and so belongs to no section. Its own '\n'
    // plus the ending added by crlf() leaves one empty line between it and the sections.
    crlf(out, "Marker help for the Vorlen editor (F6 on a sprite in 2D mode).\n");
    for (const helpsection &s : sections) {
        // The number is written in decimal without padding, so "@TAG5" is also the beginning of
        // "@TAG50" and "@TAG500". A search has to compare the number up to the line end. The
        // ending is added by hand here because this line does not go through crlf().
        out += "@TAG" + std::to_string(s.tag) + "\r\n";
        crlf(out, s.name);
        // Comes after the name, and may span several lines. Entry 5 as a whole gives "@TAG5",
        // "SECT_NO_RIDE" and then two lines of text.
        crlf(out, s.text);
    }
    return out;
}

// Gives the tags in the order in which helpfile() writes their sections, as a new vector that the
// caller may change freely. A range held by one entry appears once: 500 is listed, while 501 to
// 600 are not.
std::vector<int> helpsections()
{
    std::vector<int> tags;
    for (const helpsection &s : sections) tags.push_back(s.tag);
    return tags;
}

// Appends two entries and leaves those already in the list alone. It does not look for an earlier
// entry with the same tile number, so a second call on one list adds both again.
void addviewsurfacetiles(std::vector<std::pair<int, ArtTile>> &tiles)
{
    tiles.emplace_back(TILE_VIEW_SURFACE, viewsurface(false).tile());
    // The second surface gets its own tile number and the slate pane with the "2", in step with
    // the flag passed here; swapping the flags would put each picture under the other's number.
    tiles.emplace_back(TILE_VIEW_SURFACE2, viewsurface(true).tile());
}

}  // namespace fixtures
