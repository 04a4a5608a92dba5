/*
 * Runs the quorvane-battle program as a child process and checks its standard output, error text
 * and exit code. A test builds an argument list, often through With, and RunBattleCli passes it
 * through a shell with the input and error streams tied to temporary files. The output is then
 * split into tab-separated lines: a start state, one line per activation or command, and an
 * outcome. Exit code 2 stands for input that was refused, and 1 for a replay file that was
 * readable but did not reach its recorded end.
 */
#include "tests/replay/PlannedReplay.h"
#include "wire/Json.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

// ExitCode stays -1 when the pipe cannot be opened or the shell does not exit normally, so it
// cannot be mistaken for one of the codes 0, 1 and 2 that the tests expect.
struct RunResult {
    int ExitCode = -1;
    std::string Out;
    std::string Err;
};

// Makes one shell word of an argument. Nothing is special inside single quotes except the quote
// itself, so that one closes the string, adds an escaped quote and opens it again: it's becomes
// 'it'\''s'. Without this, the semicolons in a gear list would end the command.
std::string Quoted(const std::string& argument) {
    std::string quoted = "'";
    for (const char c : argument) {
        quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    }
    return quoted + "'";
}

// Binary mode keeps the bytes as they were written. A file that cannot be opened gives an empty
// string.
std::string ReadFile(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

// Runs quorvane-battle with the arguments and the given standard input.
RunResult RunBattleCli(const std::vector<std::string>& args, const std::string& input = "") {
    // The process id keeps test processes that run at the same time apart. Calls within one
    // process share the name, so they must run one after another.
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("quorvane-battle-test-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    const std::filesystem::path in = dir / "in";
    const std::filesystem::path err = dir / "err";
    // The temporary stream is closed at the end of this statement, so the input is fully on disk
    // before the shell opens it.
    std::ofstream(in, std::ios::binary) << input;
    std::string command = Quoted(QUORVANE_BATTLE_BINARY);
    for (const std::string& argument : args) {
        command += " " + Quoted(argument);
    }
    // Only standard output is left on the pipe; the error text goes to a file so that the two can
    // be checked separately.
    command += " <" + Quoted(in.string()) + " 2>" + Quoted(err.string());
    RunResult result;
    FILE* pipe = ::popen(command.c_str(), "r");
    if (pipe == nullptr) {
        return result;
    }
    char buffer[4096];
    // Reads to the end of the stream before closing it, since a child with much output would
    // otherwise block on a full pipe. Appending by count also keeps zero bytes.
    for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) {
        result.Out.append(buffer, n);
    }
    const int status = ::pclose(pipe);
    // pclose returns a wait status, not an exit code, so it has to be unpacked first.
    result.ExitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    // Must be read before the directory is removed.
    result.Err = ReadFile(err);
    std::filesystem::remove_all(dir);
    return result;
}

// A final newline adds no empty line, but empty lines in between are kept: "a\n\nb\n" gives three
// entries. A carriage return would stay at the end of its line.
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream stream(text);
    for (std::string line; std::getline(stream, line);) {
        lines.push_back(line);
    }
    return lines;
}

size_t CountTabs(const std::string& line) { return static_cast<size_t>(std::count(line.begin(), line.end(), '\t')); }

// The match whose opening state is StandardStart; the two must change together.
const std::vector<std::string> StandardArgs{
    "--arena", "acik_saha", "--player", "NeonRay,IronBulk,ByteHex", "--enemy", "VoltEdge,GlacierMind,EmberFang"};

// The mode has to come first and the extra options last: With("auto", {"--max-activations", "3"})
// gives auto, the six standard arguments, then the two extra ones.
std::vector<std::string> With(const std::string& mode, std::vector<std::string> extra = {}) {
    std::vector<std::string> args{mode};
    args.insert(args.end(), StandardArgs.begin(), StandardArgs.end());
    args.insert(args.end(), extra.begin(), extra.end());
    return args;
}

