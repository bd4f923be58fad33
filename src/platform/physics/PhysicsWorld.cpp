#include "platform/physics/PhysicsWorld.h"

#include <box2d/box2d.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <limits>
#include <map>

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Transform.h"
#include "platform/physics/Collider.h"
#include "platform/physics/FloorPlane.h"
#include "platform/physics/Rigidbody.h"

// Box2D times every step, island and phase with the wall clock for its profile
// (b2World::GetProfile), which nothing here reads: a few clock reads per moving
// body per step, about a tenth of a busy store's physics. These definitions take
// the place of the library's (it calls them through its symbol table), so the
// step reads no clock; the profile stays zero and the simulation is unchanged.
void b2Timer::Reset() {}
float b2Timer::GetMilliseconds() const { return 0.0f; }

namespace Engine {

namespace {

constexpr float kPoseEpsilon = 1e-5f;
constexpr float kShapeEpsilon = 1e-5f;
constexpr float kMinExtent = 0.005f;
constexpr float kMaxKinematicStride = 1.0f;  // per step; farther moves are teleports
constexpr float kRayReach = 1e4f;  // longer than any store; bounds the broad-phase search of long rays

Collider* colliderOf(b2Fixture* f) { return reinterpret_cast<Collider*>(f->GetUserData().pointer); }

b2Vec2 toB2(const Vector2& v) { return b2Vec2(v.x, v.y); }

struct Pose2D {
    Vector2 position{0, 0};
    float angle = 0;
};

Pose2D poseOf(const Transform& t) { return {FloorPlane::ToPlane(t.position()), FloorPlane::PlaneAngle(t.rotation())}; }

Vector2 toLocal(const Vector2& p, const Pose2D& pose) { return FloorPlane::Rotate(p - pose.position, -pose.angle); }

bool sameShapes(const std::vector<FootprintShape>& a, const std::vector<FootprintShape>& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        const auto& x = a[i];
        const auto& y = b[i];
        if (x.circle != y.circle || x.points.size() != y.points.size()) return false;
        if (x.circle) {
            if (glm::length(x.center - y.center) > kShapeEpsilon || std::abs(x.radius - y.radius) > kShapeEpsilon) return false;
        } else {
            for (size_t k = 0; k < x.points.size(); ++k)
                if (glm::length(x.points[k] - y.points[k]) > kShapeEpsilon) return false;
        }
    }
    return true;
}

// Entry and exit of a 2D ray (origin o, direction d, parameter t) through one fixture.
bool clipFixture(const b2Fixture* f, const b2Vec2& o, const b2Vec2& d, float& tEnter, float& tExit, b2Vec2& normal) {
    const b2Transform& xf = f->GetBody()->GetTransform();
    const b2Shape* shape = f->GetShape();
    tEnter = -std::numeric_limits<float>::infinity();
    tExit = std::numeric_limits<float>::infinity();
    normal = b2Vec2(0, 0);
    if (shape->GetType() == b2Shape::e_circle) {
        auto* c = static_cast<const b2CircleShape*>(shape);
        b2Vec2 m = o - b2Mul(xf, c->m_p);
        float a = b2Dot(d, d), b = b2Dot(m, d), cc = b2Dot(m, m) - c->m_radius * c->m_radius;
        float disc = b * b - a * cc;
        if (disc < 0 || a <= 0) return false;
        float root = std::sqrt(disc);
        tEnter = (-b - root) / a;
        tExit = (-b + root) / a;
        normal = m + tEnter * d;
        normal.Normalize();
        return true;
    }
    if (shape->GetType() != b2Shape::e_polygon) return false;
    auto* p = static_cast<const b2PolygonShape*>(shape);
    for (int i = 0; i < p->m_count; ++i) {
        b2Vec2 n = b2Mul(xf.q, p->m_normals[i]);
        b2Vec2 v = b2Mul(xf, p->m_vertices[i]);
        float num = b2Dot(n, v - o);  // >= 0 while the origin is inside this edge
        float den = b2Dot(n, d);
        if (std::abs(den) < 1e-12f) {
            if (num < 0) return false;
            continue;
        }
        float t = num / den;
        if (den < 0) {
            if (t > tEnter) {
                tEnter = t;
                normal = n;
            }
        } else {
            tExit = std::min(tExit, t);
        }
        if (tEnter > tExit) return false;
    }
    return true;
}

} // namespace

struct PhysicsWorld::Impl : public b2ContactFilter {
    explicit Impl(PhysicsWorld& o) : owner(o), world(b2Vec2(0, 0)) {
        world.SetContactFilter(this);
        matrix.fill(0xffffffffu);
    }

    bool ShouldCollide(b2Fixture* a, b2Fixture* b) override {
        // Trigger volumes and floors never push; their overlaps are found by updateTriggers.
        if (a->IsSensor() || b->IsSensor()) return false;
        Collider* ca = colliderOf(a);
        Collider* cb = colliderOf(b);
        return ca && cb && owner.LayersCollide(ca->builtLayer_, cb->builtLayer_);
    }

    struct Pair {
        Ref<Collider> a, b;  // a was created first
    };
    using Key = std::pair<uint64_t, uint64_t>;

