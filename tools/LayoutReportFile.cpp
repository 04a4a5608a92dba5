/*
 * Builds the whole JSON document in memory and then writes it to the file in one go. Lengths are
 * rounded to tenths, and the keys that mark a cut entry are added only when it is cut, so their
 * absence means the entry was not reported as cut.
 */
#include "tools/LayoutReportFile.h"

#include <cmath>
#include <fstream>

#include <nlohmann/json.hpp>

namespace Quorvane::Tools {

namespace {

// Tenths of a pixel are plenty to judge a size by, and keep the file short.
double Tenths(float value) { return std::round(double(value) * 10.0) / 10.0; }

nlohmann::json Box(const Host::Ui::PixelRect& rect) {
    return nlohmann::json::array({Tenths(rect.X), Tenths(rect.Y), Tenths(rect.Width), Tenths(rect.Height)});
}

} // namespace

std::string LayoutReportJson(const Host::Ui::LayoutReport& report) {
    nlohmann::json texts = nlohmann::json::array(), targets = nlohmann::json::array();
    for (const Host::Ui::ReportedText& text : report.Texts) {
        nlohmann::json entry{{"text", text.Text}, {"px", Tenths(text.CapPixels)}, {"rect", Box(text.Rect)}};
        if (text.Cut) {
            entry["cut"] = true;
        }
        texts.push_back(std::move(entry));
    }
    for (const Host::Ui::ReportedTarget& target : report.Targets) {
        nlohmann::json entry{{"name", target.Name}, {"rect", Box(target.Rect)}};
        if (target.Cut) {
            entry["full"] = Box(target.Full);
        }
        targets.push_back(std::move(entry));
    }
    // Scaling by 100 around the rounding keeps three decimals of the density where plain tenths
    // would keep one: 1.23456 becomes 123.5 and is stored as 1.235.
    const nlohmann::json document{{"window", {report.Width, report.Height}},
                                  {"density", Tenths(report.Density * 100) / 100},
                                  {"texts", std::move(texts)},
                                  {"targets", std::move(targets)}};
    // A text cut inside a multi-byte character is replaced, not allowed to break the file.
    return document.dump(1, ' ', false, nlohmann::json::error_handler_t::replace);
}

bool WriteLayoutReport(const std::filesystem::path& path, const Host::Ui::LayoutReport& report) {
    // An earlier report at this path is replaced. If the open fails, the stream is already in its
    // failed state, the write below does nothing and the result is false.
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file << LayoutReportJson(report) << '\n';
    return bool(file);
}

} // namespace Quorvane::Tools
