#include "apps/web/LazyFiles.h"

#include <emscripten.h>

#include <cctype>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <utility>

#include "apps/web/OfflineCopy.h"
#include "engine/core/Log.h"
#include "engine/storage/FileIO.h"
#include "engine/storage/Resources.h"

namespace {

constexpr int kNotOnTheSite = 404;

bool Store(const std::string& path, const void* data, unsigned size) {
    std::error_code failed;
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), failed);
    // The content folder is the page's own, not persistent storage: a plain
    // write, under another name until whole, so a reader never sees half a file.
    const std::string part = path + ".part";
    std::FILE* file = std::fopen(part.c_str(), "wb");
    bool written = file && std::fwrite(data, 1, size, file) == size;
    if (file) written = std::fclose(file) == 0 && written;
    if (!written) {
        std::filesystem::remove(part, failed);
        return false;
    }
    std::filesystem::rename(part, path, failed);
    return !failed;
}

}  // namespace

// The callbacks' argument; they free it.
struct LazyFiles::Request {
    LazyFiles* files;
    std::string name;
};

LazyFiles::LazyFiles(std::string folder, std::string extension, std::string what,
                     std::function<void(const std::string& name)> arrived)
    : folder_(std::move(folder)), extension_(std::move(extension)), what_(std::move(what)),
      arrived_(std::move(arrived)) {}

std::string LazyFiles::LocalPath(const std::string& name) const {
    return engine::Resources::Root() + "/" + folder_ + name + extension_;
}

std::string LazyFiles::Url(const std::string& name) const {
    // Level names hold spaces and may hold other characters a path cannot.
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string url = folder_;
    for (const char c : name + extension_) {
        const auto byte = static_cast<unsigned char>(c);
        if (std::isalnum(byte) || c == '-' || c == '_' || c == '.' || c == '~') {
            url += c;
        } else {
            url += '%';
            url += kHex[byte >> 4];
            url += kHex[byte & 15];
        }
    }
    return url;
}

void LazyFiles::Fetch(const std::string& name) {
    // The name is a puzzle's, from its file: stored under it, it must stay in the folder.
    if (!engine::FileIO::IsPlainFileName(name) || absent_.count(name) || inFlight_.count(name)) return;
    std::error_code ignored;
    if (std::filesystem::exists(LocalPath(name), ignored)) return;
    inFlight_.insert(name);
    emscripten_async_wget2_data(Url(name).c_str(), "GET", "", new Request{this, name}, 1, OnLoaded, OnFailed,
                                nullptr);
}

void LazyFiles::OnLoaded(unsigned, void* arg, void* data, unsigned size) {
    const std::unique_ptr<Request> request(static_cast<Request*>(arg));
    LazyFiles& files = *request->files;
    files.inFlight_.erase(request->name);
    if (!Store(files.LocalPath(request->name), data, size)) {
        engine::Log::Warning(files.what_ + " " + request->name + " could not be stored");
        return;
    }
    OfflineCopy::Keep(files.Url(request->name));
    if (files.arrived_) files.arrived_(request->name);
}

void LazyFiles::OnFailed(unsigned, void* arg, int status, const char*) {
    const std::unique_ptr<Request> request(static_cast<Request*>(arg));
    LazyFiles& files = *request->files;
    files.inFlight_.erase(request->name);
    if (status == kNotOnTheSite) {
        files.absent_.insert(request->name);
        return;
    }
    engine::Log::Warning(files.what_ + " " + files.Url(request->name) + " not fetched (status " +
                         std::to_string(status) + "); trying again when it is next asked for");
}
