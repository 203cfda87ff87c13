#pragma once
// Whole-number sums that hold at the ends of int's range rather than overflow: balances, counts and
// level numbers read from a save may hold anything.
#include <limits>

namespace ct {

/// a + b, held within int's range.
constexpr int SaturatingAdd(int a, long long b) {
    const long long sum = static_cast<long long>(a) + b;
    return sum > std::numeric_limits<int>::max()   ? std::numeric_limits<int>::max()
           : sum < std::numeric_limits<int>::min() ? std::numeric_limits<int>::min()
                                                   : static_cast<int>(sum);
}

}  // namespace ct
