/*
 * Checks both directions of the JSON layer: text read into records through their JsonFields
 * tables, and records or strings written out as text. The first reads name no rules; a later table
 * sends each of its texts through Lenient, Strict and Exact and compares the reported problem as
 * well as the result. A failed read gives an empty optional rather than a half-filled record.
 */
#include "wire/Json.h"

#include <gtest/gtest.h>

namespace Quorvane::Wire::Json {
namespace {

struct Inner {
    std::string id;
    int32_t value = 0;
    static constexpr auto JsonFields() { return std::tuple{Key("id", &Inner::id), Key("value", &Inner::value)}; }
};

// The defaults of `name` and `count` are neither empty nor zero, so a field the read left alone
// looks different from one it cleared.
struct Sample {
    std::string name = "default";
    int32_t count = 7;
    bool flag = false;
    std::vector<std::string> tags;
    std::vector<int32_t> pairs;
    std::optional<std::vector<Inner>> units;
    std::optional<Inner> nested;
    static constexpr auto JsonFields() {
        return std::tuple{Key("name", &Sample::name),    Key("count", &Sample::count), Key("flag", &Sample::flag),
                          Key("tags", &Sample::tags),    Key("pairs", &Sample::pairs), Key("units", &Sample::units),
                          Key("nested", &Sample::nested)};
    }
};

TEST(JsonReadTest, ReadsEveryListedKeyAndIgnoresTheRest) {
    const auto sample = Read<Sample>(R"({"name":"Işık","count":-3,"flag":true,"tags":["a","b"],"pairs":[1,2,3],
        "units":[{"id":"u1","value":5,"extra":{"deep":[1]}}],"nested":{"id":"n"},"unknown":[{"x":null}]})");
    ASSERT_TRUE(sample);
    EXPECT_EQ(sample->name, "Işık");
    EXPECT_EQ(sample->count, -3);
    EXPECT_TRUE(sample->flag);
    EXPECT_EQ(sample->tags, (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(sample->pairs, (std::vector<int32_t>{1, 2, 3}));
    ASSERT_TRUE(sample->units);
    ASSERT_EQ(sample->units->size(), 1u);
    EXPECT_EQ((*sample->units)[0].id, "u1");
    EXPECT_EQ((*sample->units)[0].value, 5);
    ASSERT_TRUE(sample->nested);
    EXPECT_EQ(sample->nested->id, "n");
    EXPECT_EQ(sample->nested->value, 0);
}

TEST(JsonReadTest, MissingKeysAndNullsLeaveTheDefaults) {
    // `count` and `flag` are missing from the second text because a null there fails this kind of
    // read, as the next test shows; text, lists and optionals take null as absent.
    for (const char* text : {"{}", R"({"name":null,"tags":null,"units":null,"nested":null})"}) {
        SCOPED_TRACE(text);
        const auto sample = Read<Sample>(text);
        ASSERT_TRUE(sample);
        EXPECT_EQ(sample->name, "default");
        EXPECT_EQ(sample->count, 7);
        EXPECT_FALSE(sample->flag);
        EXPECT_TRUE(sample->tags.empty());
        EXPECT_FALSE(sample->units);
        EXPECT_FALSE(sample->nested);
    }
}

TEST(JsonReadTest, AWrongTypeAnywhereFailsTheWholeRead) {
    // Each text has a single fault, so a refusal cannot come from some other error in it. The
    // limits are tested one step outside: 2147483648 is the largest int32_t plus one.
    for (const char* text : {
             R"({"name":5})",                // number for text
             R"({"count":"5"})",             // text for number
             R"({"count":1.5})",             // fraction for an int
             R"({"count":2147483648})",      // beyond 32 bits
             R"({"count":-2147483649})",     //
             R"({"count":null})",            // null for a number
             R"({"flag":1})",                // number for a flag
             R"({"flag":null})",             //
             R"({"tags":"a"})",              // text for a list
             R"({"tags":["a",1]})",          // one bad element
             R"({"units":{}})",              // object for a list
             R"({"units":[{"value":"x"}]})", // bad field in a listed record
             R"({"nested":[]})",             // list for a record
             R"({"nested":{"id":false}})",   // bad field in a nested record
         }) {
        EXPECT_FALSE(Read<Sample>(text)) << text;
    }
}

TEST(JsonReadTest, TextsThatAreNotARecordFail) {
    // Covers the empty text, valid JSON of another kind, a cut-off object and extra text after a
    // complete one. The bytes C3 28 are invalid UTF-8, since C3 needs a continuation byte (80 to
    // BF) after it.
    for (const std::string text : {"", "null", "[]", "\"x\"", "42", "<html>404</html>", "{\"name\":\"a\"",
                                   "{\"name\":\"\xC3\x28\"}", "{} trailing"}) {
        EXPECT_FALSE(Read<Sample>(text)) << text;
    }
    EXPECT_EQ(Read<Sample>("{\"count\":2147483647}")->count, 2147483647);
    EXPECT_EQ(Read<Sample>("{\"count\":-2147483648}")->count, -2147483648LL);
}

TEST(JsonReadTest, ABareListReadsAsAList) {
    EXPECT_EQ(Read<std::vector<Inner>>(R"([{"id":"a"},{"id":"b","value":2}])")->size(), 2u);
    EXPECT_TRUE(Read<std::vector<Inner>>("[]")->empty());
    // Null for a whole list gives an empty list, whereas null for a whole record fails above.
    EXPECT_TRUE(Read<std::vector<Inner>>("null")->empty());
    EXPECT_FALSE(Read<std::vector<Inner>>("{}"));
}

// The same texts under the three rules: answers (lenient), request bodies (strict) and the
// runner's command lines (exact). "ok" is a read; otherwise the problem and the key at fault.
// An object of twenty keys k0…k19 and then `last`, left open when `last` is new.
std::string ManyKeysThen(const std::string& last) {
    std::string text = "{";
    for (int i = 0; i < 20; ++i) {
        text += "\"k" + std::to_string(i) + "\":1,";
    }
    // With `k20` the caller adds `,"k3":1}` itself, which puts the repeat after 21 distinct keys;
    // with `k3` the repeat is the 21st key.
    return text + "\"" + last + "\":1" + (last == "k20" ? "" : "}");
}

TEST(JsonRulesTest, EachRuleTakesWhatItsWriterMaySend) {
    using Kind = Problem::Kind;
    // `key` stays empty where no key is to blame, as with text that is not JSON, and the test
    // compares that too.
    struct Outcome {
        bool ok;
        Kind kind = Kind::None;
        std::string key = "";
    };
    struct Case {
        std::string text;
        Outcome lenient, strict, exact;
    };
    const Outcome ok{true};
    // Two nulls in one text show which is reported first: Exact names `name` although `flag` comes
    // earlier in the text, which matches the order of the field table. The number 1e999 is more
    // than a double holds and counts as bad JSON. Forty nested lists get as far as a wrong value
    // for `tags` under Lenient, while Strict and Exact refuse the text itself.
    const std::vector<Case> cases{
        {R"({"name":"a","count":1})", ok, ok, ok},
        {R"({"count":null})", {false, Kind::BadValue, "count"}, ok, {false, Kind::BadValue, "count"}},
        {R"({"flag":null,"name":null})", {false, Kind::BadValue, "flag"}, ok, {false, Kind::BadValue, "name"}},
        {R"({"name":null})", ok, ok, {false, Kind::BadValue, "name"}},
        {R"({"tags":["a",null]})", ok, {false, Kind::BadValue, "tags"}, {false, Kind::BadValue, "tags"}},
        {R"({"units":[null]})", ok, {false, Kind::BadValue, "units"}, {false, Kind::BadValue, "units"}},
        {R"({"units":[{"value":"x"}]})",
         {false, Kind::BadValue, "value"},
         {false, Kind::BadValue, "value"},
         {false, Kind::BadValue, "value"}},
        {R"({"other":1})", ok, ok, {false, Kind::UnknownKey, "other"}},
        {R"({"nested":{"id":"a","other":1}})", ok, ok, {false, Kind::UnknownKey, "other"}},
        {R"({"count":1,"count":2})", ok, ok, {false, Kind::DuplicateKey, "count"}},
        {R"({"nested":{"id":"a","id":"b"}})", ok, ok, {false, Kind::DuplicateKey, "id"}},
        // Keys of sibling objects are each object's own.
        {R"({"nested":{"id":"a"},"other":{"id":"b"}})", ok, ok, {false, Kind::UnknownKey, "other"}},
        // Past the first few keys an object's keys are kept in a tree.
        {ManyKeysThen("k3"), ok, ok, {false, Kind::DuplicateKey, "k3"}},
        {ManyKeysThen("k20") + R"(,"k3":1})", ok, ok, {false, Kind::DuplicateKey, "k3"}},
        {"[1]", {false, Kind::NotObject}, {false, Kind::NotObject}, {false, Kind::NotObject}},
        {R"({"count":1)", {false, Kind::NotJson}, {false, Kind::NotJson}, {false, Kind::NotJson}},
        {R"({"count":1e999})", {false, Kind::NotJson}, {false, Kind::NotJson}, {false, Kind::NotJson}},
        {R"({"tags":)" + std::string(40, '[') + std::string(40, ']') + "}",
         {false, Kind::BadValue, "tags"},
         {false, Kind::NotJson},
         {false, Kind::NotJson}},
    };
    for (const Case& c : cases) {
        for (const auto& [name, rules, expected] :
             {std::tuple{"lenient", Lenient, c.lenient}, std::tuple{"strict", Strict, c.strict},
              std::tuple{"exact", Exact, c.exact}}) {
            SCOPED_TRACE(std::string(name) + ": " + c.text);
            Problem problem;
            EXPECT_EQ(Read<Sample>(c.text, rules, &problem).has_value(), expected.ok);
            if (!expected.ok) {
                EXPECT_EQ(problem.kind, expected.kind);
                EXPECT_EQ(problem.key, expected.key);
            }
        }
    }
}

TEST(JsonRulesTest, AMissingOrNullKeyIsTheDefaultInARequestBody) {
    // Strict takes null for `count` and `flag` as well, which Lenient refuses, and leaves 7 and
    // false in place.
    const auto sample = Read<Sample>(R"({"count":null,"flag":null,"tags":null,"units":null,"nested":null})", Strict);
    ASSERT_TRUE(sample);
    EXPECT_EQ(sample->count, 7);
    EXPECT_FALSE(sample->flag);
    EXPECT_TRUE(sample->tags.empty());
    EXPECT_FALSE(sample->units);
}

TEST(JsonWriteTest, WritesEveryFieldInTableOrderCompactly) {
    Sample sample;
    sample.name = "a\"b\\c\t\x01/ş";
    sample.tags = {"x"};
    sample.units = std::vector<Inner>{{"u", 2}};
    EXPECT_EQ(Write(sample), R"({"name":"a\"b\\c\t\u0001/ş","count":7,"flag":false,"tags":["x"],"pairs":[],)"
                             R"("units":[{"id":"u","value":2}],"nested":null})");
    EXPECT_EQ(Write(Inner{}), R"({"id":"","value":0})");
}

TEST(JsonWriteTest, WrittenRecordsReadBackUnchanged) {
    Sample sample;
    sample.name = "line\nbreak\r\x1f";
    // Written as a subtraction because 2147483648 does not fit an int before the minus sign
    // applies.
    sample.count = -2147483647 - 1;
    sample.flag = true;
    sample.pairs = {4, 5};
    sample.nested = Inner{"n", 9};
    const auto again = Read<Sample>(Write(sample));
    ASSERT_TRUE(again);
    // The record has no equality operator, so the written texts are compared instead.
    EXPECT_EQ(Write(*again), Write(sample));
}

TEST(QuoteTest, EscapesOnlyWhatJsonRequires) {
    struct Case {
        std::string value;
        std::string quoted;
    };
    // 7F is a control character that JSON lets stand unescaped. The length 3 keeps the zero byte
    // from ending the string early. Invalid UTF-8 becomes EF BF BD (U+FFFD) for each bad byte: a
    // lone C3 gives one, and ED A0 80, an encoded surrogate, gives three. The valid four-byte
    // sequence F0 9F 98 80 is kept.
    for (const Case& c :
         {Case{"", R"("")"}, Case{"a\tb\"c\x01", R"("a\tb\"c\u0001")"},
          Case{"\\ \n \r \x1f \x7f", "\"\\\\ \\n \\r \\u001f \x7f\""},
          Case{"C:\\yol/ad\r\nİğ", R"("C:\\yol/ad\r\nİğ")"}, Case{std::string("a\0b", 3), R"("a\u0000b")"},
          Case{"\b\f", R"("\b\f")"}, Case{"a\xC3", "\"a\xEF\xBF\xBD\""},
          Case{"\xED\xA0\x80z", "\"\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBDz\""},
          Case{"\xF0\x9F\x98\x80", "\"\xF0\x9F\x98\x80\""}}) {
        EXPECT_EQ(Quote(c.value), c.quoted);
    }
}

} // namespace
} // namespace Quorvane::Wire::Json
