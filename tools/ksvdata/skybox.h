// The sample skybox: six PNG faces for the sky tile, each naming itself, so a person sees at a glance which face
// lies where and whether the seams meet.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "grpwriter.h"
#include "picwriter.h"

namespace fixtures {

constexpr int SKYBOX_FACESIZE = 128;
// The face order of the replacement table: front, right, back, left, top, bottom.
extern const char *const SKYBOX_FACENAMES[6];
// File names in the group file, in the same order ("sky_ft.png" ...).
std::vector<std::string> skyboxfilenames();
// Face i (0..5): a sky darkening upwards with its name in large letters; the four sides carry the horizon line
// across their middle, the top face a sun at its centre, the bottom face a ground colour.
Picture skyboxface(int i);
// Adds the six faces to the group file.
void addskybox(GrpWriter &grp);

}  // namespace fixtures
