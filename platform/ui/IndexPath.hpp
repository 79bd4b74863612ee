#pragma once
// A row of a table: its section and its row within the section.

#include <tuple>

namespace platform {

struct IndexPath {
    int section = 0;
    int row = 0;

    static IndexPath forRow(int row, int section) { return {section, row}; }
    bool operator==(const IndexPath& o) const { return section == o.section && row == o.row; }
    bool operator!=(const IndexPath& o) const { return !(*this == o); }
    bool operator<(const IndexPath& o) const {
        return std::tie(section, row) < std::tie(o.section, o.row);
    }
};

}  // namespace platform
