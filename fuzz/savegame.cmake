ksv_fuzz(savegame SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/savegame.cpp ${PROJECT_SOURCE_DIR}/tests/game/gamesim.cpp
         LIBS kestrava)
target_include_directories(savegame PRIVATE ${PROJECT_SOURCE_DIR}/tests/game)
