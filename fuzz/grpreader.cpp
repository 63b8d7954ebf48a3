// Fuzzes the group file reader: the directory checks, then every member read, sought and listed.
#include "cache1d.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // Group files are found along the search paths, so the file sits in the working folder.
    static const std::string name = "fuzz.grp";
    FILE *f = std::fopen(name.c_str(), "wb");
    if (!f) return 0;
    std::fwrite(data, 1, size, f);
    std::fclose(f);

    if (initgroupfile(name.c_str()) >= 0) {
        klistentry *l = klistpath("", "*", KLIST_FILES | KLIST_NODISK);
        int32_t n = 0;
        for (klistentry *e = l; e && n < 64; e = e->next, n++) {
            int32_t h = kopen4load(e->name, KOPEN_NODISK);
            if (h < 0) continue;
            uint8_t buf[4096];
            int32_t len = kfilelength(h);
            while (kread(h, buf, sizeof(buf)) > 0) {
            }
            klseek(h, len / 2, 0);
            kread(h, buf, 100);
            klseek(h, -7, 2);
            kread(h, buf, 100);
            klseek(h, 20, 2);
            kread(h, buf, 100);
            klseek(h, -100000, 1);
            kread(h, buf, 100);
            ktell(h);
            kclose(h);
        }
        klistfree(l);
        kopen4load("A", KOPEN_FIRSTGROUP);
        for (int32_t h = 0; h < MAXOPENFILES; h++) kclose(h);
        uninitgroupfile();
    }
    return 0;
}

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    static char dir[] = "/tmp/ksvfuzz-grpXXXXXX";
    if (mkdtemp(dir) && chdir(dir) == 0) {
    }
    // Quiet: the reader reports every damaged file it refuses.
    std::freopen("/dev/null", "w", stdout);
    return 0;
}
