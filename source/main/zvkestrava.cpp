// The game program. Its process entry is the platform layer's, which hands over to app_main in game.cpp.
