// The row sort of the grids. Its order is that of the exchange passes the
// sheet has always used (RowCount-1 passes; in each, every row from the last
// body row up is exchanged with the last row whose key is smaller), rows with
// equal keys included: that order decides which of two equal averages or names
// comes first in the statistics table, the reports and the saved files, so it
// is reproduced exactly rather than replaced by a stable sort.
#include "sheet/sortrows.h"

#include "common/collation.h"
#include "sheet/celltable.h"

#include <QStringList>
#include <algorithm>
#include <cstdint>
#include <memory>
#include <numeric>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

// Ranks by position with the minimum of every block of 64 (up to 4096 rows):
// the last position whose rank is below a bound is found by comparing the 64
// block minima, then the 64 ranks of one block, each at once.
class RankIndex {
public:
    static constexpr int Capacity = 4096;
    static constexpr int Block = 64;
    static constexpr int Blocks = Capacity / Block;
    static_assert(CellTable::MaxRows <= Capacity);

    explicit RankIndex(const std::vector<int>& ranks) {
        std::fill(std::begin(m_leaf), std::end(m_leaf), INT16_MAX);
        for (size_t i = 0; i < ranks.size(); ++i) m_leaf[i] = int16_t(ranks[i]);
        for (int k = 0; k < Blocks; ++k) m_min[k] = blockMin(k);
    }
    // Sets the rank at pos; `lower` says it is below the rank it replaces.
    void set(int pos, int value, bool lower) {
        const int16_t old = m_leaf[pos];
        m_leaf[pos] = int16_t(value);
        const int k = pos / Block;
        if (lower)
            m_min[k] = std::min(m_min[k], int16_t(value));
        else if (old == m_min[k])
            m_min[k] = blockMin(k);
    }
    // Largest position whose rank is below bound, or -1.
    int lastBelow(int bound) const {
        const int16_t v = int16_t(bound);
        const quint64 blocks = lessMask64(m_min, v);
        if (!blocks) return -1;
        const int k = 63 - __builtin_clzll(blocks);
        return Block * k + 63 - __builtin_clzll(lessMask64(m_leaf + Block * k, v));
    }

private:
    // Bit i set where p[i] < v, for 64 values.
    static quint64 lessMask64(const int16_t* p, int16_t v) {
#if defined(__SSE2__)
        const __m128i vv = _mm_set1_epi16(v);
        quint64 mask = 0;
        for (int i = 0; i < 64; i += 16) {
            const __m128i a = _mm_cmplt_epi16(_mm_load_si128(reinterpret_cast<const __m128i*>(p + i)), vv);
            const __m128i b = _mm_cmplt_epi16(_mm_load_si128(reinterpret_cast<const __m128i*>(p + i + 8)), vv);
            mask |= quint64(unsigned(_mm_movemask_epi8(_mm_packs_epi16(a, b)))) << i;
        }
        return mask;
#else
        quint64 mask = 0;
        for (int i = 0; i < 64; ++i)
            if (p[i] < v) mask |= quint64(1) << i;
        return mask;
#endif
    }
    int16_t blockMin(int k) const {
        const int16_t* p = m_leaf + Block * k;
#if defined(__SSE2__)
        __m128i m = _mm_load_si128(reinterpret_cast<const __m128i*>(p));
        for (int i = 8; i < Block; i += 8) m = _mm_min_epi16(m, _mm_load_si128(reinterpret_cast<const __m128i*>(p + i)));
        m = _mm_min_epi16(m, _mm_shuffle_epi32(m, _MM_SHUFFLE(1, 0, 3, 2)));
        m = _mm_min_epi16(m, _mm_shuffle_epi32(m, _MM_SHUFFLE(2, 3, 0, 1)));
        m = _mm_min_epi16(m, _mm_shufflelo_epi16(m, _MM_SHUFFLE(2, 3, 0, 1)));
        return int16_t(_mm_extract_epi16(m, 0));
#else
        return *std::min_element(p, p + Block);
#endif
    }

    alignas(16) int16_t m_leaf[Capacity];
    alignas(16) int16_t m_min[Blocks];
};

// The pass as defined, over ranks by position, with the index of rank minima
// to find each exchange partner.
class Passes {
public:
    Passes(std::vector<int> rank, std::vector<int> sorted)
        : m_rank(std::move(rank)), m_sorted(std::move(sorted)), m_index(std::make_unique<RankIndex>(m_rank)) {
        m_order.resize(m_rank.size());
        std::iota(m_order.begin(), m_order.end(), 0);
        m_active = int(m_rank.size());
    }

    void run() {
        settle();
        const int n = int(m_rank.size());
        const int start = ((n - m_active) & 1) ? m_active - 2 : m_active - 1;
        for (int b = start; b >= 0; --b) {
            const int j = m_index->lastBelow(m_rank[size_t(b)]);
            if (j < 0) continue;
            std::swap(m_order[size_t(b)], m_order[size_t(j)]);
            std::swap(m_rank[size_t(b)], m_rank[size_t(j)]);
            m_index->set(b, m_rank[size_t(b)], true);
            m_index->set(j, m_rank[size_t(j)], false);
        }
    }
    bool keysInOrder() const { return m_rank == m_sorted; }
    std::vector<int>& order() { return m_order; }

private:
    // A suffix of strictly increasing ranks, all above every other rank, stays
    // as it is: a pass exchanges its rows in pairs and exchanges them back, the
    // last of an odd number with the row before it. Such rows are left out.
    void settle() {
        const int n = int(m_rank.size());
        while (m_active > 0) {
            const int top = m_sorted[size_t(m_active - 1)];
            if (m_rank[size_t(m_active - 1)] != top) break;
            if (m_active >= 2 && m_sorted[size_t(m_active - 2)] == top) break;
            if (m_active < n && m_sorted[size_t(m_active)] == top) break;
            --m_active;
        }
    }