    PhysicsWorld& owner;
    b2World world;
    std::vector<Collider*> colliders;  // registered, in creation order
    std::vector<Rigidbody*> bodies;
    std::array<uint32_t, 32> matrix{};
    std::map<Key, Pair> pairs;
    uint64_t nextId = 0;
    uint64_t syncedFrame = ~0ull;
    // The step's pass over the colliders goes over the list as it stood when the step
    // began, kept in a buffer of its own. Only trigger events can free colliders during
    // the pass, so handles to what is left are made when the first event is about to go out.
    // The colliders on the layers of one mask, for the floor query: rebuilt when the
    // registrations or a collider's layer change. A layer change anywhere (seen by the
    // count of them) sends the query through the full sync, which notes the count.
    struct MaskList {
        LayerMask mask = 0;
        uint64_t epoch = ~0ull;
        std::vector<Collider*> colliders;
    };
    std::array<MaskList, 4> maskLists;  // the few masks queries use, the oldest replaced
    size_t nextMaskList = 0;
    uint64_t collidersEpoch = 0;
    uint64_t layerChangesSynced = ~0ull;
    std::vector<FootprintShape> shapeScratch;
    int syncDepth = 0;
    // Colliders whose trigger pairs are to be looked at again at the next step (each
    // once, flagged on the collider); all of them while `triggersFull` stands.
    std::vector<Collider*> triggerDirty;
    bool triggersFull = true;
    std::vector<Collider*> stepList;
    std::vector<Ref<Collider>> stepRefs;
    size_t stepNext = 0;  // the first entry not yet synced
    bool stepping = false;
    bool stepGuarded = false;

    void guardStepList() {
        if (!stepping || stepGuarded) return;
        stepGuarded = true;
        stepRefs.clear();
        stepRefs.reserve(stepList.size() - stepNext);
        for (size_t i = stepNext; i < stepList.size(); ++i) stepRefs.emplace_back(stepList[i]);
    }

    void markTriggerDirty(Collider& c) {
        if (c.triggerDirty_) return;
        c.triggerDirty_ = true;
        triggerDirty.push_back(&c);
    }

    // A collider that leaves takes its overlaps and its place among the dirty ones along.
    void forgetForTriggers(Collider& c) {
        if (c.triggerDirty_) {
            c.triggerDirty_ = false;
            std::erase(triggerDirty, &c);
        }
        std::erase_if(overlaps, [&c](const Overlap& o) { return o.a == &c || o.b == &c; });
    }

    static Key keyOf(const Collider& a, const Collider& b) {
        return a.id_ < b.id_ ? Key{a.id_, b.id_} : Key{b.id_, a.id_};
    }

    Rigidbody* findHost(const Collider& c, const Rigidbody* exclude) const {
        for (const Transform* t = &c.transform(); t; t = t->parent())
            for (auto* rb : t->gameObject().GetComponents<Rigidbody>())
                if (rb != exclude && rb->body_) return rb;
        return nullptr;
    }

    void destroyFixtures(Collider& c) {
        for (b2Fixture* f : c.fixtures_) f->GetBody()->DestroyFixture(f);
        c.fixtures_.clear();
        c.builtLocal_.clear();
    }

    void destroyOwnBody(Collider& c) {
        if (!c.ownBody_) return;
        world.DestroyBody(c.ownBody_);  // takes its fixtures with it
        c.ownBody_ = nullptr;
    }

    static void updateMass(Rigidbody& rb) {
        if (!rb.body_ || rb.body_->GetType() != b2_dynamicBody) return;
        rb.body_->ResetMassData();
        b2MassData md;
        rb.body_->GetMassData(&md);
        float mass = rb.mass > 1e-4f ? rb.mass : 1e-4f;
        if (md.mass > 0) md.I *= mass / md.mass;
        md.mass = mass;
        md.center.SetZero();
        if (md.I <= 0) md.I = mass * 0.1f;
        rb.body_->SetMassData(&md);
        rb.builtMass_ = rb.mass;
    }

    void rebuild(Collider& c, const std::vector<FootprintShape>& local, const Pose2D& hostPose) {
        destroyFixtures(c);
        Rigidbody* host = c.host_.get();
        b2Body* body = host ? host->body_ : nullptr;
        if (body) {
            destroyOwnBody(c);
        } else {
            if (!c.ownBody_) {
                b2BodyDef def;
                def.type = b2_staticBody;
                def.position = toB2(hostPose.position);
                def.angle = hostPose.angle;
                c.ownBody_ = world.CreateBody(&def);
            }
            body = c.ownBody_;
        }
        const bool sensor = c.isTriggerVolume() || c.isFloor();
        for (const auto& s : local) {
            b2FixtureDef fd;
            fd.isSensor = sensor;
            fd.density = 1;
            fd.friction = 0;  // characters slide along walls
            fd.userData.pointer = reinterpret_cast<uintptr_t>(&c);
            if (s.circle) {
                b2CircleShape circle;
                circle.m_p = toB2(s.center);
                circle.m_radius = std::max(s.radius, kMinExtent);
                fd.shape = &circle;
                c.fixtures_.push_back(body->CreateFixture(&fd));
            } else {
                std::array<b2Vec2, b2_maxPolygonVertices> pts;
                int n = static_cast<int>(std::min<size_t>(s.points.size(), pts.size()));
                for (int i = 0; i < n; ++i) pts[static_cast<size_t>(i)] = toB2(s.points[static_cast<size_t>(i)]);
                b2PolygonShape poly;
                poly.Set(pts.data(), n);
                fd.shape = &poly;
                c.fixtures_.push_back(body->CreateFixture(&fd));
            }
        }
        c.builtLocal_ = local;
        c.builtTrigger_ = c.isTriggerVolume();
        if (host) updateMass(*host);
    }

