/*
 * Runs a flow by taking the source image from the generator if one is set, otherwise from
 * targetImage, then applying the generator's dependencies, the processors and the finals in turn.
 * Each maker's own dependencies run right after it, depth first. The identifier walks the makers
 * in that same order. saveContext visits the same makers except the finals.
 */
#include "kit/SFImageFlow.hpp"

std::string SFImageFlowJoinIdentifiers(const SFImageProcessorList& list) {
    // A disabled maker answers an empty identifier, so it adds nothing to the joined key.
    return SFImageFlowWalk(list, std::string(), [](std::string value, SFImageMaker& maker) {
        return value + maker.identifier();
    });
}

SFImageFlow::Ref SFImageFlow::flow() {
    return std::make_shared<SFImageFlow>();
}

SFImageFlow::Ref SFImageFlow::flowWithImage(const platform::Image& image) {
    Ref made = flow();
    made->targetImage = image;
    return made;
}

SFImageFlow::Ref SFImageFlow::flowWithGenerator(std::shared_ptr<SFImageGenerator> generator) {
    Ref made = flow();
    made->generator = std::move(generator);
    return made;
}

void SFImageFlow::appendProcessor(std::shared_ptr<SFImageProcessor> processor) {
    processors.push_back(std::move(processor));
}

platform::Image SFImageFlow::startWithImage(const platform::Image& image,
                                            const SFImageProcessorList& list) const {
    return SFImageFlowWalk(list, image, [](platform::Image value, SFImageMaker& maker) {
        // Only processors can stand in these lists.
        return static_cast<SFImageProcessor&>(maker).process(value);
    });
}

platform::Image SFImageFlow::startWithGenerator(SFImageGenerator& source,
                                                const SFImageProcessorList& list) const {
    // The generator's dependencies come before the flow's processors. For example, generator G
    // with dependency D and processor P gives P(D(G())).
    platform::Image image = source.generate();
    image = startWithImage(image, source.dependencies());
    return startWithImage(image, list);
}

platform::Image SFImageFlow::image() const {
    // When a generator is set, targetImage is not used at all.
    platform::Image base = generator ? startWithGenerator(*generator, processors)
                                     : startWithImage(targetImage, processors);
    // Finals always run last, after every processor, including processors appended after the
    // finals were set.
    return startWithImage(base, finals);
}

std::string SFImageFlow::identifier() const {
    std::string key;
    if (generator) {
        // The key starts empty. The target image contributes nothing to it; only makers do.
        key = SFImageFlowWalkMaker(*generator, key, [](std::string value, SFImageMaker& maker) {
            return value + maker.identifier();
        });
    }
    return key + SFImageFlowJoinIdentifiers(processors) + SFImageFlowJoinIdentifiers(finals);
}

void SFImageFlow::saveContext() {
    // The step hands its value back unchanged. The walk serves only to visit each maker, and the
    // threaded int carries nothing.
    auto step = [](int value, SFImageMaker& maker) {
        maker.saveContext();
        return value;
    };
    if (generator)
        SFImageFlowWalkMaker(*generator, 0, step);
    SFImageFlowWalk(processors, 0, step);
}
