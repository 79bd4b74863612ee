/*
 * Serves generated PNG tiles through a LoopbackServer: the constructor hands answer to the server,
 * and answer splits each request path into a layer prefix and z, x and y, then draws a tile in
 * that layer's colour. The setters change layers_, failing_ and delaySeconds_ under mutex_, which
 * answer reads while the server calls it. colorOf gives a test the colour that answer paints
 * inside a tile.
 */
#include "tests/support/LoopbackTileServer.hpp"

#include <cmath>

#include "platform/graphics/Canvas.hpp"
#include "platform/graphics/Image.hpp"

namespace testsupport {
namespace {

// Unpacks 0xRRGGBBAA: 0x102030ff gives red 16, green 32, blue 48 and alpha 255 / 255.0 = 1.0.
platform::Color fromRGBA(uint32_t rgba) {
    return platform::Color::rgba8((rgba >> 24) & 0xff, (rgba >> 16) & 0xff, (rgba >> 8) & 0xff,
                                  (rgba & 0xff) / 255.0);
}

platform::Color lighter(const platform::Color& c) {
    return platform::Color::rgba(c.red + (1 - c.red) * 0.4, c.green + (1 - c.green) * 0.4,
                                 c.blue + (1 - c.blue) * 0.4, c.alpha);
}

std::string tilePNG(const platform::Color& fill) {
    const platform::Color edge =
        platform::Color::rgba(fill.red * 0.7, fill.green * 0.7, fill.blue * 0.7, fill.alpha);
    platform::Image image = platform::Image::draw(
        {256, 256}, 1, platform::Image::Opacity::Transparent, [&](platform::Canvas& canvas) {
            // Side by side, not one over the other, so that a translucent
            // layer has its own colour inside.
            const double e = LoopbackTileServer::kEdgePixels;
            // With kEdgePixels 2 the inside is the 252 by 252 square from (2, 2), and the four
            // strips cover the rest of the 256 by 256 tile without overlapping it.
            canvas.fillRect({e, e, 256 - 2 * e, 256 - 2 * e}, fill);
            canvas.fillRect({0, 0, 256, e}, edge);
            canvas.fillRect({0, 256 - e, 256, e}, edge);
            canvas.fillRect({0, e, e, 256 - 2 * e}, edge);
            canvas.fillRect({256 - e, e, e, 256 - 2 * e}, edge);
        });
    std::vector<uint8_t> bytes = image.pngData();
    return std::string(bytes.begin(), bytes.end());
}

}  // namespace

LoopbackTileServer::LoopbackTileServer() {
    server_.serveOthers([this](const LoopbackRequest& r) { return answer(r); });
}

std::string LoopbackTileServer::templateFor(const std::string& prefix) const {
    return "http://" + server_.hostAndPort() + prefix + "/{z}/{x}/{y}.png";
}

std::string LoopbackTileServer::pathOf(const std::string& prefix, long z, long x, long y) {
    return prefix + "/" + std::to_string(z) + "/" + std::to_string(x) + "/" + std::to_string(y) +
           ".png";
}

void LoopbackTileServer::addLayer(const std::string& prefix, uint32_t rgba) {
    std::lock_guard<std::mutex> lock(mutex_);
    layers_[prefix] = rgba;
}

void LoopbackTileServer::setReplyDelay(double seconds) {
    std::lock_guard<std::mutex> lock(mutex_);
    delaySeconds_ = seconds;
}

void LoopbackTileServer::failTile(const std::string& prefix, long z, long x, long y) {
    std::lock_guard<std::mutex> lock(mutex_);
    failing_.insert(pathOf(prefix, z, x, y));
}

void LoopbackTileServer::restoreTile(const std::string& prefix, long z, long x, long y) {
    std::lock_guard<std::mutex> lock(mutex_);
    failing_.erase(pathOf(prefix, z, x, y));
}

platform::Color LoopbackTileServer::colorOf(const std::string& prefix, long x, long y) const {
    std::lock_guard<std::mutex> lock(mutex_);
    auto it = layers_.find(prefix);
    if (it == layers_.end())
        return platform::Color::clear();
    platform::Color c = fromRGBA(it->second);
    // (x + y) % 2 is 1, or -1 for a negative odd sum; both count as true and give the lighter
    // colour.
    return (x + y) % 2 ? lighter(c) : c;
}

LoopbackReply LoopbackTileServer::answer(const LoopbackRequest& request) {
    // "<prefix>/<z>/<x>/<y>.png"
    const std::string& path = request.path;
    // For "/street/3/4/5.png" the last three slashes mark off z, x and y, and what comes before
    // the first of them is the prefix "/street"; with the prefix "" that slash is at 0.
    size_t dot = path.rfind(".png");
    size_t s3 = path.rfind('/');
    // A slash at 0 has nothing before it; without this check s3 - 1 would wrap to npos, and the
    // search would find the same slash again.
    size_t s2 = s3 == std::string::npos || s3 == 0 ? std::string::npos : path.rfind('/', s3 - 1);
    size_t s1 = s2 == std::string::npos || s2 == 0 ? std::string::npos : path.rfind('/', s2 - 1);
    if (dot == std::string::npos || dot + 4 != path.size() || s1 == std::string::npos)
        return LoopbackReply::error(404);
    long x = 0, y = 0;
    try {
        std::stol(path.substr(s1 + 1, s2 - s1 - 1));
        x = std::stol(path.substr(s2 + 1, s3 - s2 - 1));
        y = std::stol(path.substr(s3 + 1, dot - s3 - 1));
    } catch (...) {
        return LoopbackReply::error(404);
    }
    const std::string prefix = path.substr(0, s1);
    double delay = 0;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        delay = delaySeconds_;
        // The lock is released before colorOf, which takes mutex_ itself; a 404 for an unknown
        // layer or a failing tile still waits the delay.
        if (!layers_.count(prefix) || failing_.count(path))
            return LoopbackReply::error(404).slowly(delay);
    }
    LoopbackReply reply;
    reply.delaySeconds = delay;
    reply.contentType = "image/png";
    reply.body = tilePNG(colorOf(prefix, x, y));
    return reply;
}

TileIndex tileIndexFor(double latitude, double longitude, long z) {
    // The slippy-map tile names of the OpenStreetMap wiki.
    const double n = std::exp2(static_cast<double>(z));
    const double lat = latitude * M_PI / 180;
    TileIndex t;
    t.x = static_cast<long>(std::floor((longitude + 180.0) / 360.0 * n));
    t.y = static_cast<long>(std::floor((1.0 - std::asinh(std::tan(lat)) / M_PI) / 2.0 * n));
    return t;
}

}  // namespace testsupport
