// quorvane-battle: the headless battle runner. The game server, the benchmarks and outside
// differential checks drive the battle rules through it, so its output is fixed byte for byte.
#include <iostream>
#include <string>
#include <vector>

#include "cli/BattleRunner.h"

int main(int argc, char** argv) {
    std::ios::sync_with_stdio(false);
    const std::vector<std::string> args(argv + 1, argv + argc);
    std::string error;
    const auto options = Quorvane::Cli::ParseArguments(args, error);
    if (!options) {
        std::cerr << "quorvane-battle: " << error << '\n' << Quorvane::Cli::Usage;
        return 2;
    }
    const int code = Quorvane::Cli::RunBattle(*options, std::cin, std::cout, std::cerr);
    std::cout.flush();
    return code;
}
