ksv_fuzz(game_config SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/game_config.cpp LIBS kestrava)