    // Brings one collider's fixtures up to date. With `events` a switch between
    // solid and trigger closes the collider's pairs first (their exits go out).
    void syncCollider(Collider& c, bool events, bool force = false) {
        // Most of a store stands still: a collider whose pose, numbers, layer,
        // kind and body are as last synced has nothing to redo.
        const int layer = c.gameObject().layer();
        const bool trigger = c.isTriggerVolume();
        Rigidbody* host = c.host_.get();
        if (!force && c.synced_ && !c.fixtures_.empty() && c.syncedPose_ == c.transform().changeCount() &&
            layer == c.builtLayer_ && trigger == c.builtTrigger_ && host == c.syncedHost_ && c.syncedKey_ == c.shapeKey())
            return;
        markTriggerDirty(c);
        // A moving collider's outline is worked out every step: into a kept buffer, unless
        // this sync runs inside another one's trigger handler (which still reads its own).
        std::vector<FootprintShape> nested;
        const bool outer = syncDepth == 0;
        std::vector<FootprintShape>& shapes = outer ? shapeScratch : nested;
        struct Depth {
            int& d;
            explicit Depth(int& x) : d(x) { ++d; }
            ~Depth() { --d; }
        } depth(syncDepth);
        shapes.clear();
        float yMin = 0, yMax = 0;
        c.ComputeFootprint(shapes, yMin, yMax);
        c.yMin_ = yMin;
        c.yMax_ = yMax;
        if (trigger != c.builtTrigger_ && !c.fixtures_.empty()) {
            if (!events) return;  // switches take effect at the next step
            closePairs(c);
            if (!c.registered_) return;
            force = true;
        }
        Pose2D hostPose = poseOf(host ? host->transform() : c.transform());
        for (auto& s : shapes) {
            if (s.circle) {
                s.center = toLocal(s.center, hostPose);
            } else {
                for (auto& p : s.points) p = toLocal(p, hostPose);
            }
        }
        if (layer != c.builtLayer_) ++collidersEpoch;
        if (force || c.fixtures_.empty() || !sameShapes(shapes, c.builtLocal_)) {
            c.builtLayer_ = layer;
            rebuild(c, shapes, hostPose);
        } else if (layer != c.builtLayer_) {
            c.builtLayer_ = layer;
            for (b2Fixture* f : c.fixtures_) f->Refilter();
        }
        if (c.ownBody_) {
            b2Vec2 p = c.ownBody_->GetPosition();
            if (std::abs(p.x - hostPose.position.x) > kPoseEpsilon || std::abs(p.y - hostPose.position.y) > kPoseEpsilon ||
                std::abs(c.ownBody_->GetAngle() - hostPose.angle) > kPoseEpsilon)
                c.ownBody_->SetTransform(toB2(hostPose.position), hostPose.angle);
        }
        (void)c.transform().localToWorldMatrix();  // settles the pose, so the next change counts
        c.synced_ = true;
        c.syncedPose_ = c.transform().changeCount();
        c.syncedKey_ = c.shapeKey();
        c.syncedHost_ = host;
    }

    // The body's transform as the physics reads it. A read of the rotation settles the
    // transform, so the change count taken after it moves with the next change here or above.
    static void readPose(Rigidbody& rb, Vector3& pos, float& yaw) {
        const Transform& t = rb.transform();
        if (!rb.poseRead_ || rb.poseCount_ != t.changeCount()) {
            rb.posePosition_ = t.position();
            rb.poseYaw_ = FloorPlane::Yaw(t.rotation());
            rb.poseCount_ = t.changeCount();
            rb.poseRead_ = true;
        }
        pos = rb.posePosition_;
        yaw = rb.poseYaw_;
    }

