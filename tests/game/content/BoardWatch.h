#pragma once
// What must hold on a played board in every frame, whatever the player does:
// the player stands on a cell or between two neighbouring ones, nothing solid
// shares a cell with anything else solid, and the history holds only single
// steps. Each check returns "" or what is wrong, so a test can say where.
#include <cmath>
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "engine/core/Vec3.h"
#include "engine/physics/BoxCollider.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/scene/World.h"
#include "game/board/GameHud.h"
#include "game/board/PlayerController.h"
#include "game/board/STilePosition.h"
#include "game/navigation/AStarPath.h"
#include "game/pieces/CubeController.h"

namespace boardwatch {

using engine::Vec3;

inline std::string Text(Vec3 v) {
    return "(" + std::to_string(v.x) + ", " + std::to_string(v.y) + ", " + std::to_string(v.z) + ")";
}

inline bool Whole(float v) { return std::fabs(v - std::round(v)) < 1e-3f; }
inline bool OnCell(Vec3 p) { return Whole(p.x) && Whole(p.y) && Whole(p.z); }

inline Sokoban::PlayerController* Player() {
    return engine::World::Current().FindObjectOfType<Sokoban::PlayerController>();
}

// On a cell, or on the line between two neighbouring cells of the play plane.
inline std::string PlayerOnTrack() {
    const Sokoban::PlayerController* p = Player();
    if (!p) return "";
    const Vec3 at = p->transform().position();
    if (!Whole(at.z) || std::round(at.z) != 0.0f) return "the player left the play plane at " + Text(at);
    if (!Whole(at.x) && !Whole(at.y)) return "the player is off the cell lines at " + Text(at);
    return "";
}

// Walls (the exit's gate too), blocks, piece cells and a living player, each
// counted where it rests on a cell; what is under way between cells is not.
inline std::string SolidsApart() {
    std::map<std::tuple<int, int, int>, std::string> taken;
    std::string problem;
    auto put = [&](Vec3 at, const std::string& what) {
        if (!OnCell(at) || !problem.empty()) return;
        const auto key = std::make_tuple(static_cast<int>(std::round(at.x)), static_cast<int>(std::round(at.y)),
                                         static_cast<int>(std::round(at.z)));
        const auto [it, fresh] = taken.emplace(key, what);
        if (!fresh) problem = what + " and " + it->second + " share the cell " + Text(at);
    };
    for (const engine::BoxCollider* box : engine::World::Current().FindObjectsOfType<engine::BoxCollider>()) {
        const engine::GameObject& go = box->gameObject();
        if (box->isTrigger) continue;
        if (go.CompareTag("Wall") || go.CompareTag("WallPipe")) put(go.transform().position(), go.tag);
        if (go.CompareTag("Tile")) {
            const engine::Transform* root = go.transform().parent();
            put(go.transform().position(), "a cell of " + (root ? root->gameObject().name : std::string("?")));
        }
    }
    // A crushed player shares its cell with the piece that fell on it, and
    // the walk-in passes through the closed gate.
    if (const Sokoban::PlayerController* p = Player(); p && !p->isDead && !Sokoban::GameHud::CurrentLevel()->isEntering)
        put(p->transform().position(), "the player");
    return problem;
}

// Each entry after the first is one cell from the one before it in one
// axis, or the start cell again (a restart).
inline std::string HistoryHoldsSingleSteps() {
    const Sokoban::PlayerController* p = Player();
    // The walk-in keeps only its latest step; its history starts when it is over.
    if (!p || Sokoban::GameHud::CurrentLevel()->isEntering) return "";
    const auto& steps = p->undoPositions;
    for (std::size_t i = 1; i < steps.size(); ++i) {
        const Vec3 d = steps[i] - steps[i - 1];
        const float h = std::fabs(d.x);
        const float v = std::fabs(d.y);
        const bool single = d.z == 0.0f && ((h == 1.0f && v == 0.0f) || (h == 0.0f && v == 1.0f));
        if (!single && !(steps[i] == p->initialPosition))
            return "history entry " + std::to_string(i) + " goes from " + Text(steps[i - 1]) + " to " + Text(steps[i]);
    }
    return "";
}

inline std::string EveryFrameHolds() {
    std::string problem = PlayerOnTrack();
    if (problem.empty()) problem = SolidsApart();
    if (problem.empty()) problem = HistoryHoldsSingleSteps();
    return problem;
}

// The board's movable state: every piece's pose and tracked cells, and the player.
struct Snapshot {
    std::vector<std::string> lines;
    friend bool operator==(const Snapshot&, const Snapshot&) = default;
};

inline float Angle(float degrees) {
    float a = std::fmod(std::round(degrees * 1000.0f) / 1000.0f, 360.0f);
    if (a < 0) a += 360.0f;
    return a >= 359.999f ? 0.0f : a;
}

inline Snapshot Take() {
    Snapshot s;
    for (const Sokoban::CubeController* c : engine::World::Current().FindObjectsOfType<Sokoban::CubeController>()) {
        const engine::Transform& t = c->transform();
        const Vec3 e = t.localEulerAngles();
        s.lines.push_back(c->gameObject().name + " at " + Text(t.localPosition()) + " turned " +
                          Text(Vec3(Angle(e.x), Angle(e.y), Angle(e.z))));
        for (const auto& cell : c->sTiles)
            if (cell) s.lines.push_back("  cell at " + Text(cell->transform().localPosition()));
    }
    if (const Sokoban::PlayerController* p = Player())
        s.lines.push_back("player at " + Text(p->transform().position()) + (p->isDead ? " dead" : ""));
    return s;
}

inline std::string Describe(const Snapshot& s) {
    std::string out;
    for (const auto& line : s.lines) out += line + "\n";
    return out;
}

}  // namespace boardwatch
