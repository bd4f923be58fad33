#pragma once
// Measures a run (frame times, memory) and writes the JSON report of --report.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace App {

class RunReport {
public:
    void AddFrame(double microseconds) { frameUs_.push_back(static_cast<float>(microseconds)); }
    // Game figures (shoppers served, money earned, ...) filled in at the end.
    void Set(const std::string& key, double value) { values_[key] = value; }
    double Percentile(double p) const;  // of frame times, in microseconds
    static double PeakRssMb();
    // Writes the report; false (logged) if the file can't be written.
    bool Write(const std::string& file, double gameSeconds, double wallSeconds) const;
    size_t frames() const { return frameUs_.size(); }

private:
    std::vector<float> frameUs_;
    std::map<std::string, double> values_;
};

} // namespace App
