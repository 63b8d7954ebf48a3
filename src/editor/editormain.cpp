// Entry point of the map editor program.
#include <cstdio>

// pending: the platform layer's main() hands over to the editor's app_main
int main(int argc, char **argv)
{
    (void)argc;
    (void)argv;
    std::printf("Vorlen Editor for ZVKestrava: the editor is not usable yet.\n");
    return 0;
}
