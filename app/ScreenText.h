#pragma once

#include "host/gfx/Color.h"
#include "host/ui/Capabilities.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdint>
#include <string_view>

namespace Quorvane::App {

// Writes `text` into the label only when it differs, so an unchanged refresh neither copies nor
// makes the canvas shape the text again.
inline void SetText(Host::Ui::TextLabel& label, std::string_view text) {
    if (label.Text != text) {
        label.Text = text;
    }
}

// A text put together in place, for the refreshes that run every frame: it lives on the stack
// and never touches the heap. What does not fit is cut off.
template <size_t Capacity>
class FixedText {
public:
    FixedText& operator<<(std::string_view text) {
        const size_t count = std::min(text.size(), Capacity - _size);
        text.copy(_chars.data() + _size, count);
        _size += count;
        return *this;
    }
    FixedText& operator<<(int64_t value) {
        const auto [end, error] = std::to_chars(_chars.data() + _size, _chars.data() + Capacity, value);
        if (error == std::errc()) {
            _size = size_t(end - _chars.data());
        }
        return *this;
    }
    FixedText& operator<<(int32_t value) { return *this << int64_t(value); }
    // The colour as six upper-case hexadecimal digits, as the labels' colour tags take it.
    FixedText& Hex(const Host::Color& colour) {
        constexpr std::string_view Digits = "0123456789ABCDEF";
        for (const float channel : {colour.R, colour.G, colour.B}) {
            // Half up, as the renderer packs the same channel; the clamp keeps it in a byte.
            // NOLINTNEXTLINE(bugprone-incorrect-roundings)
            const int byte = std::clamp(int(channel * 255.0f + 0.5f), 0, 255);
            *this << Digits.substr(size_t(byte >> 4), 1) << Digits.substr(size_t(byte & 15), 1);
        }
        return *this;
    }

    std::string_view View() const { return {_chars.data(), _size}; }

private:
    std::array<char, Capacity> _chars{};
    size_t _size = 0;
};

} // namespace Quorvane::App
