#pragma once
// A scrolling list of sections and rows: the data source gives counts and
// cells, the delegate heights, header and footer views and selection. Cells
// are made only for rows on screen and queued for reuse by identifier. Batch
// updates check the platform's rule that a section's new row count equals
// its old count plus insertions minus deletions; a wrong count stops the
// program, naming the section and the counts, as the platform does.
//
// A height below a thousandth of a point is drawn as 0: the platform's way
// of hiding a header is to answer the smallest positive height (0 itself
// gives a grouped table its default height).

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/ui/IndexPath.hpp"
#include "platform/ui/ScrollView.hpp"
#include "platform/ui/TableViewCell.hpp"

namespace platform {

class TableView;

class TableViewDataSource {
  public:
    virtual ~TableViewDataSource() = default;
    virtual int numberOfSections(TableView& tableView) { return 1; }
    virtual int numberOfRows(TableView& tableView, int section) = 0;
    virtual std::shared_ptr<TableViewCell> cellForRow(TableView& tableView,
                                                      const IndexPath& indexPath) = 0;
};

// Optional answers return nothing to use the table's own setting.
class TableViewDelegate : public ScrollViewDelegate {
  public:
    virtual std::optional<double> heightForRow(TableView& tableView, const IndexPath& indexPath) {
        return std::nullopt;
    }
    virtual std::optional<double> heightForHeader(TableView& tableView, int section) {
        return std::nullopt;
    }
    virtual std::optional<double> heightForFooter(TableView& tableView, int section) {
        return std::nullopt;
    }
    virtual std::shared_ptr<View> viewForHeader(TableView& tableView, int section) {
        return nullptr;
    }
    virtual std::shared_ptr<View> viewForFooter(TableView& tableView, int section) {
        return nullptr;
    }
    virtual void willDisplayCell(TableView& tableView, TableViewCell& cell,
                                 const IndexPath& indexPath) {}
    virtual void didSelectRow(TableView& tableView, const IndexPath& indexPath) {}
    virtual void didDeselectRow(TableView& tableView, const IndexPath& indexPath) {}
};

enum class TableViewStyle { Plain, Grouped };
enum class TableViewSeparatorStyle { None, SingleLine };
// Recorded only: rows appear in their new places at once.
enum class TableViewRowAnimation { Fade, Right, Left, Top, Bottom, None, Middle, Automatic };
enum class TableViewScrollPosition { None, Top, Middle, Bottom };

class TableView : public ScrollView {
  public:
    explicit TableView(const Rect& frame = Rect(), TableViewStyle style = TableViewStyle::Plain);

    TableViewStyle style() const { return style_; }
    void setStyle(TableViewStyle style);

    void setDataSource(const std::shared_ptr<TableViewDataSource>& dataSource) {
        dataSource_ = dataSource;
    }
    std::shared_ptr<TableViewDataSource> dataSource() const { return dataSource_.lock(); }
    // Also the scroll view's delegate.
    void setDelegate(const std::shared_ptr<TableViewDelegate>& delegate);
    std::shared_ptr<TableViewDelegate> tableDelegate() const { return delegate_.lock(); }

    double rowHeight() const { return rowHeight_; }
    void setRowHeight(double height) { rowHeight_ = height; }
    double sectionHeaderHeight() const { return headerHeight_; }
    void setSectionHeaderHeight(double height) { headerHeight_ = height; }
    double sectionFooterHeight() const { return footerHeight_; }
    void setSectionFooterHeight(double height) { footerHeight_ = height; }
    // Space above each section header that has a height.
    double sectionHeaderTopPadding() const { return headerTopPadding_; }
    void setSectionHeaderTopPadding(double padding) { headerTopPadding_ = padding; }
    TableViewSeparatorStyle separatorStyle() const { return separatorStyle_; }
    void setSeparatorStyle(TableViewSeparatorStyle style) { separatorStyle_ = style; }
    Color separatorColor() const { return separatorColor_; }
    void setSeparatorColor(Color color) { separatorColor_ = color; }
    bool allowsSelection() const { return allowsSelection_; }
    void setAllowsSelection(bool allows) { allowsSelection_ = allows; }

    std::shared_ptr<View> tableHeaderView() const { return tableHeader_; }
    void setTableHeaderView(const std::shared_ptr<View>& view);
    std::shared_ptr<View> tableFooterView() const { return tableFooter_; }
    void setTableFooterView(const std::shared_ptr<View>& view);

