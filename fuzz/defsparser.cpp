// Fuzzes the definitions file parser: any text read as statements, blocks and sub-blocks; whatever it defines
// is dropped again before the next run.
#include <cstdint>
#include <cstdio>
#include <string>

#include "hightile.h"
#include "mdsprite.h"
#include "scriptfile.h"
#include "tessarel.h"

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    if (!std::freopen("/dev/null", "w", stdout)) return 0;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    std::string text((const char *)data, size);
    scriptfilerec *sf = scriptfile_fromstring(text.c_str());
    if (!sf) return 0;
    defsparser(sf);
    scriptfile_close(sf);
    scriptfile_clearsymbols();
    hicinit();
    mdinit();
    return 0;
}
