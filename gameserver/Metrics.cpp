/*
 * Counts answered requests per method and route and renders the totals as Prometheus text. Record
 * adds to the calling thread's own tables under that slot's lock, while Text sums the tables of
 * all threads by label and then prints from its own copies with no slot lock held. Both sides
 * share the key of method, NUL and route: Record builds it and Labels takes it apart.
 */
#include "gameserver/Metrics.h"

#include <sstream>

namespace Quorvane::GameServer {

namespace {

// Makes a value fit between the quotes of a label: a backslash or quote gets a backslash before
// it, and a line feed becomes a space because it would end the sample line early.
std::string Label(std::string_view value) {
    std::string escaped;
    for (char c : value) {
        if (c == '\\' || c == '"') {
            escaped += '\\';
        }
        escaped += c == '\n' ? ' ' : c;
    }
    return escaped;
}

// method="…",route="…" of a key made of the method, a NUL and the route.
std::string Labels(const std::string& key) {
    const size_t split = key.find('\0');
    return "method=\"" + Label(std::string_view(key).substr(0, split)) + "\",route=\"" +
           Label(std::string_view(key).substr(split + 1)) + "\"";
}

} // namespace

void Metrics::Record(const std::string& method, const std::string& route, int status, double seconds) {
    std::string key;
    key.reserve(method.size() + 1 + route.size());
    // The count-and-char form of append matters: a "\0" literal would be read as an empty string
    // and add nothing.
    key.append(method).append(1, '\0').append(route);
    auto& slot = _tables.Local();
    std::lock_guard lock(slot.mutex);
    ++slot.value.requests[key][status];
    Latency& latency = slot.value.latency[key];
    // Buckets are cumulative, so there is no break at the first match: 0.003 s raises the seven
    // counters from 0.005 up to 2.5. A request of 3 s raises none of them and shows in count
    // alone, which Text prints as +Inf.
    for (size_t i = 0; i < Buckets.size(); ++i) {
        if (seconds <= Buckets[i]) {
            ++latency.counts[i];
        }
    }
    ++latency.count;
    latency.sum += seconds;
}

std::string Metrics::Text(const std::map<std::string, double>& gauges) {
    // Ordered by labels, so the exposition reads the same from one scrape to the next.
    std::map<std::string, std::map<int, uint64_t>> requests;
    std::map<std::string, Latency> latencies;
    _tables.ForEach([&](Tables& tables) {
        for (const auto& [key, byStatus] : tables.requests) {
            for (const auto& [status, count] : byStatus) {
                requests[Labels(key)][status] += count;
            }
        }
        for (const auto& [key, latency] : tables.latency) {
            Latency& sum = latencies[Labels(key)];
            for (size_t i = 0; i < Buckets.size(); ++i) {
                sum.counts[i] += latency.counts[i];
            }
            sum.count += latency.count;
            sum.sum += latency.sum;
        }
    });
    std::ostringstream out;
    out << "# HELP quorvane_http_requests_total Requests answered, by route and status.\n"
        << "# TYPE quorvane_http_requests_total counter\n";
    for (const auto& [label, byStatus] : requests) {
        for (const auto& [status, count] : byStatus) {
            out << "quorvane_http_requests_total{" << label << ",status=\"" << status << "\"} " << count << "\n";
        }
    }
    out << "# HELP quorvane_http_request_duration_seconds Time from reading a request to its answer.\n"
        << "# TYPE quorvane_http_request_duration_seconds histogram\n";
    for (const auto& [label, latency] : latencies) {
        for (size_t i = 0; i < Buckets.size(); ++i) {
            out << "quorvane_http_request_duration_seconds_bucket{" << label << ",le=\"" << Buckets[i] << "\"} "
                << latency.counts[i] << "\n";
        }
        out << "quorvane_http_request_duration_seconds_bucket{" << label << ",le=\"+Inf\"} " << latency.count << "\n"
            << "quorvane_http_request_duration_seconds_sum{" << label << "} " << latency.sum << "\n"
            << "quorvane_http_request_duration_seconds_count{" << label << "} " << latency.count << "\n";
    }
    // Names go out as given, so each must be a valid metric name without labels.
    for (const auto& [name, value] : gauges) {
        out << "# TYPE " << name << " gauge\n" << name << " " << value << "\n";
    }
    return out.str();
}

} // namespace Quorvane::GameServer
