#pragma once
// Timing helper the benchmark programs share.
#include <QElapsedTimer>
#include <algorithm>
#include <vector>

// The median of `runs` timings of f, in milliseconds.
template <typename F>
double medianMs(int runs, F&& f) {
    std::vector<double> t;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer timer;
        timer.start();
        f();
        t.push_back(double(timer.nsecsElapsed()) / 1e6);
    }
    std::sort(t.begin(), t.end());
    return t[t.size() / 2];
}
