#pragma once
// A declarative image pipeline: one source (a generator, else a given image),
// processors applied in order, then finals. Its identifier joins the
// identifiers of its makers and is the key under which a rendered flow is
// cached, so that equal flows are drawn once.
//
// A flow is built and `saveContext` called on the main thread; it may then be
// handed to one other thread that only calls `image`, and must not change
// while it is drawn there.

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "kit/SFImageMaker.hpp"

// Visits each maker of the list in order, each followed (depth first) by its
// dependencies, threading a value through `step(value, maker)`.
template <typename Value, typename Step>
Value SFImageFlowWalk(const SFImageProcessorList& list, Value value, const Step& step);

template <typename Value, typename Step>
Value SFImageFlowWalkMaker(SFImageMaker& maker, Value value, const Step& step) {
    value = step(std::move(value), maker);
    return SFImageFlowWalk(maker.dependencies(), std::move(value), step);
}

template <typename Value, typename Step>
Value SFImageFlowWalk(const SFImageProcessorList& list, Value value, const Step& step) {
    for (const auto& maker : list)
        value = SFImageFlowWalkMaker(*maker, std::move(value), step);
    return value;
}

// The identifiers of the list's makers (and their dependencies) joined.
std::string SFImageFlowJoinIdentifiers(const SFImageProcessorList& list);

class SFImageFlow : public std::enable_shared_from_this<SFImageFlow> {
  public:
    using Ref = std::shared_ptr<SFImageFlow>;

    static Ref flow();
    static Ref flowWithImage(const platform::Image& image);
    static Ref flowWithGenerator(std::shared_ptr<SFImageGenerator> generator);

    platform::Image targetImage;
    std::shared_ptr<SFImageGenerator> generator;
    SFImageProcessorList processors;
    SFImageProcessorList finals;

    void appendProcessor(std::shared_ptr<SFImageProcessor> processor);
    platform::Image startWithImage(const platform::Image& image,
                                   const SFImageProcessorList& list) const;
    platform::Image startWithGenerator(SFImageGenerator& generator,
                                       const SFImageProcessorList& list) const;
    // Draws afresh on every call.
    platform::Image image() const;
    std::string identifier() const;
    // Prepares the source and the processors (not the finals) to be drawn on
    // another thread.
    void saveContext();

    // ---- Builders (SFImageFlow+Builders.cpp): each appends a maker and
    // answers this flow, so that calls chain. ----

    // Also grows a generator smaller than the rounded corners need and
    // stretches the result back with a resizable final.
    Ref cornerWithRadius(double radius, unsigned rectCorner);
    Ref borderWithWidth(double width, const std::optional<platform::Color>& color);
    // The border follows the corners of the first corner maker already added.
    Ref borderWithPosition(unsigned position, double width,
                           const std::optional<platform::Color>& color);
    Ref shadowWithColor(const std::optional<platform::Color>& color, platform::Size offset,
                        double blurRadius);
    // 0 light, 1 extra light, 2 dark; any other value adds nothing.
    Ref blurWithEffect(int effect);
    Ref centerRectWithAspectRatio(double ratio);
    Ref edgeInsetsWithInsets(const platform::EdgeInsets& insets,
                             const std::optional<platform::Color>& fillColor);
    Ref resizeWithSize(platform::Size size);
    Ref resizeWithMax(double maxValue);
    Ref centerSquare();
    Ref circle();

    // The same operations as callables; each keeps this flow alive.
    std::function<Ref(double, unsigned)> corner();
    std::function<Ref(double, const std::optional<platform::Color>&)> border();
    std::function<Ref(unsigned, double, const std::optional<platform::Color>&)>
    borderWithPosition();
    std::function<Ref(const std::optional<platform::Color>&, platform::Size, double)> shadow();
    std::function<Ref(int)> blur();
    std::function<Ref(double)> centerRect();
    std::function<Ref(const platform::EdgeInsets&, const std::optional<platform::Color>&)>
    edgeInsets();
    std::function<Ref(platform::Size)> resize();
    std::function<Ref(double)> resizeWithMax();
};
