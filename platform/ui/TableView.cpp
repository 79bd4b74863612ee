/*
 * Lays out a vertically scrolling list of sections and rows. rebuild asks the data source for
 * counts and the delegate for heights, stores each section's top, header, footer and row heights,
 * and sets the content size to their sum. placeContent uses those stored offsets to keep cells
 * only for rows overlapping the bounds: it recycles the rest into per-identifier queues, asks the
 * data source for cells of newly shown rows, and adds or removes header and footer views the same
 * way. Changes gathered between nested beginUpdates and endUpdates calls go to commit, which
 * checks the new counts, moves on-screen cells and the selection to their new index paths, then
 * rebuilds and lays out at once.
 */
#include "platform/ui/TableView.hpp"

#include <algorithm>
#include <cmath>
#include <set>

#include "platform/foundation/Format.hpp"
#include "platform/foundation/RunLoop.hpp"
#include "platform/ui/Fatal.hpp"
#include "platform/ui/LayoutValue.hpp"

namespace platform {

namespace {
// Threshold used by drawnHeight: 0.0005 is drawn as 0, while 0.001 is drawn as is.
constexpr double kSmallestDrawnHeight = 0.001;
// Header and footer height a grouped table starts with and falls back to; plain tables use 0.
constexpr double kGroupedDefaultHeight = 18;
}  // namespace

// The negated comparison also catches NaN, so NaN, negative and zero heights all come out as 0.
double TableView::drawnHeight(double height) {
    if (!(height > 0))
        return 0;
    return height < kSmallestDrawnHeight ? 0 : height;
}

TableView::TableView(const Rect& frame, TableViewStyle style)
    : ScrollView(frame),
      style_(style),
      headerHeight_(style == TableViewStyle::Grouped ? kGroupedDefaultHeight : 0),
      footerHeight_(style == TableViewStyle::Grouped ? kGroupedDefaultHeight : 0) {
    setAlwaysBounceVertical(true);
    setBackgroundColor(style == TableViewStyle::Grouped ? Color::rgba8(242, 242, 247)
                                                        : Color::whiteColor());
}

void TableView::setStyle(TableViewStyle style) {
    if (style == style_)
        return;
    style_ = style;
    // Changing style resets both section heights to that style's default, dropping any value set
    // with setSectionHeaderHeight or setSectionFooterHeight.
    headerHeight_ = footerHeight_ = style == TableViewStyle::Grouped ? kGroupedDefaultHeight : 0;
    // A table that has not yet loaded stays unloaded; the next query or layout loads it.
    if (loaded_)
        reloadData();
}

void TableView::setDelegate(const std::shared_ptr<TableViewDelegate>& delegate) {
    // Held weakly here and also handed to the scroll view, so one object answers both scroll and
    // table questions.
    delegate_ = delegate;
    ScrollView::setDelegate(delegate);
}

void TableView::setTableHeaderView(const std::shared_ptr<View>& view) {
    if (tableHeader_)
        tableHeader_->removeFromSuperview();
    tableHeader_ = view;
    if (view)
        addSubview(view);
    // Every section's top is offset by the table header's current frame height, so that height
    // must be set before this call.
    if (loaded_)
        rebuild();
    setNeedsLayout();
}

void TableView::setTableFooterView(const std::shared_ptr<View>& view) {
    if (tableFooter_)
        tableFooter_->removeFromSuperview();
    tableFooter_ = view;
    if (view)
        addSubview(view);
    if (loaded_)
        rebuild();
    setNeedsLayout();
}

// ---- Cells ------------------------------------------------------------------------------

void TableView::registerCell(const std::string& identifier,
                             std::function<std::shared_ptr<TableViewCell>()> factory) {
    // A later registration for the same identifier replaces the earlier factory.
    factories_[identifier] = std::move(factory);
}

std::shared_ptr<TableViewCell> TableView::dequeueReusableCell(const std::string& identifier) {
    // Queued cells are taken last in, first out, and reset with prepareForReuse; an unknown
    // identifier or an empty queue yields null.
    auto it = reuse_.find(identifier);
    if (it == reuse_.end() || it->second.empty())
        return nullptr;
    auto cell = it->second.back();
    it->second.pop_back();
    cell->prepareForReuse();
    return cell;
}

std::shared_ptr<TableViewCell> TableView::dequeueReusableCell(const std::string& identifier,
                                                              const IndexPath& indexPath) {
    // The index path does not affect which cell is returned; only a missing factory is fatal.
    if (auto cell = dequeueReusableCell(identifier))
        return cell;
    auto it = factories_.find(identifier);
    if (it == factories_.end()) {
        uiFatal(format("No cell is registered for the identifier \"%@\"", identifier));
    }
    auto cell = it->second();
    // Stamping the identifier is what lets recycle queue this cell later.
    cell->setReuseIdentifier(identifier);
    return cell;
}

void TableView::recycle(const std::shared_ptr<TableViewCell>& cell) {
    cell->removeFromSuperview();
    cell->setSelected(false, false);
    cell->setHighlighted(false, false);
    // Cells with an empty identifier are dropped rather than queued.
    if (!cell->reuseIdentifier().empty())
        reuse_[cell->reuseIdentifier()].push_back(cell);
}

// ---- Data ----------------------------------------------------------------------------------

void TableView::ensureLoaded() {
    if (!loaded_)
        rebuild();
}

void TableView::rebuild() {
    // Set before the data source is asked, so callbacks that query the table during the rebuild do
    // not start another rebuild.
    loaded_ = true;
    auto ds = dataSource();
    auto dg = tableDelegate();
    // Negative counts are treated as 0, and with no data source the table is empty.
    int count = ds ? std::max(0, ds->numberOfSections(*this)) : 0;
    sections_.assign(static_cast<size_t>(count), Section());
    // The offset runs top to bottom: table header, then for each section its padding, header, rows
    // and footer, then table footer.
    double y = tableHeader_ ? tableHeader_->frame().height() : 0;
    // Grouped table with the default 18: no answer gives 18, 0 gives 18, 0.0005 gives 0, 30 gives
    // 30. In a plain table, 0 gives 0.
    auto sectionHeight = [&](std::optional<double> answered, double fallback) {
        if (!answered)
            return fallback;
        // A grouped table shows its default for 0; the smallest positive
        // height is the way to show nothing.
        if (*answered == 0 && style_ == TableViewStyle::Grouped)
            return fallback;
        return drawnHeight(*answered);
    };
    for (int s = 0; s < count; ++s) {
        Section& sec = sections_[static_cast<size_t>(s)];
        // ds is non-null here because count is 0 without it.
        sec.rows = std::max(0, ds->numberOfRows(*this, s));
        sec.header =
            sectionHeight(dg ? dg->heightForHeader(*this, s) : std::nullopt, headerHeight_);
        sec.footer =
            sectionHeight(dg ? dg->heightForFooter(*this, s) : std::nullopt, footerHeight_);
        sec.top = y;
        y += headerPadding(sec) + sec.header;
        sec.heights.resize(static_cast<size_t>(sec.rows));
        for (int r = 0; r < sec.rows; ++r) {
            std::optional<double> h = dg ? dg->heightForRow(*this, {s, r}) : std::nullopt;
            // Rows with no delegate answer use rowHeight_, also passed through drawnHeight, so a
            // negative setting draws as 0.
            double height = h ? drawnHeight(*h) : drawnHeight(rowHeight_);
            sec.heights[static_cast<size_t>(r)] = height;
            y += height;
        }
        y += sec.footer;
    }
    if (tableFooter_)
        y += tableFooter_->frame().height();
    // Example: one section with an 18 header, three 44 rows and an 18 footer, and no table header
    // or footer, gives 168. The width is taken from the current bounds, and placeContent updates
    // it if the bounds later change.
    setContentSize(Size{bounds().width(), y});
}

void TableView::reloadData() {
    // On-screen cells are queued for reuse and supplementary views detached before counts are
    // re-read, so the next layout asks the data source for fresh cells.
    for (auto& [ip, cell] : visible_)
        recycle(cell);
    visible_.clear();
    for (auto& [s, v] : headers_)
        v->removeFromSuperview();
    for (auto& [s, v] : footers_)
        v->removeFromSuperview();
    headers_.clear();
    footers_.clear();
    rebuild();
    // A selection outside the new counts is dropped; one still in range is kept as is.
    if (selected_ && (selected_->section >= static_cast<int>(sections_.size()) ||
                      selected_->row >= sections_[static_cast<size_t>(selected_->section)].rows)) {
        selected_.reset();
    }
    setNeedsLayout();
}

int TableView::numberOfSections() {
    ensureLoaded();
    return static_cast<int>(sections_.size());
}

int TableView::numberOfRows(int section) {
    ensureLoaded();
    // Out-of-range sections answer 0 rather than failing.
    if (section < 0 || section >= static_cast<int>(sections_.size()))
        return 0;
    return sections_[static_cast<size_t>(section)].rows;
}

void TableView::reloadRows(const std::vector<IndexPath>& rows, TableViewRowAnimation) {
    // Each single-change call is a one-step batch: it is checked and applied at once unless an
    // outer beginUpdates is open. The animation argument is not used.
    beginUpdates();
    pending_.reloadedRows.insert(pending_.reloadedRows.end(), rows.begin(), rows.end());
    endUpdates();
}

void TableView::insertRows(const std::vector<IndexPath>& rows, TableViewRowAnimation) {
    beginUpdates();
    pending_.insertedRows.insert(pending_.insertedRows.end(), rows.begin(), rows.end());
    endUpdates();
}

void TableView::deleteRows(const std::vector<IndexPath>& rows, TableViewRowAnimation) {
    beginUpdates();
    pending_.deletedRows.insert(pending_.deletedRows.end(), rows.begin(), rows.end());
    endUpdates();
}

void TableView::insertSections(const std::vector<int>& sections, TableViewRowAnimation) {
    beginUpdates();
    pending_.insertedSections.insert(pending_.insertedSections.end(), sections.begin(),
                                     sections.end());
    endUpdates();
}

void TableView::deleteSections(const std::vector<int>& sections, TableViewRowAnimation) {
    beginUpdates();
    pending_.deletedSections.insert(pending_.deletedSections.end(), sections.begin(),
                                    sections.end());
    endUpdates();
}

// Calls nest; only the outermost endUpdates applies the gathered changes.
void TableView::beginUpdates() {
    // The counts before the update are the ones the table holds; a table
    // that never asked takes them now, before the data changes further.
    if (updateDepth_++ == 0)
        ensureLoaded();
}

void TableView::endUpdates() {
    // An endUpdates without a matching beginUpdates is ignored, so the depth never goes negative.
    if (updateDepth_ == 0)
        return;
    if (--updateDepth_ > 0)
        return;
    // pending_ is emptied before commit, so update calls made during commit start a fresh batch.
    Update u = std::move(pending_);
    pending_ = Update();
    commit(std::move(u));
}

void TableView::performBatchUpdates(const std::function<void()>& updates,
                                    std::function<void(bool finished)> completion) {
    beginUpdates();
    if (updates)
        updates();
    endUpdates();
    // The changes are already applied when this returns; the completion runs later on the main run
    // loop and always receives true.
    if (completion)
        RunLoop::main().async([completion] { completion(true); });
}

namespace {

// Repeated indices count once in the checks, and the sorted order is what the binary searches
// need.
std::vector<int> sortedUnique(std::vector<int> v) {
    std::sort(v.begin(), v.end());
    v.erase(std::unique(v.begin(), v.end()), v.end());
    return v;
}

// Where an old row lands after deleting rows (old numbering) and inserting
// rows (new numbering); -1 when it was deleted.
int movedRow(int row, const std::vector<int>& deleted, const std::vector<int>& inserted) {
    if (std::binary_search(deleted.begin(), deleted.end(), row))
        return -1;
    // Example: deleted {1, 3} and inserted {0}. Old row 4 has two deletions below it, so it
    // becomes 2, and the insertion at 0 moves it to 3; old row 3 returns -1.
    int r = row - static_cast<int>(std::lower_bound(deleted.begin(), deleted.end(), row) -
                                   deleted.begin());
    // Inserted rows are sorted, so each one at or before the running position shifts it by one and
    // later ones see the shift: r 2 with {2, 3} becomes 4.
    for (int i : inserted) {
        if (i <= r)
            ++r;
    }
    return r;
}

}  // namespace

void TableView::commit(Update u) {
    // An empty batch skips every check, so a data source that changed without any recorded update
    // is not compared here.
    if (u.empty())
        return;
    auto ds = dataSource();
    const int oldCount = static_cast<int>(sections_.size());
    // The new section count is read while sections_ still holds the old counts.
    const int newCount = ds ? std::max(0, ds->numberOfSections(*this)) : 0;
    std::vector<int> insSections = sortedUnique(u.insertedSections);
    std::vector<int> delSections = sortedUnique(u.deletedSections);
    for (int s : delSections) {
        if (s < 0 || s >= oldCount) {
            uiFatal(
                format("Invalid table update: section %d is deleted but the table had %d sections",
                       s, oldCount));
        }
    }
    for (int s : insSections) {
        if (s < 0 || s >= newCount) {
            uiFatal(
                format("Invalid table update: section %d is inserted but the table has %d sections "
                       "after the update",
                       s, newCount));
        }
    }
    // Example: 5 sections with {1, 3} deleted and {0} inserted require exactly 4 afterwards.
    const int expectedSections =
        oldCount - static_cast<int>(delSections.size()) + static_cast<int>(insSections.size());
    if (newCount != expectedSections) {
        uiFatal(
            format("Invalid table update: the table has %d sections after the update but had %d "
                   "before, with %d inserted and %d deleted",
                   newCount, oldCount, static_cast<int>(insSections.size()),
                   static_cast<int>(delSections.size())));
    }

    // Old section → new section (-1: deleted).
    std::vector<int> oldToNew(static_cast<size_t>(oldCount), -1);
    {
        // Surviving old sections fill, in order, the new indices not taken by insertions: in the
        // example above old 0 maps to 1, old 2 to 2, and old 4 to 3.
        std::vector<int> kept;
        for (int s = 0; s < oldCount; ++s) {
            if (!std::binary_search(delSections.begin(), delSections.end(), s))
                kept.push_back(s);
        }
        size_t next = 0;
        for (int n = 0; n < newCount && next < kept.size(); ++n) {
            if (std::binary_search(insSections.begin(), insSections.end(), n))
                continue;
            oldToNew[static_cast<size_t>(kept[next++])] = n;
        }
    }

    // Rows per section, checked by the platform's rule.
    std::map<int, std::vector<int>> insRows, delRows, reloadRows;  // new / old / old numbering
    for (const auto& ip : u.insertedRows)
        insRows[ip.section].push_back(ip.row);
    for (const auto& ip : u.deletedRows)
        delRows[ip.section].push_back(ip.row);
    for (const auto& ip : u.reloadedRows)
        reloadRows[ip.section].push_back(ip.row);
    // Deduplicated per section, so naming a row twice counts once toward the totals.
    for (auto& [s, v] : insRows)
        v = sortedUnique(v);
    for (auto& [s, v] : delRows)
        v = sortedUnique(v);
    for (auto& [s, v] : reloadRows)
        v = sortedUnique(v);
    // Each old section's deletions and reloads are checked against its old row count; if the
    // section survives, its insertions and new total are checked against the data source.
    for (int o = 0; o < oldCount; ++o) {
        int n = oldToNew[static_cast<size_t>(o)];
        int before = sections_[static_cast<size_t>(o)].rows;
        for (int r : delRows[o]) {
            if (r < 0 || r >= before) {
                uiFatal(format(
                    "Invalid table update: row %d of section %d is deleted but the section had "
                    "%d rows",
                    r, o, before));
            }
        }
        for (int r : reloadRows[o]) {
            if (r < 0 || r >= before) {
                uiFatal(format(
                    "Invalid table update: row %d of section %d is reloaded but the section had "
                    "%d rows",
                    r, o, before));
            }
        }
        // Sections deleted whole need no row arithmetic.
        if (n < 0)
            continue;
        int after = std::max(0, ds->numberOfRows(*this, n));
        for (int r : insRows[n]) {
            if (r < 0 || r >= after) {
                uiFatal(format(
                    "Invalid table update: row %d of section %d is inserted but the section has "
                    "%d rows after the update",
                    r, n, after));
            }
        }
        int inserted = static_cast<int>(insRows[n].size());
        int deleted = static_cast<int>(delRows[o].size());
        // Example: a section of 4 rows with rows 1 and 2 deleted and one row inserted must now
        // report 3 rows.
        if (after != before + inserted - deleted) {
            uiFatal(format(
                "Invalid table update: section %d has %d rows after the update, but it had %d "
                "before and %d were inserted and %d deleted",
                n, after, before, inserted, deleted));
        }
    }

    // Cells on screen keep their rows where the rows move; deleted and
    // reloaded rows give their cells back for reuse.
    std::map<IndexPath, std::shared_ptr<TableViewCell>> moved;
    // Each on-screen cell is re-keyed through the section map and movedRow. Cells of deleted or
    // reloaded rows go to the reuse queue, so the next layout asks the data source for those rows
    // afresh.
    for (auto& [ip, cell] : visible_) {
        int n = ip.section < oldCount ? oldToNew[static_cast<size_t>(ip.section)] : -1;
        const auto& reloaded = reloadRows[ip.section];
        bool reload = std::binary_search(reloaded.begin(), reloaded.end(), ip.row);
        int row = n < 0 ? -1 : movedRow(ip.row, delRows[ip.section], insRows[n]);
        if (row < 0 || reload) {
            recycle(cell);
        } else {
            moved[{n, row}] = cell;
        }
    }
    visible_ = std::move(moved);
    // The selection follows its row the same way and is cleared when that row or its section is
    // deleted.
    if (selected_) {
        int n =
            selected_->section < oldCount ? oldToNew[static_cast<size_t>(selected_->section)] : -1;
        int row = n < 0 ? -1 : movedRow(selected_->row, delRows[selected_->section], insRows[n]);
        selected_ = row < 0 ? std::nullopt : std::optional<IndexPath>(IndexPath{n, row});
    }
    // All header and footer views are detached and asked of the delegate again on layout, since
    // their sections may have moved.
    for (auto& [s, v] : headers_)
        v->removeFromSuperview();
    for (auto& [s, v] : footers_)
        v->removeFromSuperview();
    headers_.clear();
    footers_.clear();
    rebuild();
    setNeedsLayout();
    // Layout runs immediately, so new rows have cells before commit returns.
    layoutIfNeeded();
}

// ---- Geometry -----------------------------------------------------------------------------

Rect TableView::rectForRow(const IndexPath& ip) {
    ensureLoaded();
    if (ip.section < 0 || ip.section >= static_cast<int>(sections_.size()))
        return Rect();
    const Section& s = sections_[static_cast<size_t>(ip.section)];
    if (ip.row < 0 || ip.row >= s.rows)
        return Rect();
    double y = s.top + headerPadding(s) + s.header;
    // Earlier rows' heights are summed each call, so the cost grows with the row index.
    for (int r = 0; r < ip.row; ++r)
        y += s.heights[static_cast<size_t>(r)];
    return Rect(0, y, bounds().width(), s.heights[static_cast<size_t>(ip.row)]);
}

Rect TableView::rectForHeader(int section) {
    ensureLoaded();
    if (section < 0 || section >= static_cast<int>(sections_.size()))
        return Rect();
    const Section& s = sections_[static_cast<size_t>(section)];
    // The header sits below the section's padding; a zero-height header is never placed, because
    // onScreen in placeContent requires positive height.
    return Rect(0, s.top + headerPadding(s), bounds().width(), s.header);
}

Rect TableView::rectForFooter(int section) {
    ensureLoaded();
    if (section < 0 || section >= static_cast<int>(sections_.size()))
        return Rect();
    const Section& s = sections_[static_cast<size_t>(section)];
    // The footer follows the last row of the section.
    double y = s.top + headerPadding(s) + s.header;
    for (double h : s.heights)
        y += h;
    return Rect(0, y, bounds().width(), s.footer);
}

std::optional<IndexPath> TableView::indexPathForRowAtPoint(Point p) {
    ensureLoaded();
    // Rows are tested in order and the first hit wins; points in headers, footers or padding give
    // none.
    for (int s = 0; s < static_cast<int>(sections_.size()); ++s) {
        for (int r = 0; r < sections_[static_cast<size_t>(s)].rows; ++r) {
            if (rectForRow({s, r}).contains(p))
                return IndexPath{s, r};
        }
    }
    return std::nullopt;
}

std::vector<std::shared_ptr<TableViewCell>> TableView::visibleCells() {
    // Lays out first so the list matches the current offset.
    layoutIfNeeded();
    std::vector<std::shared_ptr<TableViewCell>> cells;
    for (auto& [ip, cell] : visible_)
        cells.push_back(cell);
    return cells;
}

std::vector<IndexPath> TableView::indexPathsForVisibleRows() {
    layoutIfNeeded();
    std::vector<IndexPath> rows;
    for (auto& [ip, cell] : visible_)
        rows.push_back(ip);
    return rows;
}

std::shared_ptr<TableViewCell> TableView::cellForRow(const IndexPath& ip) {
    // Reads only cells already placed; no layout is forced first.
    auto it = visible_.find(ip);
    return it == visible_.end() ? nullptr : it->second;
}

std::optional<IndexPath> TableView::indexPathForCell(const TableViewCell& cell) const {
    // Compares object identity, so only a cell currently held as on screen is found.
    for (auto& [ip, c] : visible_) {
        if (c.get() == &cell)
            return ip;
    }
    return std::nullopt;
}

std::shared_ptr<View> TableView::headerView(int section) const {
    auto it = headers_.find(section);
    return it == headers_.end() ? nullptr : it->second;
}

std::shared_ptr<View> TableView::footerView(int section) const {
    auto it = footers_.find(section);
    return it == footers_.end() ? nullptr : it->second;
}

// ---- Layout ----------------------------------------------------------------------------------

void TableView::layoutSubviews() {
    ScrollView::layoutSubviews();
    placeContent();
}

void TableView::placeContent() {
    ensureLoaded();
    double width = bounds().width();
    // Keeps the content width equal to the bounds width, so rows span the view.
    if (contentSize().width != width)
        setContentSize(Size{width, contentSize().height});
    if (tableHeader_) {
        tableHeader_->setFrame(Rect(0, 0, width, tableHeader_->frame().height()));
    }
    if (tableFooter_) {
        double h = tableFooter_->frame().height();
        // The footer is pinned to the bottom of the content, which rebuild sized to include it.
        tableFooter_->setFrame(Rect(0, contentSize().height - h, width, h));
    }
    Rect shown = bounds();
    auto onScreen = [&](const Rect& r) {
        // A rect counts only with positive height and vertical overlap with the bounds, so
        // anything drawn as 0 is never placed.
        return r.height() > 0 && r.maxY() > shown.minY() && r.minY() < shown.maxY();
    };
    auto ds = dataSource();
    auto dg = tableDelegate();

    // Rows to show are found from stored heights alone, without calling the data source.
    std::map<IndexPath, Rect> wanted;
    for (int s = 0; s < static_cast<int>(sections_.size()); ++s) {
        const Section& sec = sections_[static_cast<size_t>(s)];
        double y = sec.top + headerPadding(sec) + sec.header;
        for (int r = 0; r < sec.rows; ++r) {
            double h = sec.heights[static_cast<size_t>(r)];
            Rect rect(0, y, width, h);
            if (onScreen(rect))
                wanted[{s, r}] = rect;
            y += h;
        }
    }
    // Cells that left the bounds are recycled before new cells are requested, so the data source
    // can dequeue them for incoming rows.
    for (auto it = visible_.begin(); it != visible_.end();) {
        if (wanted.count(it->first) == 0) {
            recycle(it->second);
            it = visible_.erase(it);
        } else {
            ++it;
        }
    }
    bool lines = separatorStyle_ == TableViewSeparatorStyle::SingleLine;
    for (const auto& [ip, rect] : wanted) {
        auto found = visible_.find(ip);
        if (found != visible_.end()) {
            // Cells already shown are only reframed and given the current separator flag; their
            // separator color is set only when they first appear.
            found->second->setFrame(rect);
            found->second->separator_ = lines;
            continue;
        }
        // Without a data source no new cells are made, and cells already shown stay.
        if (!ds)
            break;
        std::shared_ptr<TableViewCell> cell = ds->cellForRow(*this, ip);
        if (!cell)
            uiFatal(format("The table's data source gave no cell for row %d of section %d", ip.row,
                           ip.section));
        cell->setFrame(rect);
        cell->separator_ = lines;
        cell->separatorColor_ = separatorColor_;
        // New cells take their selection from selected_, so a selected row scrolled away and back
        // shows as selected again.
        cell->setSelected(selected_ && *selected_ == ip, false);
        // Cells go to the back of the subview order, so views added with addSubview draw above
        // them.
        insertSubview(cell, 0);
        visible_[ip] = cell;
        if (dg)
            dg->willDisplayCell(*this, *cell, ip);
    }

    // Views of sections off screen are detached, missing ones are asked of the delegate once on
    // screen, and shown ones are reframed. A section whose delegate gives no view is asked again
    // on every layout.
    auto placeSupplementary = [&](std::map<int, std::shared_ptr<View>>& shownViews, bool header) {
        for (int s = 0; s < static_cast<int>(sections_.size()); ++s) {
            Rect r = header ? rectForHeader(s) : rectForFooter(s);
            auto it = shownViews.find(s);
            if (!onScreen(r)) {
                if (it != shownViews.end()) {
                    it->second->removeFromSuperview();
                    shownViews.erase(it);
                }
                continue;
            }
            if (it == shownViews.end()) {
                std::shared_ptr<View> v =
                    dg ? (header ? dg->viewForHeader(*this, s) : dg->viewForFooter(*this, s))
                       : nullptr;
                if (!v)
                    continue;
                addSubview(v);
                it = shownViews.emplace(s, v).first;
            }
            it->second->setFrame(r);
        }
    };
    placeSupplementary(headers_, true);
    placeSupplementary(footers_, false);
}

// ---- Selection and scrolling -------------------------------------------------------------------

void TableView::selectRow(const std::optional<IndexPath>& ip, bool animated,
                          TableViewScrollPosition position) {
    // Only on-screen cells are updated, and the delegate is not told about selection made here.
    if (selected_) {
        if (auto old = cellForRow(*selected_))
            old->setSelected(false, animated);
    }
    selected_ = ip;
    if (!ip)
        return;
    if (auto cell = cellForRow(*ip))
        cell->setSelected(true, animated);
    // With None nothing scrolls here, while scrollToRow's None scrolls just enough to show the
    // row.
    if (position != TableViewScrollPosition::None)
        scrollToRow(*ip, position, animated);
}

void TableView::deselectRow(const IndexPath& ip, bool animated) {
    if (auto cell = cellForRow(ip))
        cell->setSelected(false, animated);
    // The stored selection is cleared only when it is this row.
    if (selected_ && *selected_ == ip)
        selected_.reset();
}

void TableView::scrollToRow(const IndexPath& ip, TableViewScrollPosition position, bool animated) {
    Rect r = rectForRow(ip);
    if (r.size.width == 0 && r.size.height == 0 && r.origin == Point{})
        return;
    Rect b = bounds();
    Point o = b.origin;
    switch (position) {
        case TableViewScrollPosition::Top:
            o.y = r.minY();
            break;
        case TableViewScrollPosition::Middle:
            o.y = r.midY() - b.height() / 2;
            break;
        case TableViewScrollPosition::Bottom:
            o.y = r.maxY() - b.height();
            break;
        case TableViewScrollPosition::None:
            // None moves the least distance: it aligns the top if the row starts above the view,
            // the bottom if it ends below, else nothing. Bounds 100 to 500 and row 480 to 524 give
            // offset 124.
            if (r.minY() < b.minY()) {
                o.y = r.minY();
            } else if (r.maxY() > b.maxY()) {
                o.y = r.maxY() - b.height();
            }
            break;
    }
    Point lo = minimumContentOffset(), hi = maximumContentOffset();
    // Clamped so Bottom on the first rows or Top on the last cannot scroll past the content.
    o.y = std::clamp(o.y, lo.y, hi.y);
    setContentOffset(o, animated);
    // Laid out at once so the target row has a cell on return.
    layoutIfNeeded();
}

void TableView::cellTapped(TableViewCell& cell) {
    if (!allowsSelection_)
        return;
    std::optional<IndexPath> ip = indexPathForCell(cell);
    if (!ip)
        return;
    // Keeps the table alive through the delegate callbacks below even if they drop other
    // references to it.
    auto keep = shared_from_this();
    auto dg = tableDelegate();
    // didDeselectRow fires only when a different row was selected; tapping the selected row just
    // selects it again.
    if (selected_ && *selected_ != *ip) {
        IndexPath old = *selected_;
        deselectRow(old, false);
        if (dg)
            dg->didDeselectRow(*this, old);
    }
    selected_ = ip;
    cell.setSelected(true, false);
    if (dg)
        dg->didSelectRow(*this, *ip);
}

bool TableView::setLayoutProperty(const std::string& name, const LayoutValue& value) {
    if (name == "style") {
        // Names or values of the wrong kind fall through to ScrollView, and text must match
        // exactly, so "Grouped" is not taken as grouped.
        if (auto t = value.text()) {
            if (*t == "plain")
                return setStyle(TableViewStyle::Plain), true;
            if (*t == "grouped")
                return setStyle(TableViewStyle::Grouped), true;
        }
    } else if (name == "rowHeight") {
        // Height setters do not rebuild, so these values take effect at the next reload, commit or
        // style change.
        if (auto n = value.number())
            return setRowHeight(*n), true;
    } else if (name == "sectionHeaderHeight") {
        if (auto n = value.number())
            return setSectionHeaderHeight(*n), true;
    } else if (name == "sectionFooterHeight") {
        if (auto n = value.number())
            return setSectionFooterHeight(*n), true;
    } else if (name == "separatorStyle") {
        if (auto t = value.text()) {
            if (*t == "none")
                return setSeparatorStyle(TableViewSeparatorStyle::None), true;
            if (*t == "singleLine")
                return setSeparatorStyle(TableViewSeparatorStyle::SingleLine), true;
        }
    } else if (name == "separatorColor") {
        if (auto c = value.color())
            return setSeparatorColor(*c), true;
    } else if (name == "allowsSelection") {
        if (auto b = value.boolean())
            return setAllowsSelection(*b), true;
    }
    return ScrollView::setLayoutProperty(name, value);
}

}  // namespace platform
