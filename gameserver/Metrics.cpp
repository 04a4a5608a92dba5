#include "gameserver/Metrics.h"

#include <sstream>

namespace Quorvane::GameServer {

namespace {

std::string Label(const std::string& value) {
    std::string escaped;
    for (char c : value) {
        if (c == '\\' || c == '"') {
            escaped += '\\';
        }
        escaped += c == '\n' ? ' ' : c;
    }
    return escaped;
}

} // namespace

void Metrics::Record(const std::string& method, const std::string& route, int status, double seconds) {
    const std::string label = "method=\"" + Label(method) + "\",route=\"" + Label(route) + "\"";
    std::lock_guard lock(_mutex);
    ++_requests[{method, route, status}];
    Latency& latency = _latency[label];
    for (size_t i = 0; i < Buckets.size(); ++i) {
        if (seconds <= Buckets[i]) {
            ++latency.counts[i];
        }
    }
    ++latency.count;
    latency.sum += seconds;
}

std::string Metrics::Text(const std::map<std::string, double>& gauges) {
    std::ostringstream out;
    std::lock_guard lock(_mutex);
    out << "# HELP quorvane_http_requests_total Requests answered, by route and status.\n"
        << "# TYPE quorvane_http_requests_total counter\n";
    for (const auto& [key, count] : _requests) {
        const auto& [method, route, status] = key;
        out << "quorvane_http_requests_total{method=\"" << Label(method) << "\",route=\"" << Label(route)
            << "\",status=\"" << status << "\"} " << count << "\n";
    }
    out << "# HELP quorvane_http_request_duration_seconds Time from reading a request to its answer.\n"
        << "# TYPE quorvane_http_request_duration_seconds histogram\n";
    for (const auto& [label, latency] : _latency) {
        for (size_t i = 0; i < Buckets.size(); ++i) {
            out << "quorvane_http_request_duration_seconds_bucket{" << label << ",le=\"" << Buckets[i] << "\"} "
                << latency.counts[i] << "\n";
        }
        out << "quorvane_http_request_duration_seconds_bucket{" << label << ",le=\"+Inf\"} " << latency.count << "\n"
            << "quorvane_http_request_duration_seconds_sum{" << label << "} " << latency.sum << "\n"
            << "quorvane_http_request_duration_seconds_count{" << label << "} " << latency.count << "\n";
    }
    for (const auto& [name, value] : gauges) {
        out << "# TYPE " << name << " gauge\n" << name << " " << value << "\n";
    }
    return out.str();
}

} // namespace Quorvane::GameServer
