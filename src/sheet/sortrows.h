#pragma once
// The order in which CellTable::SortRows leaves the rows.
#include <vector>

// The order of rows with the given ranks (equal keys share a rank) after
// `passes` exchange passes: in each pass, for b from the last position down to
// the first, row b is exchanged with the last row j whose rank is below b's.
// Result: position p holds the row that started at result[p]. At most
// CellTable::MaxRows ranks.
std::vector<int> ExchangeSortOrder(const std::vector<int>& ranks, int passes);
