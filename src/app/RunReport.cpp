#include "app/RunReport.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "platform/core/AtomicFile.h"

namespace App {

double RunReport::Percentile(double p) const {
    if (frameUs_.empty()) return 0;
    std::vector<float> v = frameUs_;
    size_t k = static_cast<size_t>(std::clamp(p, 0.0, 1.0) * static_cast<double>(v.size() - 1) + 0.5);
    std::nth_element(v.begin(), v.begin() + static_cast<long>(k), v.end());
    return v[k];
}

double RunReport::PeakRssMb() {
    std::ifstream in("/proc/self/status");
    std::string line;
    while (std::getline(in, line)) {
        if (line.rfind("VmHWM:", 0) == 0) {
            std::istringstream ss(line.substr(6));
            double kb = 0;
            ss >> kb;
            return kb / 1024.0;
        }
    }
    return 0;
}

bool RunReport::Write(const std::string& file, double gameSeconds, double wallSeconds) const {
    nlohmann::ordered_json j;
    j["game_seconds"] = gameSeconds;
    j["wall_seconds"] = wallSeconds;
    j["frames"] = frameUs_.size();
    j["frame_us_median"] = Percentile(0.5);
    j["frame_us_p99"] = Percentile(0.99);
    j["speedup_vs_real_time"] = wallSeconds > 0 ? gameSeconds / wallSeconds : 0.0;
    for (auto& [k, v] : values_) {
        if (std::floor(v) == v && std::fabs(v) < 9e15) j[k] = static_cast<int64_t>(v);
        else j[k] = v;
    }
    j["peak_rss_mb"] = std::round(PeakRssMb() * 10) / 10;
    return Engine::AtomicFile::Write(file, j.dump(2) + "\n");
}

} // namespace App
