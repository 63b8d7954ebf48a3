// The editor program. Its process entry is the platform layer's, which hands over to app_main in src/editor/editormain.cpp.
