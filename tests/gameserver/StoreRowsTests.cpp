#include "gameserver/store/StoreRows.h"

#include <gtest/gtest.h>

namespace Quorvane::GameServer::StoreRows {
namespace {

// What the JSON parser makes of a stored list: its texts, or nothing for anything else.
std::vector<std::string> ParsedList(const std::string& text) {
    const auto value = nlohmann::json::parse(text, nullptr, false);
    std::vector<std::string> texts;
    for (const auto& item : value.is_array() ? value : nlohmann::json::array()) {
        if (item.is_string()) {
            texts.push_back(item.get<std::string>());
        }
    }
    return texts;
}

// A stored list reads the same whether it takes the short way or the parser's, malformed ones
// included.
TEST(StoreRowsTest, ListsReadAsTheJsonParserReadsThem) {
    for (const std::string text : {R"([])",
                                   R"(["a"])",
                                   R"(["Ayaz","Bora","Cem"])",
                                   R"([""])",
                                   R"(["a",""])",
                                   R"(["İğ","ş"])",
                                   R"(["a\"b","c\\d","e\u0041"])",
                                   R"(["a", "b"])",
                                   R"(["a",])",
                                   R"([,"a"])",
                                   R"(["a""b"])",
                                   R"(["a)",
                                   R"(["a"]x)",
                                   R"([1,"a",null])",
                                   R"({"a":1})",
                                   "",
                                   "[",
                                   R"(])",
                                   R"("a")",
                                   "[\"a\tb\"]"}) {
        EXPECT_EQ(FromJsonList(text), ParsedList(text)) << text;
    }
    const std::vector<std::string> texts{"Ayaz", "", "a\"b", "İğ", "x,y"};
    EXPECT_EQ(FromJsonList(ToJsonList(texts)), texts);
}

} // namespace
} // namespace Quorvane::GameServer::StoreRows
