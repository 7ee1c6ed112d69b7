#include "game/board/WaterController.h"

#include "engine/physics/Collider.h"
#include "engine/physics/LayerMask.h"
#include "engine/physics/Physics.h"
#include "engine/render/Material.h"
#include "engine/render/Renderer.h"
#include "engine/render/SpriteRenderer.h"
#include "game/board/Board.h"
#include "game/board/GameHud.h"

using engine::GameObject;
using engine::Transform;
using engine::Vec3;
namespace Tag = Sokoban::Tag;
using Sokoban::kCellProbeRadius;

namespace {

// A marker counts for a side once it sits more than a quarter cell off centre.
constexpr float kSideThreshold = 0.25f;

void SetMaterialColor(GameObject& go, engine::Color color) {
    if (auto* renderer = go.GetComponent<engine::Renderer>()) renderer->material()->SetColor("_Color", color);
}

void GiveMaterial(GameObject& go, const std::shared_ptr<engine::Material>& material) {
    if (auto* renderer = go.GetComponent<engine::Renderer>()) renderer->SetSharedMaterial(material);
}

template <class F>
void ForTaggedChildren(const Transform& parent, std::string_view tag, F&& f) {
    // Showing and hiding never re-parent, so the list holds still meanwhile.
    for (Transform* child : parent.children())
        if (child->gameObject().CompareTag(tag)) f(child->gameObject());
}

}  // namespace

void WaterController::Awake() {
    _transform = &transform();
    // Dry until the first trace says otherwise.
    for (Transform* child : transform().children())
        ForTaggedChildren(*child, Tag::Opening, [](GameObject& opening) { opening.SetActive(false); });
}

void WaterController::Start() {
    if (!gameHud)
        if (GameObject* go = GameObject::Find("GameHud")) gameHud = go->GetComponent<Sokoban::GameHud>();

    std::shared_ptr<engine::Material> magnet;
    if (Sokoban::GameHud* hud = gameHud.get()) {
        const auto& material = isMagnetic ? hud->magnetMaterial : hud->pipeMaterial;
        if (material) SetPipeColor(material->color());
        magnet = hud->magnetMaterial;
    }

    for (Transform* c : transform().children()) {
        GameObject& child = c->gameObject();
        ForTaggedChildren(*c, Tag::Opening, [this](GameObject& opening) { openings.emplace_back(&opening); });
        if (!isMagnetic || !magnet) continue;
        if (child.CompareTag(Tag::Tile)) {
            if (auto* sprite = child.GetComponent<engine::SpriteRenderer>())
                sprite->SetSharedMaterial(magnet);
            else
                ForTaggedChildren(*c, Tag::PipeMesh, [&](GameObject& mesh) { GiveMaterial(mesh, magnet); });
        } else if (child.CompareTag(Tag::PipeMesh)) {
            GiveMaterial(child, magnet);
        } else if (child.CompareTag(Tag::PipeMeshHolder)) {
            ForTaggedChildren(*c, Tag::PipeMesh, [&](GameObject& mesh) { GiveMaterial(mesh, magnet); });
        }
    }

    if (isStart)
        isFlowing = true;
    else
        WaterOff();
}

void WaterController::SetPipeColor(engine::Color newColor) {
    for (Transform* c : transform().children()) {
        GameObject& child = c->gameObject();
        if (child.CompareTag(Tag::Tile) || child.CompareTag(Tag::PipeMeshHolder))
            ForTaggedChildren(*c, Tag::PipeMesh, [&](GameObject& mesh) { SetMaterialColor(mesh, newColor); });
        else if (child.CompareTag(Tag::PipeMesh))
            SetMaterialColor(child, newColor);
    }
}

void WaterController::StartWater() {
    for (const auto& opening : openings)
        if (GameObject* o = opening.get()) Flow(o);
}

void WaterController::Flow(GameObject* opening) {
    if (!opening) return;
    opening->SetActive(true);
    const std::string side = DonorOpening(*opening);
    const std::string wanted = RecipientOpening(side);
    const Vec3 cell = OneOver(opening->transform().position(), side);

    const auto found = engine::Physics::OverlapSphere(cell, kCellProbeRadius, engine::LayerMask::kAllLayers);
    for (engine::Collider* k : found) {
        GameObject& tile = k->gameObject();
        if (!tile.CompareTag(Tag::Tile)) continue;
        Transform* parent = tile.transform().parent();
        if (parent == &transform()) continue;
        ForTaggedChildren(tile.transform(), Tag::Opening, [&](GameObject& theirs) {
            if (DonorOpening(theirs) != wanted) return;
            // The water passes into the neighbour instead of pouring out.
            opening->SetActive(false);
            // A tile outside any pipe piece takes water nowhere.
            WaterController* next = parent ? parent->gameObject().GetComponent<WaterController>() : nullptr;
            if (next && !next->isFlowing) {
                next->isFlowing = true;
                next->WaterOn(side);
            }
        });
    }
}