// The word start, a tab and the state fingerprint: round 1, e0_VoltEdge to act, then each unit as
// id:health@x,y#stats. For NeonRay that is 18 health at (2,0), with attack 10 first and speed 6
// last among the stats.
const std::string StandardStart =
    "start\tr1|te0_VoltEdge|e0_VoltEdge:20@2,7#8/4/9;e1_GlacierMind:24@3,7#6/6/5;e2_EmberFang:20@4,7#9/4/8;"
    "p0_NeonRay:18@2,0#10/3/6;p1_IronBulk:32@3,0#4/10/3;p2_ByteHex:22@4,0#2/5/7;";

} // namespace

TEST(BattleCli, AutoPlaysTheStandardMatchToItsEnd) {
    const RunResult result = RunBattleCli(With("auto"));
    ASSERT_EQ(result.ExitCode, 0) << result.Err;
    EXPECT_EQ(result.Err, "");
    // Guards the call to back() below, which is undefined on an empty string.
    ASSERT_FALSE(result.Out.empty());
    EXPECT_EQ(result.Out.back(), '\n');
    EXPECT_EQ(result.Out.find('\r'), std::string::npos);
    const std::vector<std::string> lines = Lines(result.Out);
    ASSERT_GE(lines.size(), 3u);
    EXPECT_EQ(lines.front(), StandardStart);
    // The state in a line is the one after the activation: VoltEdge already stands on (2,3) and
    // the turn has passed to e2_EmberFang.
    EXPECT_EQ(lines[1].rfind("e0_VoltEdge\tyaklaşıyor (2,3)\t0\tr1|te2_EmberFang|e0_VoltEdge:20@2,3#8/4/9;", 0), 0u);
    // Leaves out the start and outcome lines, which have fewer fields. An activation line has four
    // fields, hence three tabs.
    for (size_t i = 1; i + 1 < lines.size(); ++i) {
        EXPECT_EQ(CountTabs(lines[i]), 3u) << lines[i];
    }
    EXPECT_EQ(lines.back(), "outcome\t2\t8");
}

// The limit counts activations, not rounds: 3 gives a start line, three activations and an
// outcome, so five lines. A limit of 0 is valid and leaves just the start and the outcome.
TEST(BattleCli, AutoStopsAfterTheGivenNumberOfActivations) {
    const std::vector<std::string> lines = Lines(RunBattleCli(With("auto", {"--max-activations", "3"})).Out);
    ASSERT_EQ(lines.size(), 5u);
    EXPECT_EQ(lines.back(), "outcome\t0\t1");
    EXPECT_EQ(Lines(RunBattleCli(With("auto", {"--max-activations", "0"})).Out).size(), 2u);
}

// Entries are split by semicolons and items by commas. The pieces "=x" and "bozuk" name no
// character with an item and are passed over without failing the run. With no activations the
// start line shows the bare effect of the gear: NeonRay goes from 10/3/6 to 15/3/9, IronBulk from
// 32 health and 4/10/3 to 48 and 4/18/1, and ByteHex stays as it was.
TEST(BattleCli, GearLinesChangeTheStats) {
    const RunResult result = RunBattleCli(With(
        "auto", {"--player-gear", "NeonRay=w_plazma@2,t_veri;IronBulk=a_titan;=x;bozuk", "--max-activations", "0"}));
    ASSERT_EQ(result.ExitCode, 0);
    EXPECT_NE(result.Out.find("p0_NeonRay:18@2,0#15/3/9;p1_IronBulk:48@3,0#4/18/1;p2_ByteHex:22@4,0#2/5/7;"),
              std::string::npos)
        << result.Out;
}

// An unknown character is reported but is no error: the exit code stays 0 and the rest of the side
// is still placed. An unknown arena, by contrast, is refused in RefusesBadCommandLines.
TEST(BattleCli, UnknownNamesAreSkippedWithALine) {
    const RunResult result = RunBattleCli(
        {"auto", "--arena", "zikzak", "--player", "NeonRay,Kimse", "--enemy", "EmberFang", "--max-activations", "0"});
    EXPECT_EQ(result.ExitCode, 0);
    EXPECT_EQ(result.Err, "Kadroda olmayan karakter: Kimse\n");
    EXPECT_NE(result.Out.find("p0_NeonRay:18@3,0#"), std::string::npos);
}

