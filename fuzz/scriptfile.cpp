// Fuzzes the script tokenizer: any text, pre-parsed from a string or a file, then read with a mix of getters.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include <unistd.h>

#include "cache1d.h"
#include "scriptfile.h"

static std::string scratchfile;

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    // The getters report every error; the reports are not what is being tested.
    if (!std::freopen("/dev/null", "w", stdout)) return 0;
    pathsearchmode = 1;  // the scratch file is named by its full path
    // A file in memory when the system has such a folder: disk writes would dominate each run.
    std::string name = "/ksv-fuzz-scriptfile-" + std::to_string(getpid()) + ".txt";
    scratchfile = "/dev/shm" + name;
    if (FILE *fp = std::fopen(scratchfile.c_str(), "wb")) {
        std::fclose(fp);
    } else {
        const char *tmp = std::getenv("TMPDIR");
        scratchfile = std::string(tmp ? tmp : "/tmp") + name;
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 2) return 0;
    // The first byte picks the source and seeds the order of getters; the rest is the text.
    uint8_t mode = data[0];
    const char *text = (const char *)data + 1;
    size_t len = size - 1;

    scriptfilerec *sf;
    if (mode & 1) {
        FILE *fp = std::fopen(scratchfile.c_str(), "wb");
        if (!fp) return 0;
        std::fwrite(text, 1, len, fp);
        std::fclose(fp);
        sf = scriptfile_fromfile(scratchfile.c_str());
    } else {
        std::string s(text, len);
        sf = scriptfile_fromstring(s.c_str());
    }
    if (!sf) return 0;

    // Every getter either moves on or reports; the bound keeps a getter that stays put from looping.
    uint32_t pick = mode;
    for (size_t steps = 0; steps < 4 * len + 16 && !scriptfile_eof(sf); steps++) {
        pick = pick * 1103515245u + 12345u;
        int32_t iv;
        double dv;
        char *sv;
        switch ((pick >> 16) % 7) {
        case 0: sv = scriptfile_gettoken(sf); if (sv) (void)std::strlen(sv); break;
        case 1: scriptfile_getstring(sf, &sv); break;
        case 2: scriptfile_getnumber(sf, &iv); break;
        case 3: scriptfile_getdouble(sf, &dv); break;
        case 4: scriptfile_getsymbol(sf, &iv); break;
        case 5: {
            char *end;
            if (scriptfile_getbraces(sf, &end) == 0) {
                for (char *t; (t = scriptfile_gettoken(sf)) && t < end;) (void)scriptfile_getlinum(sf, t);
                if (sf->textptr <= end) sf->textptr = end + 1;
            } else {
                scriptfile_gettoken(sf);
            }
            break;
        }
        case 6: {
            char *t = scriptfile_gettoken(sf);
            if (t) {
                (void)scriptfile_getlinum(sf, t);
                scriptfile_addsymbolvalue(t, (int32_t)len);
            }
            break;
        }
        }
        (void)scriptfile_getlinum(sf, sf->textptr);
    }
    scriptfile_close(sf);
    scriptfile_clearsymbols();
    return 0;
}