    void syncBody(Rigidbody& rb, float dt) {
        b2Body* body = rb.body_;
        const b2BodyType type = rb.isKinematic ? b2_kinematicBody : b2_dynamicBody;
        if (body->GetType() != type) {
            body->SetType(type);
            updateMass(rb);
        }
        body->SetFixedRotation(rb.freezeRotation);
        body->SetLinearDamping(std::max(rb.drag, 0.0f));
        if (type == b2_dynamicBody && rb.builtMass_ != rb.mass) updateMass(rb);
        Vector3 pos;
        float yaw;
        readPose(rb, pos, yaw);
        const bool moved = glm::length(pos - rb.lastWritten_) > kPoseEpsilon || std::abs(yaw - rb.lastYaw_) > kPoseEpsilon;
        b2Vec2 target(pos.x, pos.z);
        bool drive = moved;
        if (type == b2_kinematicBody && rb.hasMoveTarget_) {
            target = b2Vec2(rb.moveTarget_.x, rb.moveTarget_.z);
            drive = true;
        }
        rb.driven_ = false;
        if (!drive) return;
        // A kinematic body that walks (an agent, a tween) is given the velocity that takes it
        // there in this step, so it pushes what it meets; jumps and dynamic bodies are placed.
        b2Vec2 delta = target - body->GetPosition();
        if (type == b2_kinematicBody && dt > 0 && delta.Length() < kMaxKinematicStride) {
            body->SetLinearVelocity((1.0f / dt) * delta);
            float turn = std::remainder(-yaw - body->GetAngle(), 2 * Math::kPi);
            body->SetAngularVelocity(turn / dt);
            rb.driven_ = true;
        } else {
            body->SetTransform(target, -yaw);
        }
        rb.lastWritten_ = pos;
        rb.lastYaw_ = yaw;
    }

    void writeBack(Rigidbody& rb) {
        b2Body* body = rb.body_;
        if (rb.driven_ && !rb.hasMoveTarget_) {
            // It went where its transform already is; leave the transform exact.
            rb.driven_ = false;
            body->SetLinearVelocity(b2Vec2(rb.velocity_.x, rb.velocity_.z));
            body->SetAngularVelocity(-rb.angularVelocity_ * Math::kDeg2Rad);
            return;
        }
        Transform& t = rb.transform();
        b2Vec2 p = body->GetPosition();
        Vector3 pos = t.position();
        pos.x = p.x;
        pos.z = p.y;  // y stays where the game put it
        t.setPosition(pos);
        Vector3 now;
        float yawNow;
        readPose(rb, now, yawNow);
        rb.lastWritten_ = now;
        if (!rb.freezeRotation && body->GetType() == b2_dynamicBody) {
            float yaw = -body->GetAngle();
            if (std::abs(yaw - yawNow) > kPoseEpsilon) {
                t.setRotation(Math::angleAxis(yaw * Math::kRad2Deg, Vector3(0, 1, 0)));
                readPose(rb, now, yawNow);
            }
        }
        rb.lastYaw_ = yawNow;
        if (rb.driven_ || rb.hasMoveTarget_) {
            rb.hasMoveTarget_ = false;
            rb.driven_ = false;
            body->SetLinearVelocity(b2Vec2(rb.velocity_.x, rb.velocity_.z));
            body->SetAngularVelocity(-rb.angularVelocity_ * Math::kDeg2Rad);
        }
    }

    // --- trigger events ---

    static void deliver(Collider& self, Collider& other, bool enter) {
        Ref<Collider> otherRef(&other);
        std::vector<Ref<Component>> targets;
        for (auto& comp : self.gameObject().components()) targets.emplace_back(comp.get());
        if (Rigidbody* host = self.attachedRigidbody(); host && &host->gameObject() != &self.gameObject())
            for (auto& comp : host->gameObject().components()) targets.emplace_back(comp.get());
        for (auto& r : targets) {
            if (!otherRef) return;
            Component* comp = r.get();
            if (!comp || !comp->isActiveAndEnabled() || comp->isBeingDestroyed() || comp->gameObject().isBeingDestroyed())
                continue;
            if (enter) comp->OnTriggerEnter(other);
            else comp->OnTriggerExit(other);
        }
    }

    static void dispatch(const Pair& p, bool enter) {
        Collider* a = p.a.get();
        Collider* b = p.b.get();
        if (!a || !b) return;
        deliver(*a, *b, enter);
        a = p.a.get();
        b = p.b.get();
        if (a && b) deliver(*b, *a, enter);
    }

    void closePairs(Collider& c) {
        std::vector<Pair> closing;
        for (auto it = pairs.begin(); it != pairs.end();) {
            if (it->first.first == c.id_ || it->first.second == c.id_) {
                closing.push_back(it->second);
                it = pairs.erase(it);
            } else {
                ++it;
            }
        }
        if (!closing.empty()) guardStepList();
        for (auto& p : closing) dispatch(p, false);
    }

    // Every overlap of a trigger volume this step, by key, without handles: no handler runs
    // while they are gathered. Kept between steps so a steady store allocates nothing.
    struct Overlap {
        Key key;
        Collider* a;  // created first
        Collider* b;
        bool operator<(const Overlap& o) const { return key < o.key; }
    };
    struct FixtureQuery : b2QueryCallback {
        std::vector<b2Fixture*> hits;
        bool ReportFixture(b2Fixture* f) override {
            hits.push_back(f);
            return true;
        }
    };
    std::vector<Overlap> overlaps;
    FixtureQuery overlapQuery;
    std::vector<Key> exitKeys;
    std::vector<std::pair<Key, Pair>> enterPairs;

    static bool actsAsTrigger(const Collider& c) { return c.builtTrigger_ && c.isTriggerVolume(); }