// Five input lines give four commands, as the blank one is skipped without a result; with start
// and outcome that makes six output lines. Each result line begins with a code, 0 for a command
// carried out and 3 for one out of range, followed by the state after it. A refused command leaves
// the turn where it was and does not change the exit code. The input also covers a CRLF ending,
// spaces between tokens and an empty targetId.
TEST(BattleCli, ReplayExecutesEachLineAndReportsResults) {
    const std::string input = "{\"kind\":0,\"unitId\":\"e0_VoltEdge\",\"x\":2,\"y\":4}\n"
                              "\n"
                              "{\"kind\":0,\"unitId\":\"e0_VoltEdge\",\"x\":7,\"y\":0,\"targetId\":\"\"}\r\n"
                              "{ \"kind\" : 2 , \"unitId\" : \"e0_VoltEdge\" }\n"
                              "{\"kind\":1,\"unitId\":\"e2_EmberFang\",\"targetId\":\"p0_NeonRay\"}\n";
    const RunResult result = RunBattleCli(With("replay"), input);
    ASSERT_EQ(result.ExitCode, 0) << result.Err;
    const std::vector<std::string> lines = Lines(result.Out);
    ASSERT_EQ(lines.size(), 6u);
    EXPECT_EQ(lines[0], StandardStart);
    EXPECT_EQ(lines[1].rfind("0\tr1|te0_VoltEdge|e0_VoltEdge:20@2,4#", 0), 0u);
    EXPECT_EQ(lines[2].rfind("3\tr1|te0_VoltEdge|", 0), 0u);  // out of reach
    EXPECT_EQ(lines[3].rfind("0\tr1|te2_EmberFang|", 0), 0u); // the wait passes the turn on
    EXPECT_EQ(lines[4].rfind("3\t", 0), 0u);                  // EmberFang cannot reach NeonRay
    EXPECT_EQ(lines[5], "outcome\t0\t1");
}

// Standard input is run as it is read: the first command has already been carried out and printed
// when the trailing comma in the second stops the run. So there is a start line and one result, no
// outcome line, and the third command is not reached. The error counts lines from 1.
TEST(BattleCli, ReplayStopsAtAMalformedLine) {
    const std::string input = "{\"kind\":2,\"unitId\":\"e0_VoltEdge\"}\n{\"kind\":2,\"unitId\":\"e2_EmberFang\",}\n"
                              "{\"kind\":2,\"unitId\":\"e2_EmberFang\"}\n";
    const RunResult result = RunBattleCli(With("replay"), input);
    EXPECT_EQ(result.ExitCode, 2);
    const std::vector<std::string> lines = Lines(result.Out);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[1].rfind("0\tr1|te2_EmberFang|", 0), 0u);
    EXPECT_NE(result.Err.find("line 2"), std::string::npos) << result.Err;
}

// Covers a missing or unknown mode, an unknown arena, a missing option or value, an unknown or
// repeated option, counts that are negative, followed by other text or too large, and an option
// that belongs to the other mode. All must be refused before anything is printed.
TEST(BattleCli, RefusesBadCommandLines) {
    const std::vector<std::vector<std::string>> cases{
        {},
        {"fight"},
        {"auto", "--arena", "yok", "--player", "NeonRay", "--enemy", "EmberFang"},
        {"auto", "--arena", "acik_saha", "--player", "NeonRay"},
        {"auto", "--arena", "acik_saha", "--player", "NeonRay", "--enemy"},
        {"auto", "--arena", "acik_saha", "--player", "NeonRay", "--enemy", "EmberFang", "--speed", "2"},
        {"auto", "--arena", "acik_saha", "--arena", "koridor", "--player", "NeonRay", "--enemy", "EmberFang"},
        With("auto", {"--max-activations", "-1"}),
        With("auto", {"--max-activations", "12x"}),
        With("auto", {"--max-activations", "99999999999"}),
        With("replay", {"--max-activations", "5"}),
    };
    for (const std::vector<std::string>& args : cases) {
        const RunResult result = RunBattleCli(args);
        // Names the failing case in the message, since all of them share the same checks.
        std::string joined;
        for (const std::string& argument : args) {
            joined += argument + " ";
        }
        EXPECT_EQ(result.ExitCode, 2) << joined;
        EXPECT_EQ(result.Out, "") << joined;
        EXPECT_NE(result.Err.find("quorvane-battle: "), std::string::npos) << joined;
    }
}

