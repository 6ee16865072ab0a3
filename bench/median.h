#pragma once

#include <algorithm>
#include <vector>

// The middle sample (the upper one of the two middles for an even count).
inline double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}