    // Trigger volume `t` (fixture f) against collider `o` (fixture g): an overlap when
    // the rules say they pair and the outlines and height ranges meet.
    void considerPair(Collider* t, b2Fixture* f, Collider* o, b2Fixture* g) {
        if (!o || o == t || !o->registered_ || o->isFloor()) return;
        Rigidbody* ht = t->host_.get();
        Rigidbody* ho = o->host_.get();
        if (!ht && !ho) return;      // scenery never triggers scenery
        if (ht && ht == ho) return;  // parts of one body
        if (!owner.LayersCollide(t->builtLayer_, o->builtLayer_)) return;
        if (t->yMin_ > o->yMax_ || o->yMin_ > t->yMax_) return;
        if (!b2TestOverlap(f->GetShape(), 0, g->GetShape(), 0, f->GetBody()->GetTransform(), g->GetBody()->GetTransform()))
            return;
        overlaps.push_back(t->id_ < o->id_ ? Overlap{keyOf(*t, *o), t, o} : Overlap{keyOf(*t, *o), o, t});
    }

    // Every pair of trigger volume `t` as the volume.
    void overlapsOfTrigger(Collider* t) {
        auto& q = overlapQuery;
        for (b2Fixture* f : t->fixtures_) {
            q.hits.clear();
            world.QueryAABB(&q, f->GetAABB(0));
            for (b2Fixture* g : q.hits) considerPair(t, f, colliderOf(g), g);
        }
    }

    // The unchanged trigger volumes' fixtures and their boxes, gathered each step.
    struct VolumeBox {
        b2AABB box;
        b2Fixture* fixture;
        Collider* collider;
    };
    std::vector<VolumeBox> volumeBoxes;
    // Boxes that meet or nearly meet: a margin well above the exact test's tolerance, so
    // every pair that test could find is looked at, as the broad phase's wider boxes do.
    static bool boxesNear(const b2AABB& a, const b2AABB& b) {
        constexpr float kMargin = 1e-3f;
        return a.lowerBound.x - kMargin <= b.upperBound.x && b.lowerBound.x - kMargin <= a.upperBound.x &&
               a.lowerBound.y - kMargin <= b.upperBound.y && b.lowerBound.y - kMargin <= a.upperBound.y;
    }

    // A body that moved in the step moves the colliders riding on it.
    void noteMovedBodies() {
        for (Rigidbody* rb : bodies) {
            const b2Transform& xf = rb->body_->GetTransform();
            float* was = rb->triggerPose_;
            if (rb->triggerPoseSet_ && xf.p.x == was[0] && xf.p.y == was[1] && xf.q.s == was[2] && xf.q.c == was[3]) continue;
            rb->triggerPoseSet_ = true;
            was[0] = xf.p.x;
            was[1] = xf.p.y;
            was[2] = xf.q.s;
            was[3] = xf.q.c;
            for (b2Fixture* f = rb->body_->GetFixtureList(); f; f = f->GetNext())
                if (Collider* c = colliderOf(f)) markTriggerDirty(*c);
        }
    }

    // Every overlap of a trigger volume this step, by key, without handles: no handler runs
    // while they are gathered. A pair of two colliders that have not changed since the last
    // step overlaps as it did then; only the pairs of changed ones are looked at, from both
    // sides (as the volume, and as the other collider of any volume it meets), with the same
    // exact test the full pass makes. With `full` every trigger volume is looked at.
    void findOverlaps(bool full) {
        noteMovedBodies();
        if (full || triggersFull || !owner.incrementalTriggers) {
            overlaps.clear();
            for (Collider* t : colliders)
                if (actsAsTrigger(*t)) overlapsOfTrigger(t);
            triggersFull = false;
        } else {
            std::erase_if(overlaps, [](const Overlap& o) { return o.a->triggerDirty_ || o.b->triggerDirty_; });
            // A store has a few trigger volumes and a few dozen movers: each changed collider
            // is held against the volumes' boxes directly, not through the broad phase.
            volumeBoxes.clear();
            for (Collider* t : colliders)
                if (!t->triggerDirty_ && actsAsTrigger(*t))
                    for (b2Fixture* f : t->fixtures_) volumeBoxes.push_back({f->GetAABB(0), f, t});
            for (Collider* c : triggerDirty) {
                if (!c->registered_) continue;
                if (actsAsTrigger(*c)) overlapsOfTrigger(c);
                if (c->isFloor()) continue;
                for (b2Fixture* g : c->fixtures_) {
                    const b2AABB& box = g->GetAABB(0);
                    for (const VolumeBox& v : volumeBoxes)
                        if (v.collider != c && boxesNear(v.box, box)) considerPair(v.collider, v.fixture, c, g);
                }
            }
        }
        for (Collider* c : triggerDirty) c->triggerDirty_ = false;
        triggerDirty.clear();
        std::sort(overlaps.begin(), overlaps.end());
        overlaps.erase(std::unique(overlaps.begin(), overlaps.end(), [](const Overlap& x, const Overlap& y) { return x.key == y.key; }),
                       overlaps.end());
    }

