#pragma once
// An object that a layout file binds outlets and actions to: a controller,
// a cell or a custom view registers its slots by name.

namespace platform {

class OutletRegistry;

class LayoutOwner {
  public:
    virtual ~LayoutOwner() = default;
    virtual void registerOutlets(OutletRegistry& registry) {}
};

}  // namespace platform
