#pragma once

// The few C++20 library parts the game uses that an older standard library lacks (libc++ 13, the
// library of the browser build's compiler), each chosen by the library's own feature-test macro, so
// any platform whose library has the part uses the standard one.

#include <version>

#include <charconv>
#include <cstddef>
#include <memory>
#include <system_error>
#include <type_traits>

#if defined(__cpp_lib_coroutine)
#include <coroutine>
#else
#include <experimental/coroutine>
#endif

#if !defined(__cpp_lib_to_chars)
#include <cstdlib>
#include <string>
#endif

namespace Quorvane::Foundation {

#if defined(__cpp_lib_coroutine)
template <class Promise = void>
using CoroutineHandle = std::coroutine_handle<Promise>;
using SuspendAlways = std::suspend_always;
#else
template <class Promise = void>
using CoroutineHandle = std::experimental::coroutine_handle<Promise>;
using SuspendAlways = std::experimental::suspend_always;
#endif

// An array of `count` default-initialised values (left uninitialised when trivial).
template <class T>
std::unique_ptr<T> MakeUniqueForOverwrite(size_t count) {
#if defined(__cpp_lib_smart_ptr_for_overwrite)
    return std::make_unique_for_overwrite<T>(count);
#else
    using Element = std::remove_extent_t<T>;
    return std::unique_ptr<T>(new Element[count]);
#endif
}

// A decimal number in fixed notation ("2.5", "-4"), as std::from_chars with chars_format::fixed
// reads it: no white space, no exponent, no "inf" or "nan", no leading "+".
inline std::from_chars_result FixedFromChars(const char* first, const char* last, float& value) {
#if defined(__cpp_lib_to_chars)
    return std::from_chars(first, last, value, std::chars_format::fixed);
#else
    const char* at = first;
    if (at != last && *at == '-') {
        ++at;
    }
    size_t digits = 0;
    bool point = false;
    for (; at != last; ++at) {
        if (*at >= '0' && *at <= '9') {
            ++digits;
        } else if (*at == '.' && !point) {
            point = true;
        } else {
            break;
        }
    }
    if (digits == 0) {
        return {first, std::errc::invalid_argument};
    }
    // The C locale's strtof reads exactly this subset the same way; the copy ends it at `at`.
    const std::string text(first, at);
    value = std::strtof(text.c_str(), nullptr);
    return {at, std::errc()};
#endif
}

} // namespace Quorvane::Foundation
