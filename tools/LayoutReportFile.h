#pragma once

#include <filesystem>
#include <string>

#include "host/ui/LayoutReport.h"

namespace Quorvane::Tools {

// The report as JSON: {"window": [w, h], "density": d, "texts": [{"text", "px", "rect"[, "cut"]}],
// "targets": [{"name", "rect"[, "full"]}]}, rectangles as [x, y, w, h] in window pixels from the
// top-left corner, "px" the cap height in pixels. A target cut by a clip carries its whole
// rectangle as "full"; a text cut by a clip or the window edge is marked "cut": true.
std::string LayoutReportJson(const Host::Ui::LayoutReport& report);

// Writes it to `path`; false when the file could not be written.
bool WriteLayoutReport(const std::filesystem::path& path, const Host::Ui::LayoutReport& report);

} // namespace Quorvane::Tools
