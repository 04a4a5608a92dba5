#pragma once

#include "foundation/Random.h"

#include <optional>

namespace Quorvane::Foundation {

// The random source a call was given, or a fresh time-seeded one when it was given none.
class RandomOrFresh {
public:
    explicit RandomOrFresh(IRandomSource* given) : _source(given) {
        if (_source == nullptr) {
            _source = &_fresh.emplace();
        }
    }
    RandomOrFresh(const RandomOrFresh&) = delete;
    RandomOrFresh& operator=(const RandomOrFresh&) = delete;

    IRandomSource& operator*() const { return *_source; }

private:
    std::optional<TimeSeededRandom> _fresh;
    IRandomSource* _source;
};

} // namespace Quorvane::Foundation
