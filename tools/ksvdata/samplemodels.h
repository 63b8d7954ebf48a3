// The sample models and the definitions file: a small box figure as an MD2 and an MD3 model with PNG skins,
// and "ksv.def" (with its included "ksvmdl.def") tying them, the replacement pictures, the skybox, a tint and
// the house voxel to their tiles.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "artcore.h"
#include "grpwriter.h"
#include "picwriter.h"

namespace fixtures {

// The figure's frames in order: "stand", then "wave1" .. "wave4" with the right arm raised ever higher.
extern const char *const FIGURE_FRAMES[5];
// The figure as an MD2 file (one skin, "figure.png") and as an MD3 file with a "body" and an "arms" surface.
std::vector<uint8_t> figuremd2();
std::vector<uint8_t> figuremd3();
// A 64 x 64 skin: the front quarter a face, the back, sides and top each their own plain colour.
Picture figureskin(uint32_t body, uint32_t front);
// A 64 x 64 tile naming its model in two lines of large letters (A D E F G H I M U V W 2 3).
Canvas modelnametile(const char *line1, const char *line2);
// The definitions file and its included file.
std::string ksvdef();
std::string ksvmdldef();
// Adds the models, their skins and the two definitions files to the group file.
void addsamplemodels(GrpWriter &grp);

}  // namespace fixtures