    // ---- Cells ----
    void registerCell(const std::string& identifier,
                      std::function<std::shared_ptr<TableViewCell>()> factory);
    // A queued cell of the identifier, or none.
    std::shared_ptr<TableViewCell> dequeueReusableCell(const std::string& identifier);
    // A queued cell, else a new one from the registered factory.
    std::shared_ptr<TableViewCell> dequeueReusableCell(const std::string& identifier,
                                                       const IndexPath& indexPath);

    // ---- Data ----
    // Forgets every row and asks the data source again; cells are made at
    // the next layout pass.
    void reloadData();
    void reloadRows(const std::vector<IndexPath>& rows, TableViewRowAnimation animation);
    void insertRows(const std::vector<IndexPath>& rows, TableViewRowAnimation animation);
    void deleteRows(const std::vector<IndexPath>& rows, TableViewRowAnimation animation);
    void insertSections(const std::vector<int>& sections, TableViewRowAnimation animation);
    void deleteSections(const std::vector<int>& sections, TableViewRowAnimation animation);
    // Changes between these two are checked and applied together.
    void beginUpdates();
    void endUpdates();
    void performBatchUpdates(const std::function<void()>& updates,
                             std::function<void(bool finished)> completion = {});

    int numberOfSections();
    int numberOfRows(int section);

    // ---- What is shown ----
    std::vector<std::shared_ptr<TableViewCell>> visibleCells();
    std::vector<IndexPath> indexPathsForVisibleRows();
    // The cell of a row on screen, or none.
    std::shared_ptr<TableViewCell> cellForRow(const IndexPath& indexPath);
    std::optional<IndexPath> indexPathForCell(const TableViewCell& cell) const;
    std::optional<IndexPath> indexPathForRowAtPoint(Point point);
    Rect rectForRow(const IndexPath& indexPath);
    Rect rectForHeader(int section);
    Rect rectForFooter(int section);
    // The header view of a section on screen, or none.
    std::shared_ptr<View> headerView(int section) const;
    std::shared_ptr<View> footerView(int section) const;

    // ---- Selection and scrolling ----
    void selectRow(const std::optional<IndexPath>& indexPath, bool animated,
                   TableViewScrollPosition position);
    void deselectRow(const IndexPath& indexPath, bool animated);
    std::optional<IndexPath> indexPathForSelectedRow() const { return selected_; }
    void scrollToRow(const IndexPath& indexPath, TableViewScrollPosition position, bool animated);

    void layoutSubviews() override;
    bool setLayoutProperty(const std::string& name, const LayoutValue& value) override;

    // The height a table draws for an answered height.
    static double drawnHeight(double height);

  private:
    friend class TableViewCell;
    struct Section {
        int rows = 0;
        double header = 0;
        double footer = 0;
        std::vector<double> heights;
        double top = 0;  // y of the section's start, before the header's padding
    };
    struct Update {
        std::vector<IndexPath> insertedRows, deletedRows, reloadedRows;
        std::vector<int> insertedSections, deletedSections;
        bool empty() const {
            return insertedRows.empty() && deletedRows.empty() && reloadedRows.empty() &&
                   insertedSections.empty() && deletedSections.empty();
        }
    };

    void ensureLoaded();
    void rebuild();
    void placeContent();
    void commit(Update update);
    void recycle(const std::shared_ptr<TableViewCell>& cell);
    void cellTapped(TableViewCell& cell);
    double headerPadding(const Section& s) const { return s.header > 0 ? headerTopPadding_ : 0; }

    TableViewStyle style_;
    std::weak_ptr<TableViewDataSource> dataSource_;
    std::weak_ptr<TableViewDelegate> delegate_;
    double rowHeight_ = 44;
    double headerHeight_;
    double footerHeight_;
    double headerTopPadding_ = 0;
    TableViewSeparatorStyle separatorStyle_ = TableViewSeparatorStyle::SingleLine;
    Color separatorColor_ = Color::white(0.78);
    bool allowsSelection_ = true;
    std::shared_ptr<View> tableHeader_;
    std::shared_ptr<View> tableFooter_;

    std::vector<Section> sections_;
    bool loaded_ = false;
    std::map<IndexPath, std::shared_ptr<TableViewCell>> visible_;
    std::map<int, std::shared_ptr<View>> headers_;
    std::map<int, std::shared_ptr<View>> footers_;
    std::map<std::string, std::vector<std::shared_ptr<TableViewCell>>> reuse_;
    std::map<std::string, std::function<std::shared_ptr<TableViewCell>()>> factories_;
    std::optional<IndexPath> selected_;
    int updateDepth_ = 0;
    Update pending_;
};

}  // namespace platform
