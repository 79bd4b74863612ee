#pragma once
// What the settings screens share: their look (the grey page, the title, a
// table without lines), their section headers and hidden footers, the
// taking of a row from the table's queue or its layout file, and the
// writing of a choice to the settings file.

#include <limits>
#include <memory>
#include <string>

#include "platform/graphics/Color.hpp"
#include "platform/ui/Label.hpp"
#include "platform/ui/TableView.hpp"
#include "platform/ui/View.hpp"

namespace settingstable {

// The grey of the settings pages behind the white cards.
inline platform::Color pageColor() {
    return platform::Color::rgba8(240, 239, 245);
}

// The platform's way to hide a header or footer: the smallest positive
// height (0 would give the default height).
inline constexpr double kHiddenHeight = std::numeric_limits<double>::min();

// The page colour, a table without separator lines on a clear background
// with no space above its section headers, and the title in Manrope Medium
// at 15 points (30 on a tablet) showing the text.
void styleScreen(platform::View& view, platform::TableView* table, platform::Label* title,
                 const std::string& titleText);

// A section header showing the text, from "TableHeaderView" (or its tablet
// variant).
std::shared_ptr<platform::View> header(const std::string& title);
// Its height: 78 on a tablet, 44 on a phone.
double headerHeight();

// An empty clear view, for a footer or header that shows nothing.
std::shared_ptr<platform::View> emptyView(double width);

// Writes the settings file; when it cannot be written (a full disk), the
// progress display says so with the text of `failureKey`: the choice holds
// for this run only.
void keepChoice(const char* failureKey);

// A queued row of the class's reuse identifier, else a new one from its
// layout file (none when the file cannot be loaded, which the table reports).
template <typename Cell>
std::shared_ptr<Cell> dequeueOrLoad(platform::TableView& table) {
    if (auto cell =
            std::dynamic_pointer_cast<Cell>(table.dequeueReusableCell(Cell::kReuseIdentifier)))
        return cell;
    return Cell::loadFromLayoutFile();
}

}  // namespace settingstable
