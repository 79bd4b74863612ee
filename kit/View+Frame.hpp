#pragma once
// Frame accessors on views (the popup menu lays itself out with them). Each
// reads or writes one component of the frame (of the centre for the centre
// ones) and keeps the others.

#include "platform/graphics/Geometry.hpp"

namespace platform {
class View;
}

double x(const platform::View& view);
void setX(platform::View& view, double x);
double y(const platform::View& view);
void setY(platform::View& view, double y);
platform::Point origin(const platform::View& view);
void setOrigin(platform::View& view, platform::Point origin);
double centerX(const platform::View& view);
void setCenterX(platform::View& view, double centerX);
double centerY(const platform::View& view);
void setCenterY(platform::View& view, double centerY);
double width(const platform::View& view);
void setWidth(platform::View& view, double width);
double height(const platform::View& view);
void setHeight(platform::View& view, double height);
platform::Size size(const platform::View& view);
void setSize(platform::View& view, platform::Size size);
