/*
 * Checks the strict reader that turns one JSON line into a BattleCommand, and the list splitter
 * beside it. ParseCommandJson returns either a command or nothing with a reason in its error
 * argument, so the tables pair each line with the expected command, a bare refusal or the exact
 * reason.
 */
#include <gtest/gtest.h>

#include "cli/BattleRunner.h"
#include "cli/CommandJson.h"

using Quorvane::Cli::ParseCommandJson;
using Quorvane::Core::BattleCommand;

// Absent keys take defaults: kind 0, coordinates 0 and empty ids, so an empty object is a move to
// (0,0). Fields the kind does not use are dropped, and kind 9 becomes a wait. Escapes are decoded
// to UTF-8, a surrogate pair to a single four-byte character. The lowest coordinate is written as
// a subtraction because 2147483648 does not fit in an int.
TEST(CommandJson, ReadsCommandObjects) {
    const std::vector<std::pair<std::string, BattleCommand>> cases{
        {R"({"kind":1,"unitId":"p0","x":0,"y":0,"targetId":"e1"})", BattleCommand::Attack("p0", "e1")},
        {R"({"kind":0,"unitId":"p0","x":-3,"y":7})", BattleCommand::Move("p0", {-3, 7})},
        {R"({"unitId":"p0"})", BattleCommand::Move("p0", {0, 0})},
        {R"( { "targetId" : "x" , "kind" : 9 , "unitId" : "p0" } )", BattleCommand::Wait("p0")},
        {R"({})", BattleCommand::Move("", {0, 0})},
        {R"({"kind":1,"unitId":"p\u0131\"\\\/\n","targetId":"\ud83d\ude00"})",
         BattleCommand::Attack("pı\"\\/\n", "\xF0\x9F\x98\x80")},
        {R"({"kind":0,"unitId":"Işık","x":2147483647,"y":-2147483648})",
         BattleCommand::Move("Işık", {2147483647, -2147483647 - 1})},
    };
    for (const auto& [line, expected] : cases) {
        std::string error;
        const auto command = ParseCommandJson(line, error);
        ASSERT_TRUE(command.has_value()) << line << ": " << error;
        EXPECT_EQ(*command, expected) << line;
    }
}

// Stricter than plain JSON in places: key case matters, and duplicate or unknown keys, nulls, and
// numbers with a fraction or exponent are refused. So are lone surrogates, raw control characters
// and broken UTF-8.
TEST(CommandJson, RefusesEverythingElse) {
    const std::vector<std::string> cases{
        "",
        "[]",
        "{",
        R"({"kind":1,})",
        R"({"kind":1} x)",
        R"({"kind":1}{})",
        R"({"kind":"1"})",
        R"({"kind":1.0})",
        R"({"kind":1e2})",
        R"({"kind":01})",
        R"({"kind":-})",
        R"({"kind":2147483648})",
        R"({"kind":null})",
        R"({"kind":true})",
        R"({"unitId":5})",
        R"({"unitId":null})",
        R"({"kind":1,"kind":2})",
        R"({"Kind":1})",
        R"({"extra":1})",
        R"({kind:1})",
        R"({'kind':1})",
        R"({"unitId":"a\x"})",
        R"({"unitId":"\ud83d"})",
        R"({"unitId":"\ude00"})",
        R"({"unitId":"\u12"})",
        "{\"unitId\":\"a\tb\"}",
        "{\"unitId\":\"\xC3\"}",
        "{\"unitId\":\"\xED\xA0\x80\"}",
        R"({"unitId":"abc)",
        R"({"targetId":{"a":1}})",
    };
    for (const std::string& line : cases) {
        std::string error;
        EXPECT_FALSE(ParseCommandJson(line, error).has_value()) << line;
        EXPECT_FALSE(error.empty()) << line;
    }
}

// Every separator starts a new piece, so an empty text gives one empty piece, not an empty list.
TEST(BattleRunner, SplitListKeepsEmptyPieces) {
    EXPECT_EQ(Quorvane::Cli::SplitList("a,,b", ','), (std::vector<std::string>{"a", "", "b"}));
    EXPECT_EQ(Quorvane::Cli::SplitList("", ';'), (std::vector<std::string>{""}));
}

// Byte positions count from 1: the last line is 10 bytes long, so byte 11 is just past its end.
TEST(CommandJson, SaysWhatIsWrongWithALine) {
    const std::vector<std::pair<std::string, std::string>> cases{
        {R"({"kind":1,"kind":2})", R"(duplicate key "kind")"},
        {R"({"unitId":"p0","Kind":1})", R"(unknown key "Kind")"},
        {R"({"kind":"1"})", R"(bad value for "kind")"},
        {R"({"targetId":null})", R"(bad value for "targetId")"},
        {"[]", "expected a JSON object"},
        {R"({"kind":1,)", "malformed JSON near byte 11"},
    };
    for (const auto& [line, reason] : cases) {
        std::string error;
        EXPECT_FALSE(ParseCommandJson(line, error).has_value()) << line;
        EXPECT_EQ(error, reason) << line;
    }
}
