// The figures every benchmark prints: medians, the spread of the samples behind them, and one table row.
#pragma once

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

// The middle sample (the upper one of the two middles for an even count).
inline double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// Half the interquartile range as a percentage of the median: "±2%" says half the samples lie within
// about 2% of it. With three samples the quartiles are the extremes.
inline double SpreadPercent(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    const double q1 = values[n / 4], q3 = values[std::min(n - 1, 3 * n / 4)];
    const double median = values[n / 2];
    return median == 0 ? 0 : 50 * (q3 - q1) / median;
}

// For a row whose figures are not the middle of several samples (a p99, a count that repeats exactly).
const double kNoSpread = -1;

// One row of the table bench/run gathers: figure, ours, plain, ratio, then each side's spread in percent
// ("-" for kNoSpread). `format` prints the two figures ("%.1f"); the ratio is the caller's, so rates can
// put plain over ours.
inline void PrintRow(const std::string& figure, const char* format, double ours, double plain, double ratio,
                     double ours_spread, double plain_spread) {
    const std::string line = "%s\t" + std::string(format) + "\t" + format + "\t%.3f\t%s\t%s\n";
    auto spread = [](double percent) {
        char text[32] = "-";
        if (percent != kNoSpread) std::snprintf(text, sizeof(text), "%.1f", percent);
        return std::string(text);
    };
    std::printf(line.c_str(), figure.c_str(), ours, plain, ratio, spread(ours_spread).c_str(),
                spread(plain_spread).c_str());
    std::fflush(stdout);
}

// A row of times (or sizes): lower is better, the ratio is ours / plain.
inline void PrintLowerIsBetter(const std::string& figure, const char* format, const std::vector<double>& ours,
                               const std::vector<double>& plain) {
    const double o = Median(ours), p = Median(plain);
    PrintRow(figure, format, o, p, o / p, SpreadPercent(ours), SpreadPercent(plain));
}
