#pragma once

// The command line every screenshot tool shares: `TOOL DIR WIDTHxHEIGHT`, one window shape per
// process (one GL context each), against a reference server of its own.
#include "tests/app/ReferenceServer.h"

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>

namespace Quorvane::App::Testing {

using ShootAtSize = bool (*)(const std::filesystem::path& dir, const std::string& origin, int32_t width,
                             int32_t height);

// Reads `DIR WIDTHxHEIGHT`; false, with the usage printed, when the command line is not that.
inline bool ReadShotArguments(int argc, char** argv, const char* program, int& width, int& height) {
    if (argc != 3 || std::sscanf(argv[2], "%dx%d", &width, &height) != 2 || width < 64 || height < 64 || width > 8192 ||
        height > 8192) {
        std::fprintf(stderr, "usage: %s DIR WIDTHxHEIGHT\n", program);
        return false;
    }
    return true;
}

inline int ShotToolMain(int argc, char** argv, const char* program, ShootAtSize shoot) {
    int width = 0, height = 0;
    if (!ReadShotArguments(argc, argv, program, width, height)) {
        return 2;
    }
    ReferenceServer server;
    return shoot(argv[1], server.Origin(), width, height) ? 0 : 1;
}

} // namespace Quorvane::App::Testing