// An exported replay: one line per command as for standard input, then a word on whether the
// commands reach the state the file records.
TEST(BattleCli, ReplayFileRunsItsCommandsAndChecksTheRecordedEnd) {
    const Quorvane::Wire::MatchReplay good = Quorvane::Replay::Testing::PlannedReplay();
    struct Case {
        const char* name;
        std::string text;
        int exitCode;
        const char* errorPart; // empty: no error text
    };
    // Spoils a copy, so good stays intact and each case differs from it by a single fault.
    auto spoiled = [&](auto spoil) {
        Quorvane::Wire::MatchReplay replay = good;
        spoil(replay);
        return Quorvane::Wire::Json::Write(replay);
    };
    // Code 0 means the recorded end was reached, 1 that the file was readable but the battle went
    // another way, and 2 that the file was refused. Commands are counted from 1 in the error text,
    // so spoiling commands[1] is reported as command 2.
    const Case cases[] = {
        {"intact", Quorvane::Wire::Json::Write(good), 0, ""},
        {"another end", spoiled([](auto& r) { r.fingerprint = "r1|t-|"; }), 1, "recorded fingerprint"},
        {"refused command", spoiled([](auto& r) { r.commands[1].unitId = "kimse"; }), 1, "command 2 of"},
        {"commands not a list", R"({"matchId":"m","setup":{},"commands":"bozuk","fingerprint":""})", 2,
         "bad value for \"commands\""},
        {"a command of the wrong type", R"({"setup":{},"commands":[{"kind":"saldir"}]})", 2, "bad value for"},
        {"cut short", Quorvane::Wire::Json::Write(good).substr(0, 300), 2, "malformed JSON"},
        {"a field too large", R"({"setup":{"width":100000,"height":8},"commands":[]})", 2, "çok geniş"},
    };
    const auto path = std::filesystem::temp_directory_path() / ("quorvane-replay-" + std::to_string(::getpid()));
    for (const Case& c : cases) {
        // Opening the file truncates it, so each case replaces the text of the one before.
        std::ofstream(path, std::ios::binary) << c.text;
        const RunResult result = RunBattleCli({"replay", path.string()});
        EXPECT_EQ(result.ExitCode, c.exitCode) << c.name << ": " << result.Err;
        // A refused file prints nothing, not even the start line, unlike standard input, which is
        // run line by line.
        if (c.exitCode == 2) {
            EXPECT_EQ(result.Out, "") << c.name;
        } else {
            const std::vector<std::string> lines = Lines(result.Out);
            // One line per command plus start and outcome. This holds for the refused command too,
            // so the replay goes on to the end after it.
            ASSERT_EQ(lines.size(), good.commands.size() + 2) << c.name;
            EXPECT_EQ(lines.front(), StandardStart) << c.name;
            EXPECT_EQ(lines.back().rfind("outcome\t", 0), 0u) << c.name;
        }
        if (std::string(c.errorPart).empty()) {
            EXPECT_EQ(result.Err, "") << c.name;
        } else {
            EXPECT_NE(result.Err.find(c.errorPart), std::string::npos) << c.name << ": " << result.Err;
        }
    }
    // The file is removed first so that the same path can then serve as the missing one.
    std::filesystem::remove(path);
    const RunResult missing = RunBattleCli({"replay", path.string()});
    EXPECT_EQ(missing.ExitCode, 2);
    EXPECT_NE(missing.Err.find("cannot read"), std::string::npos) << missing.Err;
}
