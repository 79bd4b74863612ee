/*
 * Builds canned HTTP replies (images drawn on the fly, JSON, error pages, fixed bytes, redirects)
 * and serves them from an httplib server on its own thread, bound to 127.0.0.1. Every GET goes
 * through Impl::answer, which logs the request and picks the handler for its path under one mutex,
 * then builds the reply outside the lock. That mutex also guards the stopping flag. The arrived
 * condition wakes waitForRequests, and stopWake cuts delayed replies short when stop() runs.
 */
#include "tests/support/LoopbackServer.hpp"

#include <httplib.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <thread>

#include <jpeglib.h>

#include "platform/graphics/Canvas.hpp"
#include "platform/graphics/Image.hpp"

namespace testsupport {

std::string makePNG(int width, int height, uint32_t rgba) {
    // Unpacks 0xRRGGBBAA with red in the top byte and alpha in the low byte, scaled to 0..1. For
    // example, 0x3366ccff gives rgba8(0x33, 0x66, 0xcc, 1.0).
    platform::Color color = platform::Color::rgba8((rgba >> 24) & 0xff, (rgba >> 16) & 0xff,
                                                   (rgba >> 8) & 0xff, (rgba & 0xff) / 255.0);
    platform::Image image = platform::Image::draw(
        {static_cast<double>(width), static_cast<double>(height)}, 1,
        platform::Image::Opacity::Transparent, [&](platform::Canvas& canvas) {
            canvas.fillRect({{0, 0}, {static_cast<double>(width), static_cast<double>(height)}},
                            color);
        });
    std::vector<uint8_t> bytes = image.pngData();
    return std::string(bytes.begin(), bytes.end());
}

std::string makeJPEG(int width, int height, uint32_t rgb) {
    jpeg_compress_struct info{};
    jpeg_error_mgr error{};
    info.err = jpeg_std_error(&error);
    jpeg_create_compress(&info);
    unsigned char* out = nullptr;
    unsigned long size = 0;
    // libjpeg allocates the output buffer into `out` and `size`. It is released with free() once
    // the bytes have been copied into the string.
    jpeg_mem_dest(&info, &out, &size);
    info.image_width = static_cast<JDIMENSION>(width);
    info.image_height = static_cast<JDIMENSION>(height);
    info.input_components = 3;
    info.in_color_space = JCS_RGB;
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, 95, TRUE);
    jpeg_start_compress(&info, TRUE);
    // Every row has the same colour, so one row buffer is filled once and written for each
    // scanline.
    std::vector<JSAMPLE> row(static_cast<size_t>(width) * 3);
    for (int x = 0; x < width; ++x) {
        row[x * 3] = static_cast<JSAMPLE>((rgb >> 16) & 0xff);
        row[x * 3 + 1] = static_cast<JSAMPLE>((rgb >> 8) & 0xff);
        row[x * 3 + 2] = static_cast<JSAMPLE>(rgb & 0xff);
    }
    while (info.next_scanline < info.image_height) {
        JSAMPROW rows[1] = {row.data()};
        jpeg_write_scanlines(&info, rows, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    std::string bytes(reinterpret_cast<const char*>(out), size);
    std::free(out);
    return bytes;
}

LoopbackReply LoopbackReply::jpeg(int width, int height, uint32_t rgb) {
    LoopbackReply reply;
    reply.contentType = "image/jpeg";
    reply.body = makeJPEG(width, height, rgb);
    return reply;
}

LoopbackReply LoopbackReply::png(int width, int height, uint32_t rgba) {
    LoopbackReply reply;
    reply.contentType = "image/png";
    reply.body = makePNG(width, height, rgba);
    return reply;
}

LoopbackReply LoopbackReply::json(std::string text) {
    LoopbackReply reply;
    reply.contentType = "application/json";
    reply.body = std::move(text);
    return reply;
}

LoopbackReply LoopbackReply::error(int code) {
    LoopbackReply reply;
    reply.status = code;
    reply.contentType = "text/html; charset=utf-8";
    reply.body = "<html><body><h1>" + std::to_string(code) + "</h1></body></html>";
    return reply;
}

LoopbackReply LoopbackReply::garbage() {
    LoopbackReply reply;
    reply.contentType = "application/octet-stream";
    for (int k = 0; k < 512; ++k)
        reply.body.push_back(static_cast<char>((k * 151 + 7) & 0xff));
    return reply;
}

LoopbackReply LoopbackReply::redirect(std::string location) {
    LoopbackReply reply;
    reply.status = 302;
    reply.headers.emplace_back("Location", std::move(location));
    return reply;
}

LoopbackReply LoopbackReply::slowly(double seconds) const {
    // Copies the whole reply and changes only the delay, so the original stays usable without it.
    LoopbackReply reply = *this;
    reply.delaySeconds = seconds;
    return reply;
}

struct LoopbackServer::Impl {
    httplib::Server server;
    std::thread thread;
    int port = 0;

    mutable std::mutex mutex;
    std::condition_variable stopWake;
    mutable std::condition_variable arrived;
    bool stopping = false;
    std::map<std::string, LoopbackHandler> routes;
    LoopbackHandler others;
    std::vector<LoopbackRequest> log;

    // Called from the server's catch-all GET handler for each request.
    void answer(const httplib::Request& req, httplib::Response& res) {
        LoopbackRequest request;
        request.path = req.path;
        // The query is everything after the first '?' of the raw target. A target of
        // /v1/elevation?a=1 gives the query a=1; with no '?' the query stays empty.
        auto q = req.target.find('?');
        if (q != std::string::npos)
            request.query = req.target.substr(q + 1);
        request.host = req.get_header_value("Host");
        request.userAgent = req.get_header_value("User-Agent");

        // Logging and route lookup share one lock. A request is therefore logged before waiters
        // are woken, and the handler is copied before serve() can replace it.
        LoopbackHandler handler;
        {
            std::lock_guard<std::mutex> lock(mutex);
            log.push_back(request);
            auto it = routes.find(request.path);
            handler = it != routes.end() ? it->second : others;
        }
        arrived.notify_all();
        // The handler runs outside the lock, so it may call server methods that take the mutex.
        // With no route and no fallback, the reply is a 404 page.
        LoopbackReply reply = handler ? handler(request) : LoopbackReply::error(404);
        if (reply.delaySeconds > 0) {
            std::unique_lock<std::mutex> lock(mutex);
            // Waits the delay on stopWake instead of sleeping, so stop() ends the wait at once.
            // The reply is then dropped and res is left unset.
            stopWake.wait_for(lock, std::chrono::duration<double>(reply.delaySeconds),
                              [&] { return stopping; });
            if (stopping)
                return;
        }
        res.status = reply.status;
        for (const auto& [name, value] : reply.headers)
            res.set_header(name, value);
        if (!reply.chunked) {
            res.set_content(reply.body, reply.contentType.c_str());
            return;
        }
        // The body moves into a shared_ptr, so the provider lambda keeps it alive for as long as
        // httplib holds the lambda.
        auto body = std::make_shared<std::string>(std::move(reply.body));
        res.set_chunked_content_provider(
            reply.contentType, [body](size_t offset, httplib::DataSink& sink) {
                constexpr size_t kChunk = 64 * 1024;
                // Each call sends up to 64 KiB starting at offset. A 150 KiB body goes out as 64,
                // 64 and 22 KiB, then done() once offset reaches the size.
                if (offset < body->size())
                    sink.write(body->data() + offset, std::min(kChunk, body->size() - offset));
                else
                    sink.done();
                return true;
            });
    }
};

LoopbackServer::LoopbackServer() : impl_(std::make_unique<Impl>()) {
    Impl* impl = impl_.get();
    // The raw Impl pointer stays valid in the handler because stop(), run by the destructor, joins
    // the server thread before impl_ is destroyed.
    impl_->server.Get(".*", [impl](const httplib::Request& req, httplib::Response& res) {
        impl->answer(req, res);
    });
    impl_->port = impl_->server.bind_to_any_port("127.0.0.1");
    if (impl_->port <= 0)
        throw std::runtime_error("the loopback server cannot bind a port");
    impl_->thread = std::thread([impl] { impl->server.listen_after_bind(); });
    // Only moments; a stop before the loop runs would leave it running.
    while (!impl_->server.is_running())
        std::this_thread::yield();
}

LoopbackServer::~LoopbackServer() {
    stop();
}

int LoopbackServer::port() const {
    return impl_->port;
}

std::string LoopbackServer::hostAndPort() const {
    return "localhost:" + std::to_string(impl_->port);
}

std::string LoopbackServer::url(const std::string& pathAndQuery) const {
    return "http://127.0.0.1:" + std::to_string(impl_->port) + pathAndQuery;
}

void LoopbackServer::serve(const std::string& path, LoopbackReply reply) {
    // Wraps the fixed reply in a handler that returns a copy of it for every request.
    serve(path, [reply](const LoopbackRequest&) { return reply; });
}

void LoopbackServer::serve(const std::string& path, LoopbackHandler handler) {
    std::lock_guard<std::mutex> lock(impl_->mutex);
    impl_->routes[path] = std::move(handler);
}

void LoopbackServer::serveOthers(LoopbackHandler handler) {
    std::lock_guard<std::mutex> lock(impl_->mutex);
    impl_->others = std::move(handler);
}

std::vector<LoopbackRequest> LoopbackServer::requests() const {
    std::lock_guard<std::mutex> lock(impl_->mutex);
    return impl_->log;
}

size_t LoopbackServer::requestCount() const {
    std::lock_guard<std::mutex> lock(impl_->mutex);
    return impl_->log.size();
}

size_t LoopbackServer::requestCount(const std::string& path) const {
    std::lock_guard<std::mutex> lock(impl_->mutex);
    size_t count = 0;
    for (const auto& r : impl_->log)
        count += r.path == path ? 1 : 0;
    return count;
}

bool LoopbackServer::waitForRequests(size_t count) const {
    std::unique_lock<std::mutex> lock(impl_->mutex);
    // Returns true at once if `count` requests are already logged. Otherwise the predicate is
    // checked again after each notify from answer.
    return impl_->arrived.wait_for(lock, std::chrono::seconds(20),
                                   [&] { return impl_->log.size() >= count; });
}

void LoopbackServer::stop() {
    {
        std::lock_guard<std::mutex> lock(impl_->mutex);
        impl_->stopping = true;
    }
    // The flag is set under the lock before notifying. A delayed reply therefore either sees it
    // before it starts waiting or is woken by this notify.
    impl_->stopWake.notify_all();
    impl_->server.stop();
    if (impl_->thread.joinable())
        impl_->thread.join();
}

}  // namespace testsupport
