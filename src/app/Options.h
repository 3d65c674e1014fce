#pragma once
// The command line of both programs, read by one parser: each option is a
// row of one table that says which program takes it, so an option means the
// same in the window and in the headless runner.

#include <glm/glm.hpp>

#include <optional>
#include <string>
#include <vector>

enum class Program { Desktop, Sim };

struct Options {
    // Both programs.
    std::optional<unsigned long long> seed;
    std::string dataDir;
    bool autoplay = false;
    // firstfolk
    std::string screenshot;
    long frames = 60;
    std::string inputScript;
    long bench = 0;
    bool printAvatar = false;
    std::vector<std::string> printRects;
    bool audio = true;
    // firstfolk-sim
    float seconds = 10.0f;
    std::optional<int> size;
    std::string dumpWorld;
    std::optional<glm::vec2> stick;
    bool checkInvariants = false;
    bool demo = false;
    bool save = false;
    float saveEvery = 0.0f;
    float memoryEvery = 0.0f;
    bool playOn = false;

    static constexpr int kMaxWorldSize = 1024;

    // 0: run; 1: printed the help; 2: bad arguments (told on stderr).
    static int Parse(Program program, int argc, char** argv, Options& out);
    static std::string Usage(Program program);
};
