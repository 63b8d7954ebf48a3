ksv_fuzz(demo SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/demo.cpp ${PROJECT_SOURCE_DIR}/tests/game/gamesim.cpp LIBS kestrava)
target_include_directories(demo PRIVATE ${PROJECT_SOURCE_DIR}/tests/game)
