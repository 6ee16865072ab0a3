// The figures every benchmark prints: medians, the spread of the samples behind them, and the two kinds of
// table row bench/run gathers: ours against the bare and the careful host, and ours against ours (A/A).
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

// The middle sample (the upper one of the two middles for an even count).
inline double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

inline double Minimum(const std::vector<double>& values) { return *std::min_element(values.begin(), values.end()); }

// Half the interquartile range as a percentage of the median: "±2%" says half the samples lie within
// about 2% of it. With three samples the quartiles are the extremes.
inline double SpreadPercent(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    const double q1 = values[n / 4], q3 = values[std::min(n - 1, 3 * n / 4)];
    const double median = values[n / 2];
    return median == 0 ? 0 : 50 * (q3 - q1) / median;
}

// For a figure that is not the middle of several samples (a p99, a minimum, a count that repeats exactly).
const double kNoSpread = -1;

// One host's figure and the spread of the samples behind it.
struct Figure {
    double value;
    double spread = kNoSpread;
};

inline Figure MedianOf(const std::vector<double>& samples) { return {Median(samples), SpreadPercent(samples)}; }

enum class Better { kLower, kHigher };

namespace stats_detail {

inline std::string Spread(double percent) {
    char text[32] = "-";
    if (percent != kNoSpread) std::snprintf(text, sizeof(text), "%.1f", percent);
    return text;
}

// How many times better ours is than `other`, as "ours / other" for times: below 1 is better.
inline double Ratio(Better better, double ours, double other) {
    return better == Better::kLower ? ours / other : other / ours;
}

}  // namespace stats_detail

// "row", figure, ours, bare, careful, ours against bare, ours against careful, careful against bare (what
// the isolated world costs), then each one's spread; tab-separated. `format` prints the three figures.
inline void PrintRow(const std::string& figure, const char* format, Better better, Figure ours, Figure bare,
                     Figure careful) {
    using namespace stats_detail;
    const std::string line =
        "row\t%s\t" + std::string(format) + "\t" + format + "\t" + format + "\t%.3f\t%.3f\t%.3f\t%s\t%s\t%s\n";
    std::printf(line.c_str(), figure.c_str(), ours.value, bare.value, careful.value,
                Ratio(better, ours.value, bare.value), Ratio(better, ours.value, careful.value),
                Ratio(better, careful.value, bare.value), Spread(ours.spread).c_str(), Spread(bare.spread).c_str(),
                Spread(careful.spread).c_str());
    std::fflush(stdout);
}

// A row of times (or sizes): lower is better, each figure the median of its samples.
inline void PrintLowerIsBetter(const std::string& figure, const char* format, const std::vector<double>& ours,
                               const std::vector<double>& bare, const std::vector<double>& careful) {
    PrintRow(figure, format, Better::kLower, MedianOf(ours), MedianOf(bare), MedianOf(careful));
}

// The median of paired ratios and a 95% confidence interval for it from the ratios' own order (no
// assumption on their distribution): the ranks n/2 ± 0.98·√n.
struct PairedRatio {
    double median, low, high;
};

inline PairedRatio PairedRatios(std::vector<double> ratios) {
    std::sort(ratios.begin(), ratios.end());
    const double n = double(ratios.size());
    const double reach = 0.98 * std::sqrt(n);
    const size_t low = size_t(std::max(0.0, std::floor(n / 2 - reach)));
    const size_t high = size_t(std::min(n - 1, std::ceil(n / 2 + reach - 1)));
    return {Median(ratios), ratios[low], ratios[high]};
}

// "aa", figure, A, A', the median of paired ratios of times A / A' and its interval: the same kind measured
// twice, so the ratio says how far the method disagrees with itself.
inline void PrintSameAgainstSame(const std::string& figure, const char* format, double a, double a_again,
                                 const PairedRatio& ratio) {
    const std::string line = "aa\t%s\t" + std::string(format) + "\t" + format + "\t%.3f\t%.3f\t%.3f\n";
    std::printf(line.c_str(), figure.c_str(), a, a_again, ratio.median, ratio.low, ratio.high);
    std::fflush(stdout);
}

// Ratios a[i] / b[i] of samples taken side by side.
inline std::vector<double> PairRatios(const std::vector<double>& a, const std::vector<double>& b) {
    std::vector<double> ratios;
    for (size_t i = 0; i < a.size() && i < b.size(); ++i) ratios.push_back(a[i] / b[i]);
    return ratios;
}

// "pair", figure, then for ours / bare, ours / careful and careful / bare the median of paired ratios and
// its interval: samples taken in the same round, so that what drifts over the run drifts out.
inline void PrintPaired(const std::string& figure, const PairedRatio& ours_bare, const PairedRatio& ours_careful,
                        const PairedRatio& careful_bare) {
    std::printf("pair\t%s\t%.3f\t%.3f\t%.3f\t%.3f\t%.3f\t%.3f\t%.3f\t%.3f\t%.3f\n", figure.c_str(), ours_bare.median,
                ours_bare.low, ours_bare.high, ours_careful.median, ours_careful.low, ours_careful.high,
                careful_bare.median, careful_bare.low, careful_bare.high);
    std::fflush(stdout);
}
