// Fuzzes the configuration file reader: any text parses, every getter stays inside its destination, and
// what the writer puts out reads back to the same file.
#include "scriplib.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>

static std::string savedtext(int32_t h, const std::string &path)
{
    if (SCRIPT_Save(h, path.c_str()) != 0) abort();
    std::string text;
    FILE *f = fopen(path.c_str(), "rb");
    if (!f) abort();
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof(buf), f)) > 0) text.append(buf, n);
    fclose(f);
    return text;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static std::string path = [] {
        const char *dir = access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp";
        return std::string(dir) + "/ksvfuzz-config-" + std::to_string(getpid()) + ".cfg";
    }();
    if (size > 1 << 20) return 0;
    // The parser must not read past the data: give it an exact-size copy.
    char *copy = static_cast<char *>(malloc(size ? size : 1));
    memcpy(copy, data, size);
    fflush(stdout);
    FILE *keep = stdout;
    stdout = fopen("/dev/null", "w");  // the parser reports bad lines; not of interest here

    int32_t h = SCRIPT_Init("fuzz");
    SCRIPT_ParseBuffer(h, copy, (int32_t)size);
    for (int32_t s = 0; s < SCRIPT_NumberSections(h); s++) {
        const char *sec = SCRIPT_Section(h, s);
        for (int32_t e = 0; e < SCRIPT_NumberEntries(h, sec); e++) {
            const char *ent = SCRIPT_Entry(h, sec, e);
            char small[4], a[16], b[3];
            SCRIPT_GetString(h, sec, ent, small, sizeof(small));
            SCRIPT_GetDoubleString(h, sec, ent, a, sizeof(a), b, sizeof(b));
            int32_t n;
            SCRIPT_GetNumber(h, sec, ent, &n);
            SCRIPT_GetBoolean(h, sec, ent, &n);
            double d;
            SCRIPT_GetDouble(h, sec, ent, &d);
        }
    }
    // Writing, reading back and writing again gives the same text.
    std::string first = savedtext(h, path);
    int32_t h2 = SCRIPT_Init("again");
    if (SCRIPT_ParseBuffer(h2, first.data(), (int32_t)first.size()) != 0) abort();
    std::string second = savedtext(h2, path);
    if (first != second) abort();
    SCRIPT_Free(h2);
    SCRIPT_Free(h);

    fclose(stdout);
    stdout = keep;
    free(copy);
    return 0;
}
