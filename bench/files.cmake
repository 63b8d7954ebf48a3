find_package(ZLIB REQUIRED)
# zlib only makes the compressed input (through the ZIP writer fixture).
ksv_bench(bench_files SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/files_bench.cpp LIBS vorlen ZLIB::ZLIB)
