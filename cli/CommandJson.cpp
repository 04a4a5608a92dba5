/*
 * Reads battle commands and exported replays from JSON and turns a failed read into one line of
 * text. Both parsers hand the text to the shared JSON reader, each with its own reading mode, and
 * pass the reader's problem record to Reason for the wording. On failure they return an empty
 * optional and set error; on success error is left untouched.
 */
#include "cli/CommandJson.h"

#include "wire/MatchRecords.h"

namespace Quorvane::Cli {

namespace {

std::string Reason(const Wire::Json::Problem& problem) {
    using Kind = Wire::Json::Problem::Kind;
    const std::string key = "\"" + problem.key + "\"";
    // The kinds that name a key return directly; a syntax fault falls out of the switch and is
    // located by byte instead. With no default label, compilers that warn about unhandled
    // enumerators will point here when a kind is added.
    switch (problem.kind) {
    case Kind::NotObject: return "expected a JSON object";
    case Kind::UnknownKey: return "unknown key " + key;
    case Kind::DuplicateKey: return "duplicate key " + key;
    case Kind::BadValue: return "bad value for " + key;
    case Kind::NotJson:
    case Kind::None: break;
    }
    return "malformed JSON near byte " + std::to_string(problem.byte);
}

} // namespace

std::optional<Core::BattleCommand> ParseCommandJson(std::string_view line, std::string& error) {
    Wire::Json::Problem problem;
    auto dto = Wire::Json::Read<Wire::CommandDto>(line, Wire::Json::Exact, &problem);
    if (!dto) {
        error = Reason(problem);
        return std::nullopt;
    }
    return Core::BattleCommand::FromWire(dto->kind, std::move(dto->unitId), dto->x, dto->y, std::move(dto->targetId));
}

std::optional<Wire::MatchReplay> ParseReplayJson(std::string_view text, std::string& error) {
    Wire::Json::Problem problem;
    auto replay = Wire::Json::Read<Wire::MatchReplay>(text, Wire::Json::Strict, &problem);
    if (!replay) {
        error = Reason(problem);
    }
    return replay;
}

} // namespace Quorvane::Cli
