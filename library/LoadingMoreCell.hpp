#pragma once
// The last row of the saved list: a spinner while the next page is read.

#include <memory>

#include "platform/ui/ActivityIndicatorView.hpp"
#include "platform/ui/TableViewCell.hpp"

class LoadingMoreCell : public platform::TableViewCell {
  public:
    static constexpr const char* kReuseIdentifier = "LoadingMoreCellIdentifier";
    // The last row of "LoadingMoreCell" (one file for both devices); none
    // when the file cannot be loaded.
    static std::shared_ptr<LoadingMoreCell> loadFromLayoutFile();

    std::weak_ptr<platform::ActivityIndicatorView> activityIndicatorView;

    void registerOutlets(platform::OutletRegistry& registry) override;
};