    void updateTriggers(bool full) {
        findOverlaps(full);
        // Both sides are in key order: one walk finds what closed and what opened.
        exitKeys.clear();
        enterPairs.clear();
        auto now = overlaps.begin();
        for (auto& [k, p] : pairs) {
            while (now != overlaps.end() && now->key < k) {
                enterPairs.emplace_back(now->key, Pair{Ref<Collider>(now->a), Ref<Collider>(now->b)});
                ++now;
            }
            if (now != overlaps.end() && now->key == k) ++now;
            else exitKeys.push_back(k);
        }
        for (; now != overlaps.end(); ++now) enterPairs.emplace_back(now->key, Pair{Ref<Collider>(now->a), Ref<Collider>(now->b)});
        // The pair table always matches what was told, so a handler that disables
        // or destroys a collider closes exactly the pairs that were opened.
        for (auto& k : exitKeys) {
            auto it = pairs.find(k);
            if (it == pairs.end()) continue;
            Pair p = it->second;
            pairs.erase(it);
            dispatch(p, false);
        }
        for (auto& [k, p] : enterPairs) {
            Collider* a = p.a.get();
            Collider* b = p.b.get();
            if (!a || !b || !a->registered_ || !b->registered_ || pairs.count(k)) continue;
            pairs.emplace(k, p);
            dispatch(p, true);
        }
    }

    bool queryable(const Collider* c, LayerMask mask, bool includeTriggers) const {
        return c && c->registered_ && MaskHasLayer(mask, c->builtLayer_) && (includeTriggers || !c->isTriggerVolume());
    }
};

// --- PhysicsWorld ----------------------------------------------------------------------

PhysicsWorld::PhysicsWorld(World& world) : world_(world), impl_(std::make_unique<Impl>(*this)) {
    hook_ = world_.AddHook(Phase::Physics, [this] { Step(world_.time().deltaTime); });
}

PhysicsWorld::~PhysicsWorld() {
    world_.RemoveHook(hook_);
    for (Collider* c : impl_->colliders) {
        c->fixtures_.clear();
        c->ownBody_ = nullptr;
        c->registered_ = false;
        c->physics_ = nullptr;
    }
    for (Rigidbody* rb : impl_->bodies) {
        rb->body_ = nullptr;
        rb->physics_ = nullptr;
    }
}

PhysicsWorld& PhysicsWorld::Of(World& world) {
    if (auto* p = world.service<PhysicsWorld>()) return *p;
    return world.setService(std::make_shared<PhysicsWorld>(world));
}

void PhysicsWorld::SyncTransforms() {
    impl_->layerChangesSynced = GameObject::layerChanges();
    for (Rigidbody* rb : impl_->bodies) impl_->syncBody(*rb, 0);
    // Without events nothing runs that could change the list.
    for (Collider* c : impl_->colliders)
        if (c->registered_) impl_->syncCollider(*c, false);
    impl_->syncedFrame = world_.time().frameCount;
}

void PhysicsWorld::Step(float dt) {
    if (dt <= 0) return;
    bool fullTriggers = false;
    impl_->layerChangesSynced = GameObject::layerChanges();
    for (Rigidbody* rb : impl_->bodies) impl_->syncBody(*rb, dt);
    {
        // A switch to trigger may run handlers, which may add, remove or destroy colliders.
        Impl& m = *impl_;
        m.stepList.assign(m.colliders.begin(), m.colliders.end());
        m.stepping = true;
        m.stepGuarded = false;
        const size_t n = m.stepList.size();
        for (size_t i = 0; i < n; ++i) {
            Collider* c = m.stepGuarded ? m.stepRefs[i - (n - m.stepRefs.size())].get() : m.stepList[i];
            m.stepNext = i + 1;
            if (c && c->registered_) m.syncCollider(*c, true);
        }
        m.stepping = false;
        m.stepRefs.clear();
        // Exits told during the sync may have run handlers that changed colliders already
        // synced (a kind switched, say) unseen: this step looks at every pair.
        fullTriggers = m.stepGuarded;
    }
    impl_->world.Step(dt, 8, 3);
    for (Rigidbody* rb : impl_->bodies) impl_->writeBack(*rb);
    impl_->updateTriggers(fullTriggers);
    impl_->syncedFrame = world_.time().frameCount;
}

void PhysicsWorld::IgnoreLayerCollision(int a, int b, bool ignore) {
    if (a < 0 || a > 31 || b < 0 || b > 31) {
        Log::error("IgnoreLayerCollision: layers {} and {} must be 0..31", a, b);
        return;
    }
    auto set = [&](int x, int y) {
        if (ignore) impl_->matrix[static_cast<size_t>(x)] &= ~LayerBit(y);
        else impl_->matrix[static_cast<size_t>(x)] |= LayerBit(y);
    };
    set(a, b);
    set(b, a);
    impl_->triggersFull = true;
    for (Collider* c : impl_->colliders)
        for (b2Fixture* f : c->fixtures_) f->Refilter();
}

bool PhysicsWorld::GetIgnoreLayerCollision(int a, int b) const { return !LayersCollide(a, b); }

LayerMask PhysicsWorld::collisionMask(int layer) const {
    return layer >= 0 && layer < 32 ? impl_->matrix[static_cast<size_t>(layer)] : 0u;
}

bool PhysicsWorld::LayersCollide(int a, int b) const { return MaskHasLayer(collisionMask(a), b); }

std::vector<Collider*> PhysicsWorld::colliders() const { return impl_->colliders; }

