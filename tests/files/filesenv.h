// A clean file layer per test: a scratch working folder, no search paths, groups or archives.
#pragma once

#include "bytes.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

class FilesEnv : public ::testing::Test {
public:
    // Reads a whole handle from its current position.
    static std::vector<uint8_t> readall(int32_t h);

protected:
    void SetUp() override;
    void TearDown() override;
    // Writes a file below the scratch folder (folders made as needed).
    void put(const std::string &rel, const std::vector<uint8_t> &data);
    void put(const std::string &rel, const std::string &text);
    std::string path(const std::string &rel) const { return tmp_->file(rel); }

private:
    std::unique_ptr<fixtures::TempDir> tmp_;
    std::string oldcwd_;
};

std::vector<uint8_t> randombytes(size_t n, uint32_t seed);
// Bytes that compress: words from a small vocabulary with random runs.
std::vector<uint8_t> textbytes(size_t n, uint32_t seed);
std::vector<uint8_t> tobytes(const std::string &s);
