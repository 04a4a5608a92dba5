/*
 * Cuts a request target into path and query and decodes percent escapes. SplitTarget leaves the
 * path still encoded; SplitPath decodes it later, one segment at a time, so "a%2Fb" stays one
 * segment instead of becoming two. A malformed escape fails a whole path but costs a query only
 * the pair it stands in.
 */
#include "gameserver/http/Target.h"

namespace Quorvane::GameServer {

namespace {

int HexValue(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;
}

} // namespace

std::string PercentDecode(std::string_view text, bool& ok) {
    ok = true;
    // Most paths and queries hold no escape at all: they are taken whole.
    size_t i = text.find('%');
    std::string out(text.substr(0, i));
    for (; i < text.size(); ++i) {
        if (text[i] != '%') {
            out += text[i];
            continue;
        }
        // Both digits must lie inside the text: "%4" gives -1 and fails, while "%41" gives 4 * 16
        // + 1 = 65, the letter A.
        const int high = i + 2 < text.size() ? HexValue(text[i + 1]) : -1;
        const int low = i + 2 < text.size() ? HexValue(text[i + 2]) : -1;
        if (high < 0 || low < 0) {
            ok = false;
            return {};
        }
        out += char(high * 16 + low);
        i += 2;
    }
    return out;
}

bool SplitPath(const std::string& path, std::vector<std::string>& segments) {
    segments.clear();
    size_t start = 0;
    // The <= lets the empty segment after a last slash count: "/a/" gives "", "a" and "", one more
    // than "/a", and an empty path gives one empty segment.
    while (start <= path.size()) {
        const size_t slash = path.find('/', start);
        const size_t end = slash == std::string::npos ? path.size() : slash;
        bool ok = true;
        segments.push_back(PercentDecode(std::string_view(path).substr(start, end - start), ok));
        if (!ok) {
            return false;
        }
        if (slash == std::string::npos) {
            break;
        }
        start = slash + 1;
    }
    return true;
}

void SplitTarget(std::string_view target, Request& request) {
    const size_t question = target.find('?');
    request.path = std::string(target.substr(0, question));
    if (question == std::string_view::npos) {
        return;
    }
    std::string_view query = target.substr(question + 1);
    while (!query.empty()) {
        const size_t amp = query.find('&');
        const std::string_view pair = query.substr(0, amp);
        const size_t eq = pair.find('=');
        bool keyOk = true;
        bool valueOk = true;
        std::string key = PercentDecode(pair.substr(0, eq), keyOk);
        std::string value = eq == std::string_view::npos ? std::string() : PercentDecode(pair.substr(eq + 1), valueOk);
        if (keyOk && valueOk && !key.empty()) {
            // emplace keeps the first value when a key comes twice: "a=1&a=2" leaves a as 1.
            request.query.emplace(std::move(key), std::move(value));
        }
        query = amp == std::string_view::npos ? std::string_view() : query.substr(amp + 1);
    }
}

} // namespace Quorvane::GameServer
