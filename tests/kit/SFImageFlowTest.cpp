/*
 * Tests image flows. A generator makes the source image, and the processors then run in order,
 * each followed depth-first by its dependencies, with the finals last. A flow's identifier is the
 * generator's identifier followed by those of its enabled makers in the same order, so equal flows
 * share a key and any change of order, value or final gives another. Disabled makers leave both
 * the image and the key unchanged. The tests also cover rounded corners that enlarge a small
 * generator and add a stretching final, and the builders that configure border, blur and tint
 * makers.
 */
#include "kit/SFImageFlow.hpp"

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "kit/SFBlockImageMaker.hpp"
#include "kit/SFBlurImageMaker.hpp"
#include "kit/SFBorderImageMaker.hpp"
#include "kit/SFCircleImageMaker.hpp"
#include "kit/SFColorImageMaker.hpp"
#include "kit/SFCornerImageMaker.hpp"
#include "kit/SFShadowImageMaker.hpp"
#include "tests/kit/KitFixture.hpp"

using platform::Color;
using platform::Image;
using platform::Size;
using namespace kittest;

namespace {

// A processor that writes down what happens to it, in one shared journal.
class RecordingMaker : public SFImageProcessor {
  public:
    // The journal is held by reference and must outlive the maker. Wrapping the name in angle
    // brackets lets the expected keys be written as plain concatenations.
    RecordingMaker(std::string name, std::vector<std::string>& journal)
        : name_(std::move(name)), journal_(journal) {}
    std::string identifier() const override { return "<" + name_ + ">"; }
    bool isEnable() const override { return true; }
    Image process(const Image& image) override {
        journal_.push_back("process " + name_);
        return image;
    }
    void saveContext() override { journal_.push_back("save " + name_); }

  private:
    std::string name_;
    std::vector<std::string>& journal_;
};

// Only saveContext is recorded here. Drawing uses the inherited red colour maker, which is why the
// generator never appears in the drawing journal.
class RecordingGenerator : public SFColorImageMaker {
  public:
    explicit RecordingGenerator(std::vector<std::string>& journal) : journal_(journal) {
        color = kRed;
    }
    void saveContext() override { journal_.push_back("save generator"); }

  private:
    std::vector<std::string>& journal_;
};

// Defaults to 1×1, small enough that any corner radius of at least 1 makes the flow grow its
// generator.
SFImageFlow::Ref whiteFlow(Size size = {1, 1}) {
    return SFImageFlow::flowWithGenerator(SFColorImageMaker::imageMakerWithColor(kWhite, size));
}

class SFImageFlowTest : public testsupport::FreshServices {
  protected:
    void SetUp() override {
        FreshServices::SetUp();
        installScreenScale(1);
    }
};

}  // namespace

