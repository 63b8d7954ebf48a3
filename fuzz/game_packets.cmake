ksv_fuzz(game_packets SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/game_packets.cpp ${PROJECT_SOURCE_DIR}/tests/game/gamesim.cpp
         LIBS kestrava)
target_include_directories(game_packets PRIVATE ${PROJECT_SOURCE_DIR}/tests/game)