size_t PhysicsWorld::triggerPairCount() const { return impl_->pairs.size(); }

void PhysicsWorld::Register(Collider& c) {
    if (c.registered_) return;
    c.physics_ = this;
    c.registered_ = true;
    c.id_ = ++impl_->nextId;
    ++impl_->collidersEpoch;
    c.host_.reset(impl_->findHost(c, nullptr));
    c.builtTrigger_ = c.isTriggerVolume();
    c.builtLayer_ = c.gameObject().layer();
    impl_->colliders.push_back(&c);
    impl_->syncCollider(c, false, true);
}

void PhysicsWorld::Unregister(Collider& c) {
    if (!c.registered_) return;
    c.registered_ = false;
    ++impl_->collidersEpoch;
    std::erase(impl_->colliders, &c);
    impl_->destroyFixtures(c);
    impl_->destroyOwnBody(c);
    c.host_.reset();
    impl_->forgetForTriggers(c);
    impl_->closePairs(c);
}

void PhysicsWorld::AddBody(Rigidbody& rb) {
    if (rb.body_) return;
    rb.physics_ = this;
    const Transform& t = rb.transform();
    Vector3 pos = t.position();
    float yaw = FloorPlane::Yaw(t.rotation());
    b2BodyDef def;
    def.type = rb.isKinematic ? b2_kinematicBody : b2_dynamicBody;
    def.position = b2Vec2(pos.x, pos.z);
    def.angle = -yaw;
    def.fixedRotation = rb.freezeRotation;
    def.linearDamping = std::max(rb.drag, 0.0f);
    def.linearVelocity = b2Vec2(rb.velocity_.x, rb.velocity_.z);
    def.angularVelocity = -rb.angularVelocity_ * Math::kDeg2Rad;
    def.bullet = false;
    rb.body_ = impl_->world.CreateBody(&def);
    rb.lastWritten_ = pos;
    rb.lastYaw_ = yaw;
    impl_->bodies.push_back(&rb);
    // Colliders on this object and below now move with the body.
    for (Collider* c : rb.gameObject().GetComponentsInChildren<Collider>(true)) {
        if (!c->registered_) continue;
        Rigidbody* host = impl_->findHost(*c, nullptr);
        if (host != c->host_.get()) {
            impl_->destroyFixtures(*c);
            c->host_.reset(host);
            impl_->syncCollider(*c, false, true);
        }
    }
    Impl::updateMass(rb);
}

void PhysicsWorld::RemoveBody(Rigidbody& rb) {
    if (!rb.body_) return;
    b2Vec2 v = rb.body_->GetLinearVelocity();
    rb.velocity_.x = v.x;
    rb.velocity_.z = v.y;
    for (Collider* c : impl_->colliders) {
        if (c->host_.get() != &rb && c->host_.raw() != &rb) continue;
        impl_->destroyFixtures(*c);
        c->host_.reset(impl_->findHost(*c, &rb));
        impl_->syncCollider(*c, false, true);
    }
    impl_->world.DestroyBody(rb.body_);
    rb.body_ = nullptr;
    std::erase(impl_->bodies, &rb);
}

// --- queries ---------------------------------------------------------------------------

bool PhysicsWorld::Raycast(const Vector3& origin, const Vector3& direction, RaycastHit& hit, float maxDistance,
                           LayerMask mask, bool includeTriggers) {
    syncFor(mask);
    return rayAgainst(origin, direction, hit, maxDistance, mask, includeTriggers);
}

bool PhysicsWorld::FloorBelow(const Vector3& origin, RaycastHit& hit, LayerMask mask) {
    syncFor(mask);
    return rayAgainst(origin, Vector3(0, -1, 0), hit, 1e30f, mask, false);
}

void PhysicsWorld::syncFor(LayerMask mask) {
    Impl& m = *impl_;
    if (m.syncedFrame == world_.time().frameCount) return;
    if (m.layerChangesSynced != GameObject::layerChanges() || mask == kAllLayers) {
        SyncTransforms();
        return;
    }
    // Only what the query can find: every body (colliders ride on them) and the colliders
    // on the mask's layers. Nothing else is looked at, and the next full query still syncs.
    Impl::MaskList* list = nullptr;
    for (auto& l : m.maskLists)
        if (l.mask == mask && l.epoch != ~0ull) list = &l;
    if (!list) {
        list = &m.maskLists[m.nextMaskList];
        m.nextMaskList = (m.nextMaskList + 1) % m.maskLists.size();
        list->mask = mask;
        list->epoch = ~0ull;
    }
    if (list->epoch != m.collidersEpoch) {
        list->colliders.clear();
        for (Collider* c : m.colliders)
            if (MaskHasLayer(mask, c->builtLayer_)) list->colliders.push_back(c);
        list->epoch = m.collidersEpoch;
    }
    for (Rigidbody* rb : m.bodies) m.syncBody(*rb, 0);
    for (Collider* c : list->colliders)
        if (c->registered_) m.syncCollider(*c, false);
}

