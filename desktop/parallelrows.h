#pragma once

#include <algorithm>
#include <thread>
#include <vector>

namespace tintwell::desktop {

/// Calls `work(first, end)` on bands of the rows 0 to `rows` - 1, a few bands at once on threads
/// of their own, and returns when every band is done. A picture of a screen is read or written
/// row by row in a memory far larger than any cache, which one core alone does not keep busy.
template<typename Work>
void forRowsInParallel(int rows, const Work &work)
{
    // A few bands saturate the memory; more only cost threads.
    constexpr int kMostBands = 4;
    constexpr int kLeastRowsPerBand = 64;
    const int bands = std::clamp(std::min(static_cast<int>(std::thread::hardware_concurrency()),
                                          rows / kLeastRowsPerBand),
                                 1, kMostBands);
    std::vector<std::thread> helpers;
    helpers.reserve(static_cast<std::size_t>(bands - 1));
    for (int band = 1; band < bands; ++band)
        helpers.emplace_back([&work, band, bands, rows] {
            work(rows * band / bands, rows * (band + 1) / bands);
        });
    work(0, rows / bands);
    for (std::thread &helper : helpers)
        helper.join();
}

} // namespace tintwell::desktop
