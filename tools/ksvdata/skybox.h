// The sample skybox: six PNG faces for the sky tile, cut from one sky that depends only on the view direction.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "grpwriter.h"
#include "picwriter.h"

namespace fixtures {

constexpr int SKYBOX_FACESIZE = 256;
// The faces' file names in the group file, in the order of the replacement table: front, right, back, left, top,
// bottom ("sky_ft.png" ...).
std::vector<std::string> skyboxfilenames();
// Face i (0..5) in that order: the sky seen through that face of a cube round the eye, so neighbouring faces join at
// their seams. Deep blue overhead, pale and hazy over the horizon with hills along it, a sun in the north-east a
// third of the way up, clouds on a layer overhead, and the plain darkening below the horizon.
Picture skyboxface(int i);
// Adds the six faces to the group file.
void addskybox(GrpWriter &grp);

}  // namespace fixtures
