#pragma once
// Position, rotation and scale of a game object, relative to its parent, and
// its ordered children. Every game object has exactly one.
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "platform/core/Math.h"

namespace Engine {

class GameObject;

class Transform {
public:
    explicit Transform(GameObject& owner) : owner_(owner) {}
    Transform(const Transform&) = delete;
    Transform& operator=(const Transform&) = delete;

    GameObject& gameObject() const { return owner_; }

    // --- local pose ---
    const Vector3& localPosition() const { return localPosition_; }
    void setLocalPosition(const Vector3& p) { assign(localPosition_, p); }
    const Quaternion& localRotation() const { return localRotation_; }
    void setLocalRotation(const Quaternion& q) { assign(localRotation_, glm::normalize(q)); }
    Vector3 localEulerAngles() const { return Math::eulerAngles(localRotation_); }
    void setLocalEulerAngles(const Vector3& e) { assign(localRotation_, Math::euler(e)); }
    const Vector3& localScale() const { return localScale_; }
    void setLocalScale(const Vector3& s) { assign(localScale_, s); }

    // --- world pose ---
    Vector3 position() const;
    void setPosition(const Vector3& p);
    Quaternion rotation() const;
    void setRotation(const Quaternion& q);
    Vector3 eulerAngles() const { return Math::eulerAngles(rotation()); }
    void setEulerAngles(const Vector3& e) { setRotation(Math::euler(e)); }
    Vector3 lossyScale() const;
    Matrix4 localToWorldMatrix() const { return world().matrix; }
    Matrix4 worldToLocalMatrix() const { return inverseWorld(); }
    Matrix4 localMatrix() const;

    Vector3 forward() const { return rotation() * Vector3(0, 0, 1); }
    Vector3 right() const { return rotation() * Vector3(1, 0, 0); }
    Vector3 up() const { return rotation() * Vector3(0, 1, 0); }
    void setForward(const Vector3& f) { setRotation(Math::lookRotation(f)); }

    Vector3 TransformPoint(const Vector3& p) const;
    Vector3 InverseTransformPoint(const Vector3& p) const;
    Vector3 TransformDirection(const Vector3& d) const { return rotation() * d; }
    Vector3 InverseTransformDirection(const Vector3& d) const { return glm::inverse(rotation()) * d; }
    void LookAt(const Vector3& worldPoint, const Vector3& up = {0, 1, 0});
    void Translate(const Vector3& worldDelta) { setPosition(position() + worldDelta); }
    void Rotate(const Vector3& eulerDegrees) { setLocalRotation(localRotation_ * Math::euler(eulerDegrees)); }

    // --- hierarchy ---
    Transform* parent() const { return parent_; }
    // Keeps the world pose when worldPositionStays, else keeps the local values.
    void SetParent(Transform* parent, bool worldPositionStays = true);
    int childCount() const { return static_cast<int>(children_.size()); }
    Transform* GetChild(int index) const;
    const std::vector<Transform*>& children() const { return children_; }
    int GetSiblingIndex() const;
    void SetSiblingIndex(int index);
    void SetAsFirstSibling() { SetSiblingIndex(0); }
    void SetAsLastSibling();
    // A child by name, or a path "A/B/C" of names below this transform.
    Transform* Find(std::string_view path) const;
    bool IsChildOf(const Transform* other) const;  // true for itself too
    Transform* root();

    // Counts the times this pose went stale: after a read of the world pose
    // (localToWorldMatrix and the like), an unchanged count means nothing here
    // or above has moved since. Position-only reads do not settle it.
    uint32_t changeCount() const { return changes_; }

private:
    friend class World;
    void detachFromParent();
    // The world pose is kept between changes: a change marks this transform and all
    // below it; the next read recomputes along the chain, the same way every time.
    struct WorldPose {
        Matrix4 matrix{1};
        Quaternion rotation{1, 0, 0, 0};
        Vector3 scale{1, 1, 1};
    };
    const WorldPose& world() const;
    // The inverse of the world matrix, kept until the pose changes: a parent that
    // stays put (a shop under its walkers) is inverted once, not once per child move.
    const Matrix4& inverseWorld() const;
    // Setting what is already there changes nothing: nothing below goes stale and the
    // change count stays (code that writes a pose every frame often writes the same one).
    template <class T>
    void assign(T& field, const T& value) {
        if (field == value) return;
        field = value;
        markDirty();
    }
    void markDirty() {
        if (dirty_) return;  // everything below a stale transform is stale already
        dirty_ = true;
        ++changes_;
        // A walker's rig is rarely read between its moves: its bones are stale from
        // the last move, and the walk down to them would only find that out again.
        if (allBelowStale_) return;
        for (auto* c : children_) c->markDirty();
        allBelowStale_ = true;
    }
    // A pose below was brought up to date, or a child came in: the ancestors can
    // no longer take their whole subtree for stale.
    void belowNoLongerStale() {
        for (Transform* t = this; t && t->allBelowStale_; t = t->parent_) t->allBelowStale_ = false;
    }

    GameObject& owner_;
    Vector3 localPosition_{0, 0, 0};
    Quaternion localRotation_{1, 0, 0, 0};
    Vector3 localScale_{1, 1, 1};
    Transform* parent_ = nullptr;
    std::vector<Transform*> children_;
    mutable WorldPose world_;
    struct Inverse {
        Matrix4 matrix{1};
        uint32_t madeAt = ~0u;  // the change count it was made at
    };
    mutable std::unique_ptr<Inverse> inverse_;  // made on first use: few transforms are asked
    uint32_t changes_ = 0;
    mutable bool dirty_ = true;
    mutable bool allBelowStale_ = true;  // every transform below is stale (none: trivially)
};

} // namespace Engine
