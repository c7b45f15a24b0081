/*
 * Keeps recent costs in a ring and scans it for the extremes.
 */
#include "pacing/cost_history.hpp"

#include <algorithm>

void CostHistory::add(Duration cost) {
    costs[next] = cost;
    next = (next + 1) % kLength;
    count = std::min(count + 1, kLength);
}

CostHistory::Duration CostHistory::dearest() const {
    return empty() ? Duration::zero() : *std::max_element(costs.begin(), costs.begin() + count);
}

CostHistory::Duration CostHistory::cheapest() const {
    // Until the ring fills, only the first count slots are used; the zeros beyond would win as
    // cheapest.
    return empty() ? Duration::zero() : *std::min_element(costs.begin(), costs.begin() + count);
}