TEST_F(SFImageFlowTest, IdentifiersAreEqualForEqualFlowsAndDifferOtherwise) {
    using Build = std::function<SFImageFlow::Ref()>;
    const Color shadow = kBlue.withAlpha(0.08);
    struct Case {
        const char* name;
        Build a, b;
        bool equal;
    } cases[] = {
        {"same makers, same order",
         [&] {
             return whiteFlow()->cornerWithRadius(8, ~0u)->shadowWithColor(shadow, {0, 0}, 4);
         },
         [&] {
             return whiteFlow()->cornerWithRadius(8, ~0u)->shadowWithColor(shadow, {0, 0}, 4);
         },
         true},
        {"order matters",
         [&] {
             // At 20×20 a radius of 8 needs no growth, so only the order of border and corner
             // differs between the two flows.
             return whiteFlow(Size{20, 20})->cornerWithRadius(8, ~0u)->borderWithWidth(1, kRed);
         },
         [&] {
             return whiteFlow(Size{20, 20})->borderWithWidth(1, kRed)->cornerWithRadius(8, ~0u);
         },
         false},
        {"another radius", [&] { return whiteFlow()->cornerWithRadius(8, ~0u); },
         [&] { return whiteFlow()->cornerWithRadius(9, ~0u); }, false},
        {"another corner set",
         [&] {
             // Two flows that differ only in the corner set, 1 against 2, must get different keys.
             return whiteFlow(Size{20, 20})->cornerWithRadius(8, 1);
         },
         [&] {
             return whiteFlow(Size{20, 20})->cornerWithRadius(8, 2);
         },
         false},
        {"another source colour", [&] { return whiteFlow(); },
         [&] {
             return SFImageFlow::flowWithGenerator(SFColorImageMaker::imageMakerWithColor(kRed));
         },
         false},
        {"disabled border, corner and shadow add nothing",
         [&] {
             // A width of 0, a radius of 0 and a blur of 0 each disable their maker, so the key
             // stays that of the plain white flow.
             return whiteFlow()
                 ->borderWithWidth(0, kRed)
                 ->cornerWithRadius(0, ~0u)
                 ->shadowWithColor(shadow, {3, 3}, 0);
         },
         [&] { return whiteFlow(); }, true},
        {"clear border colour adds nothing",
         [&] { return whiteFlow()->borderWithWidth(2, kClear); }, [&] { return whiteFlow(); },
         true},
        {"a final counts",
         [&] {
             // Only the 1×1 flow is grown to 16×16 and gets the stretching final, so the two keys
             // differ.
             return whiteFlow(Size{20, 20})->cornerWithRadius(8, ~0u);
         },
         [&] {
             return whiteFlow(Size{1, 1})->cornerWithRadius(8, ~0u);
         },
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each side is built fresh from its lambda, so the keys are compared and not two shared
        // objects.
        const std::string a = c.a()->identifier(), b = c.b()->identifier();
        EXPECT_FALSE(a.empty());
        EXPECT_EQ(a == b, c.equal) << a << "\n" << b;
    }
    // The identifier of a flow of disabled makers is its generator's alone,
    // and empty for a flow that starts from an image.
    auto generator = SFColorImageMaker::imageMakerWithColor(kWhite);
    EXPECT_EQ(SFImageFlow::flowWithGenerator(generator)->borderWithWidth(0, kRed)->identifier(),
              generator->identifier());
    EXPECT_EQ(SFImageFlow::flowWithImage(solidImage({4, 4}, kRed))
                  ->borderWithWidth(0, kRed)
                  ->identifier(),
              "");
}

TEST_F(SFImageFlowTest, DependenciesFollowTheirOwnerWhenDrawnAndInTheKey) {
    std::vector<std::string> journal;
    auto owner = std::make_shared<RecordingMaker>("owner", journal);
    auto dependency = std::make_shared<RecordingMaker>("dependency", journal);
    auto nested = std::make_shared<RecordingMaker>("nested", journal);
    auto last = std::make_shared<RecordingMaker>("last", journal);
    // Nesting is owner, then dependency, then nested. Both drawing and the key visit these
    // depth-first, right after their owner and before "last".
    dependency->setDependencies({nested});
    owner->setDependencies({dependency});
    auto generator = std::make_shared<RecordingGenerator>(journal);
    auto final = std::make_shared<RecordingMaker>("final", journal);

    auto flow = SFImageFlow::flowWithGenerator(generator);
    flow->appendProcessor(owner);
    flow->appendProcessor(last);
    // Finals are added straight to the list, not through appendProcessor, yet they still join the
    // key and are drawn last.
    flow->finals.push_back(final);

    EXPECT_EQ(flow->identifier(),
              generator->identifier() + "<owner><dependency><nested><last><final>");
    flow->image();
    EXPECT_EQ(journal,
              (std::vector<std::string>{"process owner", "process dependency", "process nested",
                                        "process last", "process final"}));

    // Finals are not prepared; without a generator only the processors are.
    journal.clear();
    // saveContext visits the generator, then each processor with its dependencies, and skips the
    // finals.
    flow->saveContext();
    EXPECT_EQ(journal, (std::vector<std::string>{"save generator", "save owner", "save dependency",
                                                 "save nested", "save last"}));
    journal.clear();
    // With no generator, the walk starts at the first processor.
    flow->generator = nullptr;
    flow->saveContext();
    EXPECT_EQ(journal.front(), "save owner");
}

TEST_F(SFImageFlowTest, DisabledMakersRenderTheSourceUnchanged) {
    // A radius of 0, a width of 0, a blur of 0 and a resize to 0×0 all leave the 6×4 white source
    // as it is.
    auto flow = whiteFlow({6, 4})
                    ->cornerWithRadius(0, ~0u)
                    ->borderWithWidth(0, kRed)
                    ->shadowWithColor(kBlue, {2, 2}, 0)
                    ->resizeWithSize({0, 0});
    Image image = flow->image();
    EXPECT_EQ(image.size(), (Size{6, 4}));
    EXPECT_TRUE(colorNear(image.colorAt({0.5, 0.5}), kWhite));

    Image target = solidImage({5, 5}, kGreen);
    // Effect 3 adds no blur maker, as a later check confirms, so the green image passes through
    // unchanged.
    Image same =
        SFImageFlow::flowWithImage(target)->blurWithEffect(3)->borderWithWidth(0, kRed)->image();
    EXPECT_EQ(same.size(), target.size());
    EXPECT_TRUE(colorNear(same.colorAt({0.5, 0.5}), kGreen));
}

TEST_F(SFImageFlowTest, RoundedCornersGrowASmallGeneratorAndStretchItBack) {
    auto small = whiteFlow({1, 1});
    // A radius of 8 needs 16 points per side, so the 1×1 generator grows to 16×16. The added final
    // makes the result stretchable, with caps of 8, the radius.
    small->cornerWithRadius(8, ~0u);
    EXPECT_EQ(small->generator->size(), (Size{16, 16}));
    ASSERT_EQ(small->finals.size(), 1u);
    EXPECT_EQ(small->finals[0]->identifier(), "resizableCenterMode");
    Image image = small->image();
    EXPECT_TRUE(image.isResizable());
    EXPECT_EQ(image.capInsets(), (platform::EdgeInsets{8, 8, 8, 8}));

    // At 20×20 the generator is already large enough, so neither growth nor a final is added.
    auto large = whiteFlow({20, 20});
    large->cornerWithRadius(8, ~0u);
    EXPECT_EQ(large->generator->size(), (Size{20, 20}));
    EXPECT_TRUE(large->finals.empty());

    // One side too short grows only that side.
    auto wide = whiteFlow({30, 4});
    // A radius of 5 needs 10 points per side: the width of 30 stays, and only the height of 4
    // grows to 10.
    wide->cornerWithRadius(5, ~0u);
    EXPECT_EQ(wide->generator->size(), (Size{30, 10}));
}

TEST_F(SFImageFlowTest, BuildersMakeTheirMakers) {
    auto flow = whiteFlow({20, 20});
    // The border picks up the first corner-type maker in the flow, here the circle at index 0 and
    // not the radius-4 corner after it.
    flow->circle()->cornerWithRadius(4, 1)->borderWithPosition(SFImageEdgeTop, 2, kRed);
    auto border = std::dynamic_pointer_cast<SFBorderImageMaker>(flow->processors.back());
    ASSERT_TRUE(border);
    // The first corner maker in the flow, a circle maker counting as one.
    EXPECT_EQ(border->cornerMaker, flow->processors[0]);
    EXPECT_EQ(border->position, SFImageEdgeTop);

    auto plain = whiteFlow()->borderWithWidth(1, kRed);
    auto plainBorder = std::static_pointer_cast<SFBorderImageMaker>(plain->processors.back());
    EXPECT_EQ(plainBorder->cornerMaker, nullptr);
    // A border made without a position gets ~0u and no corner maker.
    EXPECT_EQ(plainBorder->position, ~0u);

    // Effects 0, 1 and 2 each set their own radius, tint and saturation. A later check shows that
    // effect 3 adds nothing.
    struct Effect {
        int effect;
        double radius;
        Color tint;
        double saturation;
    } effects[] = {{0, 60, Color::white(1.0, 0.3), 1.8},
                   {1, 40, Color::white(0.97, 0.82), 1.8},
                   {2, 40, Color::white(0.11, 0.73), 1.8}};
    for (const Effect& e : effects) {
        auto blurred = whiteFlow()->blurWithEffect(e.effect);
        ASSERT_EQ(blurred->processors.size(), 1u);
        auto blur = std::static_pointer_cast<SFBlurImageMaker>(blurred->processors[0]);
        EXPECT_EQ(blur->blurRadius, e.radius);
        EXPECT_EQ(blur->tintColor, e.tint);
        EXPECT_EQ(blur->saturationDeltaFactor, e.saturation);
    }
    EXPECT_TRUE(whiteFlow()->blurWithEffect(3)->processors.empty());
    // The tint effect uses the colour at alpha 0.6 with a saturation factor of -1.
    auto tint = SFBlurImageMaker::tintEffectWithColor(kRed);
    EXPECT_EQ(tint->tintColor, kRed.withAlpha(0.6));
    EXPECT_EQ(tint->saturationDeltaFactor, -1);

    // The callable forms keep the flow alive and chain like the operations.
    auto callable = whiteFlow()->corner();
    // Chaining through the callable forms must give the same key as the named operations with the
    // same arguments.
    auto chained = callable(8, ~0u)->shadow()(kBlue, {0, 0}, 4);
    EXPECT_EQ(
        chained->identifier(),
        whiteFlow()->cornerWithRadius(8, ~0u)->shadowWithColor(kBlue, {0, 0}, 4)->identifier());
}

TEST_F(SFImageFlowTest, ColourIdentifierHasTwoDecimalsPerComponent) {
    // Each of red, green, blue and alpha is written with two decimals after "color_", so 0.125
    // shows as 0.12 and 0.08 stays 0.08.
    EXPECT_EQ(sf_identifier(kWhite), "color_1.001.001.001.00");
    EXPECT_EQ(sf_identifier(Color::rgba(0.125, 0.5, 0, 0.08)), "color_0.120.500.000.08");
}
