/*
 * Computes world poses lazily from local position, rotation and scale, and keeps the parent-child
 * links those poses depend on. Setters write local values through assign, which marks this
 * transform and those below it stale; world() then rebuilds matrix, rotation and scale from the
 * parent downwards on the next read. World-space setters first convert their argument into the
 * parent's space. Changing parents ends in World::onReparented, because scene membership and
 * active state follow the hierarchy too.
 */
#include "platform/core/Transform.h"

#include <algorithm>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/core/GameObject.h"
#include "platform/core/World.h"

namespace Engine {

// Scale applies first, then rotation, then translation: with scale 2, no rotation and position 10
// on x, the local point 1 lands at 12.
Matrix4 Transform::localMatrix() const {
    Matrix4 m = glm::translate(Matrix4(1.0f), localPosition_);
    m *= glm::mat4_cast(localRotation_);
    return glm::scale(m, localScale_);
}

const Transform::WorldPose& Transform::world() const {
    if (dirty_) {
        if (parent_) {
            const WorldPose& p = parent_->world();
            world_.matrix = p.matrix * localMatrix();
            world_.rotation = p.rotation * localRotation_;
            // The scale is a plain product per axis. Skew from a rotated child under an unevenly
            // scaled parent shows only in the matrix.
            world_.scale = p.scale * localScale_;
        } else {
            world_.matrix = localMatrix();
            world_.rotation = localRotation_;
            world_.scale = localScale_;
        }
        dirty_ = false;
        // Without this, an ancestor could still take its subtree for stale; its next markDirty
        // would stop early and leave this pose cached though outdated.
        if (parent_) parent_->belowNoLongerStale();
    }
    return world_;
}

const Matrix4& Transform::inverseWorld() const {
    // A stale pose has been counted as a change, so the count tells whether the
    // inverse still fits: it was made from this very matrix, and so is the same.
    const Matrix4& m = world().matrix;
    if (!inverse_) inverse_ = std::make_unique<Inverse>();
    // madeAt starts at ~0u and the count at 0, so the first call computes the inverse.
    if (inverse_->madeAt != changes_) {
        inverse_->matrix = glm::inverse(m);
        inverse_->madeAt = changes_;
    }
    return inverse_->matrix;
}

Vector3 Transform::position() const {
    return parent_ ? parent_->TransformPoint(localPosition_) : localPosition_;
}

void Transform::setPosition(const Vector3& p) {
    assign(localPosition_, parent_ ? parent_->InverseTransformPoint(p) : p);
}

Quaternion Transform::rotation() const { return world().rotation; }

void Transform::setRotation(const Quaternion& q) {
    assign(localRotation_, glm::normalize(parent_ ? glm::inverse(parent_->rotation()) * q : q));
}

Vector3 Transform::lossyScale() const { return world().scale; }

Vector3 Transform::TransformPoint(const Vector3& p) const {
    return Vector3(localToWorldMatrix() * Vector4(p, 1.0f));
}

Vector3 Transform::InverseTransformPoint(const Vector3& p) const {
    return Vector3(inverseWorld() * Vector4(p, 1.0f));
}

void Transform::LookAt(const Vector3& worldPoint, const Vector3& up) {
    Vector3 d = worldPoint - position();
    // Below a distance of about one millionth there is no usable direction, so the rotation stays
    // as it is.
    if (glm::dot(d, d) > 1e-12f) setRotation(Math::lookRotation(d, up));
}

Transform* Transform::GetChild(int index) const {
    if (index < 0 || index >= childCount()) return nullptr;
    return children_[static_cast<size_t>(index)];
}

int Transform::GetSiblingIndex() const {
    if (!parent_) return owner_.world().rootSiblingIndex(owner_);
    auto& c = parent_->children_;
    return static_cast<int>(std::find(c.begin(), c.end(), this) - c.begin());
}

void Transform::SetSiblingIndex(int index) {
    if (!parent_) return;
    auto& c = parent_->children_;
    c.erase(std::find(c.begin(), c.end(), this));
    // The size is taken after the erase: with three children, index 3 becomes 2, which is the end
    // of the remaining two.
    index = std::clamp(index, 0, static_cast<int>(c.size()));
    c.insert(c.begin() + index, this);
}

void Transform::SetAsLastSibling() {
    if (parent_) SetSiblingIndex(parent_->childCount());
}

void Transform::detachFromParent() {
    if (!parent_) return;
    auto& c = parent_->children_;
    c.erase(std::remove(c.begin(), c.end(), this), c.end());
    parent_ = nullptr;
    markDirty();
}

void Transform::SetParent(Transform* newParent, bool worldPositionStays) {
    if (newParent == parent_) return;
    if (newParent && newParent->IsChildOf(this)) return;  // would make a cycle
    // The world pose is read while the old parent is still linked; after detaching, the same calls
    // would give other values.
    Vector3 p = position();
    Quaternion r = rotation();
    Vector3 s = lossyScale();
    bool wasActive = owner_.activeInHierarchy();
    detachFromParent();
    parent_ = newParent;
    if (newParent) {
        newParent->children_.push_back(this);
        newParent->belowNoLongerStale();
    }
    markDirty();
    if (worldPositionStays) {
        setPosition(p);
        setRotation(r);
        Vector3 ps = newParent ? newParent->lossyScale() : Vector3(1);
        // World scale 6 under a parent scale of 2 gives local 3. An axis where the parent's scale
        // is zero keeps the world value instead of dividing.
        localScale_ = Vector3(ps.x != 0 ? s.x / ps.x : s.x, ps.y != 0 ? s.y / ps.y : s.y, ps.z != 0 ? s.z / ps.z : s.z);
        markDirty();
    }
    owner_.world().onReparented(owner_, wasActive);
}

Transform* Transform::Find(std::string_view path) const {
    const Transform* cur = this;
    while (!path.empty()) {
        size_t slash = path.find('/');
        std::string_view part = path.substr(0, slash);
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
        // Empty parts are skipped, so "A//B" equals "A/B" and an empty path returns this
        // transform. The first child with a matching name is taken, with no return to a later
        // namesake if the rest fails.
        if (part.empty()) continue;
        const Transform* next = nullptr;
        for (auto* c : cur->children_)
            if (c->owner_.name() == part) { next = c; break; }
        if (!next) return nullptr;
        cur = next;
    }
    return const_cast<Transform*>(cur);
}

bool Transform::IsChildOf(const Transform* other) const {
    for (const Transform* t = this; t; t = t->parent_)
        if (t == other) return true;
    return false;
}

Transform* Transform::root() {
    Transform* t = this;
    while (t->parent_) t = t->parent_;
    return t;
}

} // namespace Engine
