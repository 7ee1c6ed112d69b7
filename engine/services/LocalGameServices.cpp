#include "engine/services/LocalGameServices.h"

#include <algorithm>
#include <cmath>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/storage/FileIO.h"
#include "engine/storage/Paths.h"

namespace engine {

std::string LocalGameServices::FilePath() { return Paths::DataFolder() + "/achievements.json"; }

void LocalGameServices::Authenticate(std::function<void(bool success)> done) {
    authenticated_ = true;
    if (done) done(true);
}

bool LocalGameServices::IsAuthenticated() const { return authenticated_; }

void LocalGameServices::LoadIfNeeded() {
    const std::string path = FilePath();
    if (loaded_ && loadedPath_ == path) return;
    loaded_ = true;
    loadedPath_ = path;
    progress_.clear();

    std::optional<std::string> text = FileIO::ReadFile(path);
    if (!text) return;

    auto document = nlohmann::json::parse(*text, nullptr, /*allow_exceptions=*/false);
    bool damaged = document.is_discarded() || !document.is_object();
    if (!damaged) {
        for (const auto& [id, value] : document.items()) {
            double progress = value.is_number() ? value.get<double>() : NAN;
            if (id.empty() || !std::isfinite(progress) || progress < 0 || progress > 100) {
                damaged = true;
                break;
            }
            progress_[id] = progress;
        }
    }
    if (damaged) {
        // Starting over only loses local records; keep the file for a look.
        progress_.clear();
        auto aside = FileIO::MoveAside(path, "damaged");
        Log::Warning("[GameServices] " + path + " is damaged; starting fresh" +
                     (aside ? " (kept as " + *aside + ")" : std::string()));
    }
}

void LocalGameServices::ReportAchievement(const std::string& id, double progress,
                                          std::function<void(bool success)> done) {
    if (id.empty() || std::isnan(progress)) {
        if (done) done(false);
        return;
    }
    LoadIfNeeded();
    progress = std::clamp(progress, 0.0, 100.0);
    auto found = progress_.find(id);
    if (found != progress_.end() && found->second >= progress) {
        if (done) done(true);
        return;
    }

    std::map<std::string, double> updated = progress_;
    updated[id] = progress;
    nlohmann::json document(updated);
    bool written = FileIO::WriteFileAtomic(
        FilePath(), document.dump(2, ' ', false, nlohmann::json::error_handler_t::replace) + "\n");
    if (written) {
        progress_ = std::move(updated);
    } else {
        Log::Warning("[GameServices] could not record achievement " + id);
    }
    if (done) done(written);
}

std::optional<double> LocalGameServices::Progress(const std::string& id) {
    LoadIfNeeded();
    auto found = progress_.find(id);
    if (found == progress_.end()) return std::nullopt;
    return found->second;
}

const std::map<std::string, double>& LocalGameServices::Recorded() {
    LoadIfNeeded();
    return progress_;
}

}  // namespace engine
