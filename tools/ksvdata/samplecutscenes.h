// The sample cutscenes: four short ANM animations, each telling its scene with simple shapes.
#pragma once

#include "grpwriter.h"

#include <cstdint>
#include <vector>

// The intro "ksv.anm" (16 frames), "ksvend.anm" (65), "sumocinm.anm" (60) and "mfcin.anm" (121).
void addsamplecutscenes(fixtures::GrpWriter &grp);
// One cutscene's frames (320 x 200 bytes each, rows top to bottom): 0 intro .. 3 the final boss.
std::vector<std::vector<uint8_t>> samplecutsceneframes(int n);
