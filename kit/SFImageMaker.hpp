#pragma once
// The steps of an image flow. A generator draws an image from nothing, a
// processor turns an image into a new one; both answer an identifier built
// from their parameters, which becomes part of the flow's cache key. A maker
// whose parameters make it do nothing is disabled: it passes its input
// through and its identifier is empty.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/graphics/Color.hpp"
#include "platform/graphics/Geometry.hpp"
#include "platform/graphics/Image.hpp"

class SFImageProcessor;
using SFImageProcessorList = std::vector<std::shared_ptr<SFImageProcessor>>;

class SFImageIdentifier {
  public:
    virtual ~SFImageIdentifier() = default;
    virtual std::string identifier() const = 0;
    virtual bool isEnable() const = 0;
};

// Further makers applied after the owner, their identifiers following its
// own. Every maker starts with none.
class SFImageDependencies {
  public:
    virtual ~SFImageDependencies() = default;
    SFImageProcessorList& dependencies() { return dependencies_; }
    const SFImageProcessorList& dependencies() const { return dependencies_; }
    void setDependencies(SFImageProcessorList dependencies) {
        dependencies_ = std::move(dependencies);
    }

  private:
    SFImageProcessorList dependencies_;
};

// Prepares a maker to be drawn on another thread. Colours here are plain
// values that any thread may read, so the makers have nothing to rebuild;
// the step stays so that a maker holding shared state can take its copy.
class SFImageSaveContext {
  public:
    virtual ~SFImageSaveContext() = default;
    virtual void saveContext() {}
};

class SFImageMaker : public SFImageIdentifier,
                     public SFImageDependencies,
                     public SFImageSaveContext {};

class SFImageProcessor : public SFImageMaker {
  public:
    // Called by one thread at a time; may update the maker's own fields (the
    // circle maker records the radius it used for a border after it).
    virtual platform::Image process(const platform::Image& image) = 0;
};

class SFImageGenerator : public SFImageMaker {
  public:
    explicit SFImageGenerator(platform::Size size) : size_(size) {}
    virtual platform::Image generate() = 0;
    platform::Size size() const { return size_; }
    void setSize(platform::Size size) { size_ = size; }

  private:
    platform::Size size_;
};

// ---- Shared helpers of the makers ----

// "color_" and the red, green, blue and alpha components with two decimals.
std::string sf_identifier(const platform::Color& color);

// A colour is absent when it is not set or is the clear colour; an absent
// stroke, shadow or fill colour disables its maker.
bool sfColorIsPresent(const std::optional<platform::Color>& color);

// Text forms for identifiers: equal values give equal texts, different
// values different texts.
std::string sfNumberText(double value);
std::string sfSizeText(platform::Size size);
std::string sfInsetsText(const platform::EdgeInsets& insets);
std::string sfMaskText(unsigned mask);

// The scale of the bitmaps the makers draw: the main screen's.
double sfScreenScale();

// Every corner or every edge.
inline constexpr unsigned kSFAllBits = ~0u;

// Edge masks of the border and shadow makers: the kit's own order, clockwise
// from the top (not the platform's edge order, in which 2 is left).
enum SFImageEdge : unsigned {
    SFImageEdgeTop = 1u << 0,
    SFImageEdgeRight = 1u << 1,
    SFImageEdgeBottom = 1u << 2,
    SFImageEdgeLeft = 1u << 3,
};
