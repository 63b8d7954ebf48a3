// Fuzzes the ZIP reader (central directory, local headers, stored and deflated members through the
// stream and the file handles) and the memory-to-memory inflater.
#include "cache1d.h"
#include "kzip.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const std::string name = "fuzz.zip";
    FILE *f = std::fopen(name.c_str(), "wb");
    if (!f) return 0;
    std::fwrite(data, 1, size, f);
    std::fclose(f);

    if (kzaddstack(name.c_str()) == 0) {
        std::vector<std::string> members;
        char buf[300];
        kzfindfilestart("*");  // the (empty) working folder, then the archive's members
        while (kzfindfile(buf, sizeof(buf)) && members.size() < 32)
            if (buf[0] == '|') members.push_back(buf);
        for (const std::string &m : members) {
            if (!kzopen(m.c_str())) continue;
            static uint8_t out[70000];
            int32_t len = kzfilelength();
            int32_t total = 0;
            for (int k = 0; k < 64; k++) {
                int32_t r = kzread(out, sizeof(out));
                if (r <= 0) break;
                total += r;
            }
            kzseek(len / 3, 0);
            kzread(out, 5000);
            kzseek(-40000, 1);
            kzread(out, 100);
            kzgetc();
            kzeof();
            kzclose();
            (void)total;
        }
        // The same members through two handles read in turn.
        if (!members.empty()) {
            int32_t h1 = kopen4load(members[0].c_str() + 1, KOPEN_NODISK);
            int32_t h2 = kopen4load(members.back().c_str() + 1, KOPEN_NODISK);
            uint8_t b[3000];
            for (int k = 0; k < 8; k++) {
                kread(h1, b, sizeof(b));
                kread(h2, b, sizeof(b));
            }
            klseek(h1, 0, 0);
            kread(h1, b, sizeof(b));
            kclose(h1);
            kclose(h2);
        }
    }
    kzuninit();

    // The inflater on the raw bytes, as a zlib stream and as raw deflate, into a bounded buffer.
    static uint8_t out[1 << 18];
    int32_t produced;
    kzinflate(data, (int32_t)size, out, sizeof(out), KZ_ZLIB, &produced);
    kzinflate(data, (int32_t)size, out, (int32_t)(size % sizeof(out)), KZ_RAW, &produced);
    return 0;
}

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    static char dir[] = "/tmp/ksvfuzz-zipXXXXXX";
    if (mkdtemp(dir) && chdir(dir) == 0) {
    }
    std::freopen("/dev/null", "w", stdout);
    return 0;
}
