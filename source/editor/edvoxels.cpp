// The editor's voxel list "ksvvoxfil.txt": which tiles the 3D view draws as which voxel models.
#include "edstub.h"

#include "baselayer.h"
#include "tessarel.h"
#include "tiles.h"
#include "vorlenscript.h"

#include <cstdlib>
#include <cstring>

void LoadKVXFromScript(const char *filename)
{
    for (int16_t &v : aVoxelArray) v = -1;
    if (!LoadScriptFile(filename)) return;
    while (script_p < scriptend_p) {
        GetToken(1);
        if (endofscript) break;
        const int32_t line = scriptline;
        const long tile = std::atol(token);
        // a line short of its voxel number or file name is named and passed over (the tokenizer said which)
        GetToken(0);
        if (scriptincomplete) {
            scriptincomplete = 0;
            continue;
        }
        const long vox = std::atol(token);
        GetToken(0);
        if (scriptincomplete) {
            scriptincomplete = 0;
            continue;
        }
        if (tile < 0 || tile >= MAXTILES || vox < 0 || vox >= MAXVOXELS) {
            initprintf("%s: line %d: tile %ld or voxel %ld out of range\n", filename, (int)line, tile, vox);
            continue;
        }
        if (qloadkvx((int32_t)vox, token) == 0) aVoxelArray[tile] = (int16_t)vox;
        if (vox >= nextvoxid) nextvoxid = (int32_t)vox + 1;
    }
    FreeScriptFile();
}