    std::vector<int> m_rank;   // rank of the row at each position
    std::vector<int> m_sorted; // the ranks in ascending order
    std::vector<int> m_order;  // original position of the row at each position
    std::unique_ptr<RankIndex> m_index;
    int m_active = 0;          // positions before this one take part
};

// Applies `times` times the move after which position p holds what was at step[p].
std::vector<int> repeatMove(const std::vector<int>& order, const std::vector<int>& step, long long times) {
    const size_t n = order.size();
    std::vector<int> result(n);
    std::vector<char> seen(n, 0);
    std::vector<int> orbit;
    for (size_t s = 0; s < n; ++s) {
        if (seen[s]) continue;
        orbit.clear();
        for (size_t p = s; !seen[p]; p = size_t(step[p])) {
            seen[p] = 1;
            orbit.push_back(int(p));
        }
        const size_t len = orbit.size();
        const size_t shift = size_t(times % (long long)len);
        for (size_t i = 0; i < len; ++i) result[size_t(orbit[i])] = order[size_t(orbit[(i + shift) % len])];
    }
    return result;
}

} // namespace

// Every key different: after pass t the t largest keys stand in their final
// places, so n - 1 passes sort n rows and the result is the rows by key.
// By induction on t: the t largest, in place, are exchanged in pairs and back
// (an odd last one with the row before them and back, which uses up that
// row's step); the other rows never find their partner among them and go
// through a pass of their own. In it the largest of them is never a partner
// (a partner's key is below another key), so it moves only at its own step,
// to the last of those rows (or, standing there, one up and back), and stays.
//
// Equal keys: the passes run until the keys stand in ascending order (within
// as many passes as there are different keys, in practice). From then on
// every pass starts from the same arrangement of keys, checked after one
// pass, so it moves the rows by the same permutation: the rest of the passes
// are applied as its power.
std::vector<int> ExchangeSortOrder(const std::vector<int>& ranks, int passes) {
    const int n = int(ranks.size());
    std::vector<int> order(size_t(std::max(n, 0)));
    std::iota(order.begin(), order.end(), 0);
    if (n < 2 || passes <= 0) return order;

    std::vector<int> sorted = ranks;
    std::sort(sorted.begin(), sorted.end());
    if (passes >= n - 1 && std::adjacent_find(sorted.begin(), sorted.end()) == sorted.end()) {
        std::sort(order.begin(), order.end(), [&](int a, int b) { return ranks[size_t(a)] < ranks[size_t(b)]; });
        return order;
    }

    // Dense ranks 0.. for the 16-bit index.
    Q_ASSERT(n <= RankIndex::Capacity);
    std::vector<int> dense(static_cast<size_t>(n));
    std::vector<int> distinct = sorted;
    distinct.erase(std::unique(distinct.begin(), distinct.end()), distinct.end());
    for (int p = 0; p < n; ++p)
        dense[size_t(p)] = int(std::lower_bound(distinct.begin(), distinct.end(), ranks[size_t(p)]) - distinct.begin());
    for (int& r : sorted) r = int(std::lower_bound(distinct.begin(), distinct.end(), r) - distinct.begin());

    Passes run(std::move(dense), std::move(sorted));
    int done = 0;
    while (done < passes && !run.keysInOrder()) {
        run.run();
        ++done;
    }
    if (done == passes) return run.order();

    const std::vector<int> before = run.order();
    run.run();
    ++done;
    if (done == passes) return run.order();
    if (!run.keysInOrder()) { // met on no table tried; the passes then run to the end
        for (; done < passes; ++done) run.run();
        return run.order();
    }
    std::vector<int> where(static_cast<size_t>(n)); // where[row]: its position before the pass
    for (int p = 0; p < n; ++p) where[size_t(before[size_t(p)])] = p;
    std::vector<int> step(static_cast<size_t>(n));
    for (int p = 0; p < n; ++p) step[size_t(p)] = where[size_t(run.order()[size_t(p)])];
    return repeatMove(run.order(), step, passes - done);
}

void CellTable::SortRows(int col) {
    const int first = m_fixedRows;
    const int last = m_rowCount - 2; // the last row takes no part
    if (m_rowCount < 2 || last <= first) return;
    const int n = last - first + 1;

    QStringList keys;
    keys.reserve(n);
    for (int r = first; r <= last; ++r) keys.append(cell(col, r));
    const std::vector<int> order = ExchangeSortOrder(PolishRanks(keys), m_rowCount - 1);

    std::vector<RowCells> moved(static_cast<size_t>(n));
    if (last >= int(m_rows.size())) m_rows.resize(size_t(last) + 1);
    for (int p = 0; p < n; ++p) moved[size_t(p)] = std::move(m_rows[size_t(first + order[size_t(p)])]);
    for (int p = 0; p < n; ++p) m_rows[size_t(first + p)] = std::move(moved[size_t(p)]);
    noteCells(0, first, Change::AllCols, last);
}