bool PhysicsWorld::rayAgainst(const Vector3& origin, const Vector3& direction, RaycastHit& hit, float maxDistance,
                              LayerMask mask, bool includeTriggers) {
    hit = RaycastHit{};
    float len = glm::length(direction);
    if (!(len > 1e-8f) || !(maxDistance >= 0)) return false;
    const Vector3 dir = direction / len;
    const b2Vec2 o(origin.x, origin.z);
    const b2Vec2 d(dir.x, dir.z);
    const bool vertical = std::abs(d.x) < 1e-7f && std::abs(d.y) < 1e-7f;
    const float reach = std::min(maxDistance, kRayReach);

    struct Query : b2QueryCallback {
        std::vector<b2Fixture*> hits;
        bool ReportFixture(b2Fixture* f) override {
            hits.push_back(f);
            return true;
        }
    } q;
    b2AABB box;
    b2Vec2 end = o + reach * d;
    box.lowerBound = b2Vec2(std::min(o.x, end.x) - 1e-4f, std::min(o.y, end.y) - 1e-4f);
    box.upperBound = b2Vec2(std::max(o.x, end.x) + 1e-4f, std::max(o.y, end.y) + 1e-4f);
    impl_->world.QueryAABB(&q, box);

    float best = std::numeric_limits<float>::infinity();
    for (b2Fixture* f : q.hits) {
        Collider* c = colliderOf(f);
        if (!impl_->queryable(c, mask, includeTriggers)) continue;
        float t0, t1;
        Vector3 n;
        if (vertical) {
            if (!f->TestPoint(o)) continue;
            t0 = -std::numeric_limits<float>::infinity();
            t1 = std::numeric_limits<float>::infinity();
            n = Vector3(0, 0, 0);
        } else {
            b2Vec2 n2;
            if (!clipFixture(f, o, d, t0, t1, n2)) continue;
            n = Vector3(n2.x, 0, n2.y);
        }
        // The height range as a slab.
        if (std::abs(dir.y) < 1e-7f) {
            if (origin.y < c->yMin_ || origin.y > c->yMax_) continue;
        } else {
            float a = (c->yMin_ - origin.y) / dir.y;
            float b = (c->yMax_ - origin.y) / dir.y;
            float lo = std::min(a, b), hi = std::max(a, b);
            if (lo > t0) {
                t0 = lo;
                n = Vector3(0, dir.y < 0 ? 1.0f : -1.0f, 0);
            }
            t1 = std::min(t1, hi);
        }
        if (t0 > t1 || t1 < 0) continue;
        float t = std::max(t0, 0.0f);
        if (t > maxDistance || t >= best) continue;
        best = t;
        hit.collider = c;
        hit.distance = t;
        hit.point = origin + dir * t;
        hit.normal = t0 < 0 ? -dir : n;
    }
    return hit.collider != nullptr;
}

namespace {
std::vector<Collider*> overlapWith(b2World& world, const b2Shape& shape, const b2Transform& xf, float yMin, float yMax,
                                   const std::function<bool(const Collider*)>& accept) {
    struct Query : b2QueryCallback {
        std::vector<b2Fixture*> hits;
        bool ReportFixture(b2Fixture* f) override {
            hits.push_back(f);
            return true;
        }
    } q;
    b2AABB box;
    shape.ComputeAABB(&box, xf, 0);
    world.QueryAABB(&q, box);
    std::vector<Collider*> out;
    for (b2Fixture* f : q.hits) {
        Collider* c = colliderOf(f);
        if (!accept(c) || c->yMin() > yMax || yMin > c->yMax()) continue;
        if (std::find(out.begin(), out.end(), c) != out.end()) continue;
        if (b2TestOverlap(&shape, 0, f->GetShape(), 0, xf, f->GetBody()->GetTransform())) out.push_back(c);
    }
    std::sort(out.begin(), out.end(), [](const Collider* a, const Collider* b) { return a->id() < b->id(); });
    return out;
}
} // namespace

std::vector<Collider*> PhysicsWorld::OverlapSphere(const Vector3& center, float radius, LayerMask mask,
                                                   bool includeTriggers) {
    syncFor(mask);
    if (!(radius >= 0)) return {};
    b2CircleShape circle;
    circle.m_p.SetZero();
    circle.m_radius = std::max(radius, 1e-4f);
    b2Transform xf(b2Vec2(center.x, center.z), b2Rot(0));
    return overlapWith(impl_->world, circle, xf, center.y - radius, center.y + radius,
                       [&](const Collider* c) { return impl_->queryable(c, mask, includeTriggers); });
}

std::vector<Collider*> PhysicsWorld::OverlapBox(const Vector3& center, const Vector3& halfExtents, const Quaternion& rotation,
                                                LayerMask mask, bool includeTriggers) {
    syncFor(mask);
    Vector3 h = FloorPlane::AbsScale(halfExtents);
    b2PolygonShape box;
    box.SetAsBox(std::max(h.x, kMinExtent), std::max(h.z, kMinExtent));
    b2Transform xf(b2Vec2(center.x, center.z), b2Rot(FloorPlane::PlaneAngle(rotation)));
    return overlapWith(impl_->world, box, xf, center.y - h.y, center.y + h.y,
                       [&](const Collider* c) { return impl_->queryable(c, mask, includeTriggers); });
}

} // namespace Engine
