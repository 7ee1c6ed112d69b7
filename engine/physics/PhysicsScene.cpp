#include "engine/physics/PhysicsScene.h"

#include <algorithm>
#include <cmath>

#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/LayerMask.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"

namespace engine {

namespace {

// Cells are unit cubes centred on integer points, so a board cell is one hash
// cell and a 0.9 box sits in exactly one.
int32_t CellOf(float v) { return static_cast<int32_t>(std::floor(v + 0.5f)); }

// Cell coordinates are packed 21 bits each; beyond this the grid does not reach.
constexpr float kGridLimit = 1.0e6f;
constexpr int64_t kCellBias = int64_t{1} << 20;
constexpr uint64_t kEmptyKey = ~uint64_t{0};
// A collider covering more cells than this is tested by every query instead.
constexpr uint64_t kMaxCellsPerProxy = 64;
// Bounds are padded so rounding never drops a box from a cell it touches.
constexpr float kPad = 1e-4f;

uint64_t PackCell(int32_t x, int32_t y, int32_t z) {
    return (static_cast<uint64_t>(x + kCellBias) << 42) | (static_cast<uint64_t>(y + kCellBias) << 21) |
           static_cast<uint64_t>(z + kCellBias);
}

bool OnGrid(float v) { return v > -kGridLimit && v < kGridLimit; }  // false for NaN too

// Inclusive cell range of a box; false when it leaves the grid.
bool CellRange(Vec3 lo, Vec3 hi, int32_t c0[3], int32_t c1[3]) {
    if (!OnGrid(lo.x) || !OnGrid(lo.y) || !OnGrid(lo.z) || !OnGrid(hi.x) || !OnGrid(hi.y) || !OnGrid(hi.z))
        return false;
    c0[0] = CellOf(lo.x), c0[1] = CellOf(lo.y), c0[2] = CellOf(lo.z);
    c1[0] = CellOf(hi.x), c1[1] = CellOf(hi.y), c1[2] = CellOf(hi.z);
    return true;
}

uint64_t CellCount(const int32_t c0[3], const int32_t c1[3]) {
    return static_cast<uint64_t>(c1[0] - c0[0] + 1) * static_cast<uint64_t>(c1[1] - c0[1] + 1) *
           static_cast<uint64_t>(c1[2] - c0[2] + 1);
}

bool Finite(Vec3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

// World pose of a transform, composed root first exactly as Transform does,
// but walking the chain once.
void WorldFrame(const Transform& t, Vec3& pos, Quat& rot, Vec3& scale) {
    constexpr int kMaxDepth = 32;
    const Transform* chain[kMaxDepth];
    int n = 0;
    for (const Transform* x = &t; x; x = x->parent()) {
        if (n == kMaxDepth) {
            pos = t.position();
            rot = t.rotation();
            scale = t.lossyScale();
            return;
        }
        chain[n++] = x;
    }
    const Transform* root = chain[n - 1];
    pos = root->localPosition();
    rot = root->localRotation();
    scale = root->localScale();
    for (int i = n - 2; i >= 0; --i) {
        const Transform* x = chain[i];
        pos = pos + rot * Vec3::Scale(scale, x->localPosition());
        rot = (rot * x->localRotation()).normalized();
        scale = Vec3::Scale(scale, x->localScale());
    }
}

// Clips the segment origin + t * dir, t in [t0, t1], to a box.
bool ClipToBox(Vec3 o, Vec3 d, Vec3 lo, Vec3 hi, float& t0, float& t1) {
    const float os[3] = {o.x, o.y, o.z}, ds[3] = {d.x, d.y, d.z};
    const float los[3] = {lo.x, lo.y, lo.z}, his[3] = {hi.x, hi.y, hi.z};
    for (int i = 0; i < 3; ++i) {
        if (std::fabs(ds[i]) < 1e-12f) {
            if (os[i] < los[i] || os[i] > his[i]) return false;
            continue;
        }
        float a = (los[i] - os[i]) / ds[i], b = (his[i] - os[i]) / ds[i];
        if (a > b) std::swap(a, b);
        t0 = std::max(t0, a);
        t1 = std::min(t1, b);
        if (t0 > t1) return false;
    }
    return true;
}

thread_local World* cachedWorld = nullptr;
thread_local PhysicsScene* cachedScene = nullptr;

}  // namespace

PhysicsScene::PhysicsScene() { RebuildHash(); }

PhysicsScene::~PhysicsScene() {
    for (Proxy& p : proxies_) p.collider->scene_ = nullptr;
    if (cachedScene == this) {
        cachedScene = nullptr;
        cachedWorld = nullptr;
    }
}

PhysicsScene& PhysicsScene::Current() {
    World& world = World::Current();
    if (cachedWorld != &world || !cachedScene) {
        cachedScene = &world.Get<PhysicsScene>();
        cachedWorld = &world;
    }
    return *cachedScene;
}

PhysicsScene* PhysicsScene::Find() {
    World& world = World::Current();
    if (cachedWorld == &world && cachedScene) return cachedScene;
    return world.Find<PhysicsScene>();
}

Rigidbody* PhysicsScene::FindBody(const GameObject& object) {
    for (const Transform* t = &object.transform(); t; t = t->parent())
        if (Rigidbody* body = t->gameObject().GetComponent<Rigidbody>(); body && body->enabled()) return body;
    return nullptr;
}

// ---------------------------------------------------------------- registry

void PhysicsScene::Register(Collider& collider) {
    if (collider.scene_ == this) return;
    if (collider.scene_) collider.scene_->Unregister(collider);
    auto at = std::upper_bound(proxies_.begin(), proxies_.end(), collider.creationOrder(),
                               [](uint64_t order, const Proxy& p) { return order < p.order; });
    Proxy proxy;
    proxy.collider = &collider;
    proxy.transform = &collider.transform();
    proxy.order = collider.creationOrder();
    proxies_.insert(at, proxy);
    collidersOn_[proxy.transform].push_back(&collider);
    collider.scene_ = this;
    dirty_ = structureDirty_ = true;
    ++version_;
    ++roster_;
}

void PhysicsScene::Unregister(Collider& collider) {
    if (collider.scene_ != this) return;
    collider.scene_ = nullptr;
    ++roster_;
    const uint64_t order = collider.creationOrder();
    auto at = std::lower_bound(proxies_.begin(), proxies_.end(), order,
                               [](const Proxy& p, uint64_t o) { return p.order < o; });
    ++version_;
    if (at != proxies_.end() && at->collider == &collider) {
        LogChange(at->lo, at->hi);
        if (auto on = collidersOn_.find(at->transform); on != collidersOn_.end()) {
            auto& list = on->second;
            list.erase(std::remove(list.begin(), list.end(), &collider), list.end());
            if (list.empty()) collidersOn_.erase(on);
        }
        proxies_.erase(at);
    }
    dirty_ = structureDirty_ = true;
    // A contact whose collider went away ends without an exit event.
    auto involves = [order](const Pair& p) { return p.orderA == order || p.orderB == order; };
    triggerPairs_.erase(std::remove_if(triggerPairs_.begin(), triggerPairs_.end(), involves), triggerPairs_.end());
    collisionPairs_.erase(std::remove_if(collisionPairs_.begin(), collisionPairs_.end(), involves),
                          collisionPairs_.end());
}

// ---------------------------------------------------------------- sync

bool PhysicsScene::PoseUnchanged(const Proxy& p) {
    const Transform* x = p.transform;
    for (int k = 0; k < p.linkCount; ++k, x = x->parent()) {
        const Link& l = p.links[k];
        if (x != l.transform) return false;
        const Vec3 lp = x->localPosition(), ls = x->localScale();
        const Quat lr = x->localRotation();
        // Exact comparison: any change at all means reading the pose again.
        if (lp.x != l.position.x || lp.y != l.position.y || lp.z != l.position.z || ls.x != l.scale.x ||
            ls.y != l.scale.y || ls.z != l.scale.z || lr.x != l.rotation.x || lr.y != l.rotation.y ||
            lr.z != l.rotation.z || lr.w != l.rotation.w)
            return false;
    }
    return p.linkCount > 0 && x == nullptr;
}

void PhysicsScene::ReadPose(Proxy& p) {
    const Transform& t = *p.transform;
    WorldFrame(t, p.worldPosition, p.worldRotation, p.worldScale);
    p.linkCount = 0;
    int n = 0;
    for (const Transform* x = &t; x; x = x->parent(), ++n) {
        if (n == kMaxLinks) return;  // deep hierarchies are read afresh every time
        p.links[n] = {x, x->localPosition(), x->localScale(), x->localRotation()};
    }
    p.linkCount = n;
}

void PhysicsScene::Sync() {
    bool rebuild = structureDirty_;
    if (structureDirty_ || shapesDirty_ || bodiesDirty_) {
        for (uint32_t i = 0; i < proxies_.size(); ++i) UpdateProxy(i, rebuild);
    } else {
        moved_.clear();
        const uint32_t stamp = NextStamp();
        for (const Transform* t : Transform::changed()) CollectMoved(*t, stamp);
        // Creation order, as a full pass would meet them.
        std::sort(moved_.begin(), moved_.end());
        for (uint32_t i : moved_) UpdateProxy(i, rebuild);
    }
    Transform::ClearChanged();
    dirty_ = structureDirty_ = shapesDirty_ = bodiesDirty_ = false;
    if (rebuild) RebuildHash();
}

void PhysicsScene::LogChange(Vec3 lo, Vec3 hi) {
    // A consumer this far behind looks at everything anyway.
    constexpr size_t kMaxChanges = 4096;
    if (changes_.size() >= kMaxChanges) {
        ForgetChanges();
        return;
    }
    changes_.push_back({version_, lo, hi});
}

bool PhysicsScene::ChangedSince(uint64_t sinceVersion, std::vector<Bounds>& out) const {
    out.clear();
    if (sinceVersion < changesFrom_) return false;
    for (auto it = changes_.rbegin(); it != changes_.rend() && it->version > sinceVersion; ++it)
        out.push_back(Bounds::FromMinMax(it->lo, it->hi));
    return true;
}

void PhysicsScene::CollectMoved(const Transform& t, uint32_t stamp) {
    if (auto it = collidersOn_.find(&t); it != collidersOn_.end())
        for (const Collider* c : it->second) {
            const uint32_t i = IndexOf(*c);
            if (i < proxies_.size() && proxies_[i].stamp != stamp) {
                proxies_[i].stamp = stamp;
                moved_.push_back(i);
            }
        }
    for (const Transform* child : t.children()) CollectMoved(*child, stamp);
}

uint32_t PhysicsScene::IndexOf(const Collider& collider) const {
    const uint64_t order = collider.creationOrder();
    auto at = std::lower_bound(proxies_.begin(), proxies_.end(), order,
                               [](const Proxy& p, uint64_t o) { return p.order < o; });
    if (at == proxies_.end() || at->collider != &collider) return static_cast<uint32_t>(proxies_.size());
    return static_cast<uint32_t>(at - proxies_.begin());
}

void PhysicsScene::UpdateProxy(uint32_t i, bool& rebuild) {
    Proxy& p = proxies_[i];
    const bool moved = !PoseUnchanged(p);
    if (moved) {
        ReadPose(p);
        ++version_;
        LogChange(p.lo, p.hi);  // where it was
    }
    if (moved || shapesDirty_) {
        p.box = p.collider->ShapeInFrame(p.worldPosition, p.worldRotation, p.worldScale);
        const Bounds b = p.box.bounds();
        const Vec3 pad{kPad, kPad, kPad};
        p.lo = b.min() - pad;
        p.hi = b.max() + pad;
        if (moved) LogChange(p.lo, p.hi);  // where it is
        int32_t c0[3], c1[3];
        const bool big = !CellRange(p.lo, p.hi, c0, c1) || CellCount(c0, c1) > kMaxCellsPerProxy;
        if (big) c0[0] = c0[1] = c0[2] = c1[0] = c1[1] = c1[2] = 0;
        if (big != p.big || !std::equal(c0, c0 + 3, p.c0) || !std::equal(c1, c1 + 3, p.c1)) {
            int32_t old0[3], old1[3];
            std::copy(p.c0, p.c0 + 3, old0);
            std::copy(p.c1, p.c1 + 3, old1);
            std::copy(c0, c0 + 3, p.c0);
            std::copy(c1, c1 + 3, p.c1);
            // A box that stays on the grid moves between cells; anything else rebuilds them all.
            if (big || p.big || rebuild || (usedCells_ + CellCount(c0, c1)) * 2 > cells_.size())
                rebuild = true;
            else
                MoveInCells(i, old0, old1);
            p.big = big;
        }
    }
    // Moving under another parent can change the body, as can bodies coming and going.
    if (moved || bodiesDirty_) {
        p.body = FindBody(p.collider->gameObject());
        p.hitObject = p.body ? &p.body->gameObject() : &p.collider->gameObject();
    }
}

namespace {

template <class F>
void ForEachCell(const int32_t c0[3], const int32_t c1[3], F&& f) {
    for (int32_t x = c0[0]; x <= c1[0]; ++x)
        for (int32_t y = c0[1]; y <= c1[1]; ++y)
            for (int32_t z = c0[2]; z <= c1[2]; ++z) f(PackCell(x, y, z));
}

uint64_t HashCell(uint64_t key, uint32_t shift) { return (key * 0x9E3779B97F4A7C15ull) >> shift; }

}  // namespace

PhysicsScene::Cell& PhysicsScene::CellFor(uint64_t key) {
    const uint64_t mask = cells_.size() - 1;
    uint64_t h = HashCell(key, cellShift_);
    while (cells_[h].key != key && cells_[h].key != kEmptyKey) h = (h + 1) & mask;
    if (cells_[h].key == kEmptyKey) {
        cells_[h].key = key;
        ++usedCells_;
    }
    return cells_[h];
}

void PhysicsScene::RebuildHash() {
    uint64_t entries = 0;
    bigs_.clear();
    hasGrid_ = false;
    for (uint32_t i = 0; i < proxies_.size(); ++i) {
        const Proxy& p = proxies_[i];
        if (p.big) {
            bigs_.push_back(i);
            continue;
        }
        entries += CellCount(p.c0, p.c1);
        if (!hasGrid_) {
            gridLo_ = p.lo;
            gridHi_ = p.hi;
            hasGrid_ = true;
        } else {
            gridLo_ = Vec3::Min(gridLo_, p.lo);
            gridHi_ = Vec3::Max(gridHi_, p.hi);
        }
    }
    // Lists are emptied, not freed, so a board rebuilt in place allocates
    // nothing; the table is made afresh only when it would fill past half.
    for (Cell& c : cells_) c.items.clear();
    if (cells_.empty() || (usedCells_ + entries) * 2 > cells_.size()) {
        uint32_t bits = 4;
        while ((uint64_t{1} << bits) < entries * 4) ++bits;
        cellShift_ = 64 - bits;
        cells_.clear();
        cells_.resize(size_t{1} << bits);
        for (Cell& c : cells_) c.key = kEmptyKey;
        usedCells_ = 0;
    }
    // Filling in proxy order keeps every cell's list in creation order.
    for (uint32_t i = 0; i < proxies_.size(); ++i)
        if (!proxies_[i].big)
            ForEachCell(proxies_[i].c0, proxies_[i].c1, [&](uint64_t key) { CellFor(key).items.push_back(i); });
}

void PhysicsScene::MoveInCells(uint32_t index, const int32_t oldC0[3], const int32_t oldC1[3]) {
    ForEachCell(oldC0, oldC1, [&](uint64_t key) {
        Cell& cell = CellFor(key);
        auto at = std::lower_bound(cell.items.begin(), cell.items.end(), index);
        if (at != cell.items.end() && *at == index) cell.items.erase(at);
    });
    const Proxy& p = proxies_[index];
    ForEachCell(p.c0, p.c1, [&](uint64_t key) {
        Cell& cell = CellFor(key);
        cell.items.insert(std::lower_bound(cell.items.begin(), cell.items.end(), index), index);
    });
    // Bounds only grow here; a full rebuild tightens them again.
    gridLo_ = Vec3::Min(gridLo_, p.lo);
    gridHi_ = Vec3::Max(gridHi_, p.hi);
}

const PhysicsScene::Cell* PhysicsScene::FindCell(int32_t x, int32_t y, int32_t z) const {
    const uint64_t key = PackCell(x, y, z);
    const uint64_t mask = cells_.size() - 1;
    uint64_t h = HashCell(key, cellShift_);
    for (;;) {
        const Cell& c = cells_[h];
        if (c.key == key) return &c;
        if (c.key == kEmptyKey) return nullptr;
        h = (h + 1) & mask;
    }
}

uint32_t PhysicsScene::NextStamp() {
    if (++stamp_ == 0) {
        for (Proxy& p : proxies_) p.stamp = 0;
        stamp_ = 1;
    }
    return stamp_;
}

// ---------------------------------------------------------------- probes

int PhysicsScene::OverlapSphere(Vec3 center, float radius, int layerMask, std::vector<Collider*>& out) {
    out.clear();
    SyncTransforms();
    if (!(radius >= 0) || !Finite(center) || proxies_.empty()) return 0;
    auto test = [&](const Proxy& p) {
        if (LayerMask::Contains(layerMask, p.collider->gameObject().layer) && p.box.OverlapsSphere(center, radius))
            out.push_back(p.collider);
    };
    const Vec3 r{radius, radius, radius};
    int32_t c0[3], c1[3];
    const bool onGrid = CellRange(center - r, center + r, c0, c1);
    const uint64_t cells = onGrid ? CellCount(c0, c1) : ~uint64_t{0};
    if (cells > 4 * proxies_.size() + 64) {
        for (const Proxy& p : proxies_) test(p);
        return static_cast<int>(out.size());
    }
    if (cells == 1 && bigs_.empty()) {
        if (const Cell* cell = FindCell(c0[0], c0[1], c0[2]))
            for (size_t k = 0; k < cell->items.size(); ++k) test(proxies_[cell->items[k]]);
        return static_cast<int>(out.size());
    }
    const uint32_t stamp = NextStamp();
    candidates_.clear();
    for (int32_t x = c0[0]; x <= c1[0]; ++x)
        for (int32_t y = c0[1]; y <= c1[1]; ++y)
            for (int32_t z = c0[2]; z <= c1[2]; ++z)
                if (const Cell* cell = FindCell(x, y, z))
                    for (size_t k = 0; k < cell->items.size(); ++k) {
                        const uint32_t i = cell->items[k];
                        if (proxies_[i].stamp == stamp) continue;
                        proxies_[i].stamp = stamp;
                        candidates_.push_back(i);
                    }
    candidates_.insert(candidates_.end(), bigs_.begin(), bigs_.end());
    std::sort(candidates_.begin(), candidates_.end());
    for (uint32_t i : candidates_) test(proxies_[i]);
    return static_cast<int>(out.size());
}

// Visits every proxy whose cells the segment crosses, nearest cells first,
// and stops once the visitor's best distance lies within the cells visited.
template <class Visit>
void PhysicsScene::WalkRay(Vec3 o, Vec3 d, float maxDistance, Visit& visit) {
    const uint32_t stamp = NextStamp();
    for (uint32_t i : bigs_) visit(i);
    float t0 = 0, t1 = maxDistance;
    if (!hasGrid_ || !ClipToBox(o, d, gridLo_, gridHi_, t0, t1)) return;
    const Vec3 p0 = o + d * t0, p1 = o + d * t1;
    int32_t c[3] = {CellOf(p0.x), CellOf(p0.y), CellOf(p0.z)};
    const int32_t e[3] = {CellOf(p1.x), CellOf(p1.y), CellOf(p1.z)};
    const uint64_t steps = static_cast<uint64_t>(std::abs(e[0] - c[0])) + std::abs(e[1] - c[1]) + std::abs(e[2] - c[2]);
    if (steps > 4 * proxies_.size() + 64) {
        // A long ray over a sparse world: looking at everything is cheaper.
        for (uint32_t i = 0; i < proxies_.size(); ++i)
            if (!proxies_[i].big) visit(i);
        return;
    }
    const float os[3] = {o.x, o.y, o.z}, ds[3] = {d.x, d.y, d.z};
    int32_t step[3];
    float tNext[3], tDelta[3];
    for (int i = 0; i < 3; ++i) {
        if (ds[i] > 0) {
            step[i] = 1;
            tNext[i] = (static_cast<float>(c[i]) + 0.5f - os[i]) / ds[i];
            tDelta[i] = 1.0f / ds[i];
        } else if (ds[i] < 0) {
            step[i] = -1;
            tNext[i] = (static_cast<float>(c[i]) - 0.5f - os[i]) / ds[i];
            tDelta[i] = -1.0f / ds[i];
        } else {
            step[i] = 0;
            tNext[i] = Mathf::kInfinity;
            tDelta[i] = Mathf::kInfinity;
        }
    }
    // The walk crosses `steps` borders; a few more absorb rounding at the ends.
    for (uint64_t n = 0; n <= steps + 2; ++n) {
        if (const Cell* cell = FindCell(c[0], c[1], c[2]))
            for (size_t k = 0; k < cell->items.size(); ++k) {
                const uint32_t i = cell->items[k];
                if (proxies_[i].stamp == stamp) continue;
                proxies_[i].stamp = stamp;
                visit(i);
            }
        const int axis = tNext[0] <= tNext[1] ? (tNext[0] <= tNext[2] ? 0 : 2) : (tNext[1] <= tNext[2] ? 1 : 2);
        const float exit = tNext[axis];
        // Ties at a border go on into the next cell, so equal hits there are
        // seen and the older collider wins.
        if (visit.best < exit || exit > t1) break;
        c[axis] += step[axis];
        tNext[axis] += tDelta[axis];
    }
}

bool PhysicsScene::Raycast(Vec3 origin, Vec3 direction, float maxDistance, int layerMask, RaycastHit* hit) {
    SyncTransforms();
    const float len2 = direction.sqrMagnitude();
    if (!(maxDistance >= 0) || !(len2 > 1e-20f) || !std::isfinite(len2) || !Finite(origin) || proxies_.empty())
        return false;
    const Vec3 d = direction / std::sqrt(len2);
    struct Visit {
        PhysicsScene& scene;
        Vec3 origin, direction;
        float maxDistance;
        int layerMask;
        float best = Mathf::kInfinity;
        uint32_t bestIndex = ~uint32_t{0};
        Vec3 normal{};
        void operator()(uint32_t i) {
            const Proxy& p = scene.proxies_[i];
            if (!LayerMask::Contains(layerMask, p.collider->gameObject().layer)) return;
            float t;
            Vec3 n;
            if (!p.box.Raycast(origin, direction, t, n) || t > maxDistance) return;
            if (t < best || (t == best && i < bestIndex)) {
                best = t;
                bestIndex = i;
                normal = n;
            }
        }
    } visit{*this, origin, d, maxDistance, layerMask};
    WalkRay(origin, d, maxDistance, visit);
    if (visit.bestIndex == ~uint32_t{0}) return false;
    if (hit) {
        const Proxy& p = proxies_[visit.bestIndex];
        hit->collider = p.collider;
        hit->rigidbody = p.body;
        hit->hitObject = p.hitObject;
        hit->distance = visit.best;
        hit->point = origin + d * visit.best;
        hit->normal = visit.normal;
    }
    return true;
}

int PhysicsScene::RaycastAll(Vec3 origin, Vec3 direction, float maxDistance, int layerMask,
                             std::vector<RaycastHit>& out) {
    out.clear();
    SyncTransforms();
    const float len2 = direction.sqrMagnitude();
    if (!(maxDistance >= 0) || !(len2 > 1e-20f) || !std::isfinite(len2) || !Finite(origin) || proxies_.empty())
        return 0;
    const Vec3 d = direction / std::sqrt(len2);
    struct Found {
        float distance;
        uint32_t index;
        Vec3 normal{};
    };
    struct Visit {
        PhysicsScene& scene;
        Vec3 origin, direction;
        float maxDistance;
        int layerMask;
        std::vector<Found> found;
        float best = Mathf::kInfinity;  // never lowered: the walk goes to the end
        void operator()(uint32_t i) {
            const Proxy& p = scene.proxies_[i];
            if (!LayerMask::Contains(layerMask, p.collider->gameObject().layer)) return;
            float t;
            Vec3 n;
            if (p.box.Raycast(origin, direction, t, n) && t <= maxDistance) found.push_back({t, i, n});
        }
    } visit{*this, origin, d, maxDistance, layerMask, {}};
    WalkRay(origin, d, maxDistance, visit);
    std::sort(visit.found.begin(), visit.found.end(), [](const Found& a, const Found& b) {
        return a.distance < b.distance || (a.distance == b.distance && a.index < b.index);
    });
    for (const Found& f : visit.found) {
        const Proxy& p = proxies_[f.index];
        RaycastHit hit;
        hit.collider = p.collider;
        hit.rigidbody = p.body;
        hit.hitObject = p.hitObject;
        hit.distance = f.distance;
        hit.point = origin + d * f.distance;
        hit.normal = f.normal;
        out.push_back(hit);
    }
    return static_cast<int>(out.size());
}

// ---------------------------------------------------------------- events

void PhysicsScene::FindPairs(std::vector<Pair>& triggers, std::vector<Pair>& collisions) {
    triggers.clear();
    collisions.clear();
    for (uint32_t i = 0; i < proxies_.size(); ++i) {
        const Proxy& p = proxies_[i];
        // Every contact that counts has a body on at least one side.
        if (!p.body) continue;
        const uint32_t stamp = NextStamp();
        proxies_[i].stamp = stamp;
        auto consider = [&](uint32_t j) {
            Proxy& q = proxies_[j];
            if (q.stamp == stamp) return;
            q.stamp = stamp;
            if (q.body && j < i) return;  // that side found this pair already
            if (q.body == p.body) return;  // one body never touches itself
            if (p.hi.x <= q.lo.x || q.hi.x <= p.lo.x || p.hi.y <= q.lo.y || q.hi.y <= p.lo.y ||
                p.hi.z <= q.lo.z || q.hi.z <= p.lo.z)
                return;
            if (!OrientedBox::Overlap(p.box, q.box)) return;
            const bool trigger = p.collider->isTrigger || q.collider->isTrigger;
            const Proxy& first = i < j ? p : q;
            const Proxy& second = i < j ? q : p;
            (trigger ? triggers : collisions)
                .push_back({first.order, second.order, Ref<Collider>(first.collider), Ref<Collider>(second.collider)});
        };
        if (p.big) {
            for (uint32_t j = 0; j < proxies_.size(); ++j) consider(j);
        } else {
            for (int32_t x = p.c0[0]; x <= p.c1[0]; ++x)
                for (int32_t y = p.c0[1]; y <= p.c1[1]; ++y)
                    for (int32_t z = p.c0[2]; z <= p.c1[2]; ++z)
                        if (const Cell* cell = FindCell(x, y, z))
                            for (size_t k = 0; k < cell->items.size(); ++k) consider(cell->items[k]);
            for (uint32_t j : bigs_) consider(j);
        }
    }
    auto byOrder = [](const Pair& a, const Pair& b) {
        return a.orderA < b.orderA || (a.orderA == b.orderA && a.orderB < b.orderB);
    };
    std::sort(triggers.begin(), triggers.end(), byOrder);
    std::sort(collisions.begin(), collisions.end(), byOrder);
}

void PhysicsScene::OnPhysicsPhase() {
    SyncTransforms();
    if (proxies_.empty() && triggerPairs_.empty() && collisionPairs_.empty()) return;
    FindPairs(newTriggers_, newCollisions_);

    std::vector<Event> events;
    auto before = [](const Pair& a, const Pair& b) {
        return a.orderA < b.orderA || (a.orderA == b.orderA && a.orderB < b.orderB);
    };
    // Old and new contacts are both sorted; walking them together tells
    // which began, which go on and which ended.
    auto merge = [&](const std::vector<Pair>& old, const std::vector<Pair>& now, EventType began,
                     const EventType* goesOn, const EventType* ended) {
        size_t i = 0, j = 0;
        while (i < old.size() || j < now.size()) {
            if (j == now.size() || (i < old.size() && before(old[i], now[j]))) {
                if (ended) events.push_back({old[i].orderA, old[i].orderB, *ended, old[i].a, old[i].b});
                ++i;
            } else if (i == old.size() || before(now[j], old[i])) {
                events.push_back({now[j].orderA, now[j].orderB, began, now[j].a, now[j].b});
                ++j;
            } else {
                if (goesOn) events.push_back({now[j].orderA, now[j].orderB, *goesOn, now[j].a, now[j].b});
                ++i;
                ++j;
            }
        }
    };
    const EventType stay = EventType::TriggerStay, exit = EventType::TriggerExit;
    merge(triggerPairs_, newTriggers_, EventType::TriggerEnter, &stay, &exit);
    merge(collisionPairs_, newCollisions_, EventType::CollisionEnter, nullptr, nullptr);
    triggerPairs_.swap(newTriggers_);
    collisionPairs_.swap(newCollisions_);
    std::stable_sort(events.begin(), events.end(), [](const Event& a, const Event& b) {
        if (a.orderA != b.orderA) return a.orderA < b.orderA;
        if (a.orderB != b.orderB) return a.orderB < b.orderB;
        return a.type < b.type;
    });

    // Hooks may move, disable or destroy anything; a collider that stopped
    // taking part meanwhile, or whose object is about to go, gets no events.
    auto live = [](const Ref<Collider>& c) { return c && c->scene_ && !c->gameObject().pendingDestroy(); };
    for (const Event& e : events) {
        if (!live(e.a) || !live(e.b)) continue;
        Deliver(*e.a, *e.b, e.type);
        if (!live(e.a) || !live(e.b)) continue;
        Deliver(*e.b, *e.a, e.type);
    }
}

// To the components of the collider's object and, when the body sits higher
// up, of the body's object too. Disabled components hear contacts as well, so
// they can switch themselves on in response.
void PhysicsScene::Deliver(Collider& self, Collider& other, EventType type) {
    GameObject* receivers[2] = {&self.gameObject(), nullptr};
    if (Rigidbody* body = FindBody(self.gameObject()); body && &body->gameObject() != receivers[0])
        receivers[1] = &body->gameObject();
    Collision collision;
    if (type == EventType::CollisionEnter) {
        collision.thisCollider = &self;
        collision.collider = &other;
        collision.rigidbody = FindBody(other.gameObject());
        collision.hitObject = collision.rigidbody ? &collision.rigidbody->gameObject() : &other.gameObject();
    }
    for (GameObject* go : receivers) {
        if (!go || !go->activeInHierarchy()) continue;
        for (Component* c : go->GetComponents<Component>()) {
            switch (type) {
                case EventType::TriggerEnter: c->OnTriggerEnter(other); break;
                case EventType::TriggerStay: c->OnTriggerStay(other); break;
                case EventType::TriggerExit: c->OnTriggerExit(other); break;
                case EventType::CollisionEnter: c->OnCollisionEnter(collision); break;
            }
        }
    }
}

}  // namespace engine
