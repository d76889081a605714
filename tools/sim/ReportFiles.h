#pragma once
// Writes the tuning report into a directory: report.html with its PNG plots (drawn by gnuplot from the data
// files and script written beside them) and games.csv with one row per game.
#include <string>
#include <vector>

#include "ReportData.h"

struct PolicySummary {
    double meanScore = 0, meanMoves = 0, linesPerMove = 0;
    int p10Score = 0, medianScore = 0, p90Score = 0, maxScore = 0, medianMoves = 0;
};
PolicySummary Summarize(const PolicyReport& r);

// False with one line in `error` when a file cannot be written or gnuplot fails.
[[nodiscard]] bool WriteReport(const std::string& dir, const std::vector<PolicyReport>& reports,
                               const rules::Generator& gen, std::string& error);
