// The quicksort of the rankings and of the party order. Entries with equal keys
// end up in whatever order this procedure leaves them, which the lists show, so
// the procedure itself (not just "a sort") is kept.
#pragma once

#include <utility>
#include <vector>

namespace zar {

enum class SortOrder { Ascending, Descending };

// Sorts entries lo..hi of `v` by key(entry): pivot = the key at (lo + hi) \ 2;
// i moves up while key(i) is before the pivot, j moves down while key(j) is
// after it; unless j < i, entries i and j swap and both move on; then lo..j and
// i..hi are sorted the same way.
template <class T, class Key>
void QuickSort(std::vector<T>& v, int lo, int hi, Key key, SortOrder order) {
    if (lo >= hi) return;
    auto before = [&](const auto& a, const auto& b) {
        return order == SortOrder::Descending ? a > b : a < b;
    };
    const auto pivot = key(v[(lo + hi) / 2]);
    int i = lo;
    int j = hi;
    for (;;) {
        while (before(key(v[i]), pivot)) ++i;
        while (before(pivot, key(v[j]))) --j;
        if (j < i) break;
        std::swap(v[i], v[j]);
        ++i;
        --j;
        if (j < i) break;
    }
    QuickSort(v, lo, j, key, order);
    QuickSort(v, i, hi, key, order);
}

}  // namespace zar
