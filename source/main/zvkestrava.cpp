// Entry point of the game program.
#include <cstdio>

// pending: the platform layer's main() builds the argument vector and hands over to the game's app_main
int main(int argc, char **argv)
{
    (void)argc;
    (void)argv;
    std::printf("ZVKestrava: the game is not playable yet; the engine is being built.\n");
    return 0;
}