void WaterController::WaterOn(std::string_view sourceDir) {
    if (isStart || isEnd) return;
    const std::string entry = RecipientOpening(sourceDir);
    for (const auto& ref : openings) {
        GameObject* opening = ref.get();
        if (!opening || DonorOpening(*opening) == entry) continue;
        opening->SetActive(true);
        Flow(opening);
    }
}

void WaterController::WaterOff() {
    for (const auto& ref : openings)
        if (GameObject* opening = ref.get()) opening->SetActive(false);
}

std::string WaterController::DonorOpening(const GameObject& opening) {
    const Vec3 o = opening.transform().position();
    std::string label;
    for (Transform* child : opening.transform().children()) {
        const Vec3 m = child->position();
        if (m.x < o.x - kSideThreshold)
            label = "OpeningLeft";
        else if (m.x > o.x + kSideThreshold)
            label = "OpeningRight";
        else if (m.y < o.y - kSideThreshold)
            label = "OpeningBottom";
        else if (m.y > o.y + kSideThreshold)
            label = "OpeningTop";
        else if (m.z < o.z - kSideThreshold)
            label = "OpeningBack";
        else if (m.z > o.z + kSideThreshold)
            label = "OpeningForward";
    }
    return label;
}

std::string WaterController::RecipientOpening(std::string_view sourceOpening) {
    if (sourceOpening == "OpeningTop") return "OpeningBottom";
    if (sourceOpening == "OpeningBottom") return "OpeningTop";
    if (sourceOpening == "OpeningRight") return "OpeningLeft";
    if (sourceOpening == "OpeningLeft") return "OpeningRight";
    if (sourceOpening == "OpeningBack") return "OpeningForward";
    if (sourceOpening == "OpeningForward") return "OpeningBack";
    return "";
}

Vec3 WaterController::OneOver(Vec3 position, std::string_view sourceOpening) {
    if (sourceOpening == "OpeningTop") return position + Vec3(0, 1, 0);
    if (sourceOpening == "OpeningBottom") return position + Vec3(0, -1, 0);
    if (sourceOpening == "OpeningRight") return position + Vec3(1, 0, 0);
    if (sourceOpening == "OpeningLeft") return position + Vec3(-1, 0, 0);
    if (sourceOpening == "OpeningBack") return position + Vec3(0, 0, -1);
    if (sourceOpening == "OpeningForward") return position + Vec3(0, 0, 1);
    return position;
}

// ---- magnetic links -------------------------------------------------------

template <class F>
void WaterController::ForEachMagneticJoint(const WaterController& from, F&& f) {
    for (const auto& ref : from.openings) {
        GameObject* opening = ref.get();
        if (!opening) continue;
        const std::string side = DonorOpening(*opening);
        const std::string wanted = RecipientOpening(side);
        const Vec3 cell = OneOver(opening->transform().position(), side);
        for (engine::Collider* k :
             engine::Physics::OverlapSphere(cell, kCellProbeRadius, engine::LayerMask::kAllLayers)) {
            GameObject& tile = k->gameObject();
            if (!tile.CompareTag(Tag::Tile)) continue;
            Transform* parent = tile.transform().parent();
            ForTaggedChildren(tile.transform(), Tag::Opening, [&](GameObject& theirs) {
                if (DonorOpening(theirs) != wanted) return;
                WaterController* next = parent ? parent->gameObject().GetComponent<WaterController>() : nullptr;
                if (!next || !next->isMagnetic) return;
                f(*next, cell);
            });
        }
    }
}

bool WaterController::Linked(const GameObject* root) const {
    for (const auto& link : magnetLinks)
        if (link.get() == root) return true;
    return false;
}

void WaterController::MagnetClear() {
    magnetLinks.clear();
    magnetsTouching.clear();
}

void WaterController::MagnetCheck() {
    ForEachMagneticJoint(*this, [this](WaterController& next, Vec3 cell) {
        bool touching = false;
        for (const auto& [water, at] : magnetsTouching)
            if (water.get() == &next) touching = true;
        // The first joint found for a piece is the one kept.
        if (!touching) magnetsTouching.emplace_back(&next, cell);
        GameObject* root = &next.gameObject();
        if (Linked(root) || &next == this) return;
        magnetLinks.emplace_back(root);
        MagnetScan(&next);
    });
}

void WaterController::MagnetScan(WaterController* sourceWater) {
    if (!sourceWater) return;
    // Every piece is listed before it is scanned, so a ring ends.
    ForEachMagneticJoint(*sourceWater, [this](WaterController& next, Vec3) {
        GameObject* root = &next.gameObject();
        if (Linked(root) || &next == this) return;
        magnetLinks.emplace_back(root);
        MagnetScan(&next);
    });
}
