#include "platform/ui/View.hpp"

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

using namespace platform;

namespace {

// Notes each layout pass it gets.
class Counted : public View {
  public:
    Counted(std::string name, std::vector<std::string>& log) : name_(std::move(name)), log_(log) {}
    void layoutSubviews() override {
        View::layoutSubviews();
        log_.push_back(name_);
    }

  private:
    std::string name_;
    std::vector<std::string>& log_;
};

// A layout pass walks only to the views that need one; the rest of the tree
// (a map's thousands of marks) is passed over. Whatever was marked, or added
// with a tree of its own to lay out, however deep, is still reached.
TEST(ViewTest, ALayoutPassReachesEveryViewThatNeedsOneAndLaysOutNoOther) {
    std::vector<std::string> log;
    auto root = std::make_shared<Counted>("root", log);
    auto branch = std::make_shared<Counted>("branch", log);
    auto leaf = std::make_shared<Counted>("leaf", log);
    auto other = std::make_shared<Counted>("other", log);
    root->addSubview(branch);
    branch->addSubview(leaf);
    root->addSubview(other);
    root->layoutIfNeeded();
    EXPECT_EQ(log, (std::vector<std::string>{"root", "branch", "leaf", "other"}));

    log.clear();
    root->layoutIfNeeded();
    EXPECT_TRUE(log.empty()) << "nothing needed one";

    // A deep view marked: only it.
    leaf->setNeedsLayout();
    root->layoutIfNeeded();
    EXPECT_EQ(log, std::vector<std::string>{"leaf"});

    // A tree made apart, laid out there, then marked deep inside and added:
    // its marked view is reached from the root, with the view it joined.
    log.clear();
    auto graft = std::make_shared<Counted>("graft", log);
    auto bud = std::make_shared<Counted>("bud", log);
    graft->addSubview(bud);
    graft->layoutIfNeeded();
    log.clear();
    bud->setNeedsLayout();
    other->addSubview(graft);
    root->layoutIfNeeded();
    EXPECT_EQ(log, (std::vector<std::string>{"other", "bud"}));

    // A view that marks a sibling laid out before it: the next pass takes it.
    log.clear();
    struct Marker : Counted {
        using Counted::Counted;
        std::shared_ptr<View> sibling;
        void layoutSubviews() override {
            Counted::layoutSubviews();
            sibling->setNeedsLayout();
        }
    };
    auto marker = std::make_shared<Marker>("marker", log);
    marker->sibling = branch;
    root->addSubview(marker);
    root->layoutIfNeeded();
    EXPECT_EQ(log, (std::vector<std::string>{"root", "marker"}));
    log.clear();
    root->layoutIfNeeded();
    EXPECT_EQ(log, std::vector<std::string>{"branch"});
}

}  // namespace
