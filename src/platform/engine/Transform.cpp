/*
 * Keeps each transform's local values and works out its world pose from the parents on demand. A
 * change takes a stamp through Touch and marks the pose and those below it stale; the next read
 * goes through RefreshPose, which brings the ancestors up to date first. World setters convert
 * into the parent's space and end in the local setters, so both kinds of write share one path.
 * SetParent and RefreshHierarchy keep the tree links, the cached root and the owners' active flags
 * in step.
 */
#include "platform/engine/Transform.h"

#include <algorithm>
#include <string>

#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/World.h"

namespace pinehunt {

void Transform::Touch() {
    // Taken even when the pose is already stale: two changes with no read between them must still
    // leave the newer stamp for RefreshPose.
    version_ = owner_->world().NextTransformStamp();
    MarkPoseStale();
}

void Transform::MarkPoseStale() {
    if (poseStale_) return;
    poseStale_ = true;
    for (PoseWatch* w = watches_; w != nullptr; w = w->nextWatch)
        w->PoseMayHaveChanged();
    if (childrenStale_) return;
    childrenStale_ = true;
    for (Transform* child : children_)
        child->MarkPoseStale();
}

// The same arithmetic, in the same order, as composing the parent's world pose with the
// local values at each read, so a kept pose equals a recomputed one bit for bit.
void Transform::RefreshPose() const {
    if (parent_ == nullptr) {
        pose_ = {localPosition_, localRotation_, localScale_, version_};
    } else {
        // Refreshes stale ancestors first, by recursion. With the parent at x = 10 and scale 2,
        // unrotated, a local x of 3 gives 10 + 3 * 2 = 16.
        const Pose& up = parent_->pose();
        pose_.position = up.position + up.rotation * (localPosition_ * up.scale);
        pose_.rotation = up.rotation * localRotation_;
        pose_.scale = up.scale * localScale_;
        pose_.version = std::max(up.version, version_);
        // This child is valid again, so the parent's next change must walk its children; with the
        // flag left set, this pose would stay outdated.
        parent_->childrenStale_ = false;
    }
    poseStale_ = false;
}

void Transform::setPosition(Vector3 worldPosition) {
    setLocalPosition(parent_ == nullptr ? worldPosition
                                        : parent_->InverseTransformPoint(worldPosition));
}

void Transform::setRotation(Quaternion worldRotation) {
    setLocalRotation(parent_ == nullptr ? worldRotation
                                        : glm::inverse(parent_->rotation()) * worldRotation);
}

Vector3 Transform::TransformPoint(Vector3 local) const {
    const Pose& p = pose();
    return p.position + p.rotation * (local * p.scale);
}

Vector3 Transform::InverseTransformPoint(Vector3 world) const {
    const Pose& p = pose();
    const Vector3 scale = p.scale;
    Vector3 local = glm::inverse(p.rotation) * (world - p.position);
    // Undoes the scale last, the reverse of TransformPoint: from x = 10 with scale 2, world 14
    // gives 4 / 2 = 2. An axis of scale 0 has no inverse and yields 0.
    for (int i = 0; i < 3; ++i)
        local[i] = scale[i] != 0.0f ? local[i] / scale[i] : 0.0f;
    return local;
}

void Transform::LookAt(Vector3 worldTarget, Vector3 up) {
    const Vector3 dir = worldTarget - position();
    // A target at practically the same place gives no direction, so the rotation stays as it is.
    if (glm::length(dir) > 1e-6f) setRotation(Math::LookRotation(dir, up));
}

void Transform::AddWatch(PoseWatch& watch) {
    watch.nextWatch = watches_;
    watches_ = &watch;
}

void Transform::RemoveWatch(PoseWatch& watch) {
    // Walks the links rather than the nodes, so removing the first watcher needs no special case.
    // An unknown watcher changes nothing.
    for (PoseWatch** at = &watches_; *at != nullptr; at = &(*at)->nextWatch) {
        if (*at == &watch) {
            *at = watch.nextWatch;
            watch.nextWatch = nullptr;
            return;
        }
    }
}

void Transform::RefreshHierarchy() {
    Transform* const root = parent_ == nullptr ? this : parent_->root_;
    const bool active =
        owner_->activeSelf_ && (parent_ == nullptr || parent_->owner_->activeInHierarchy_);
    // Below a transform whose answers did not change, none change: each is a function of
    // the parent's answers and the transform's own flag.
    if (root == root_ && active == owner_->activeInHierarchy_) return;
    root_ = root;
    owner_->activeInHierarchy_ = active;
    for (Transform* child : children_)
        child->RefreshHierarchy();
}

bool Transform::IsChildOf(const Transform& other) const {
    for (const Transform* t = this; t != nullptr; t = t->parent_) {
        if (t == &other) return true;
    }
    return false;
}

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
    if (parent == parent_) return;
    // IsChildOf counts the transform itself, so this also rejects becoming its own parent.
    if (parent != nullptr && parent->IsChildOf(*this)) {
        Log::Error("Transform '{}' cannot become a child of its own descendant '{}'",
                   owner_->name(), parent->owner_->name());
        return;
    }
    // Read before the link changes, while the old parent still defines the world pose.
    const Vector3 worldPos = position();
    const Quaternion worldRot = rotation();
    if (parent_ != nullptr) {
        auto& siblings = parent_->children_;
        siblings.erase(std::find(siblings.begin(), siblings.end(), this));
    }
    const bool wasActive = owner_->activeInHierarchy();
    parent_ = parent;
    RefreshHierarchy();
    // Must precede joining the new parent's children: if that parent has childrenStale_ set, a
    // child with a valid pose would be missed by its next change.
    Touch();
    if (parent_ != nullptr) parent_->children_.push_back(this);  // stale: touched above
    if (worldPositionStays) {
        setPosition(worldPos);
        setRotation(worldRot);
    }
    owner_->OnParentChanged(wasActive);
}

Transform* Transform::GetChild(int index) const {
    if (index < 0 || index >= childCount()) {
        Log::Error("Transform '{}' has no child {}", owner_->name(), index);
        return nullptr;
    }
    return children_[static_cast<size_t>(index)];
}

Transform* Transform::Find(std::string_view childName) const {
    const size_t slash = childName.find('/');
    const std::string_view head = childName.substr(0, slash);
    for (Transform* child : children_) {
        if (child->owner_->name() == head) {
            if (slash == std::string_view::npos) return child;
            // A failed descent goes on to the next sibling, since several children may share a
            // name.
            if (Transform* deeper = child->Find(childName.substr(slash + 1))) return deeper;
        }
    }
    return nullptr;
}

void Transform::SetSiblingIndex(int index) {
    if (parent_ == nullptr) return;
    auto& s = parent_->children_;
    s.erase(std::find(s.begin(), s.end(), this));
    // The index counts the list without this transform: moving A to 1 in A, B, C leaves B, C and
    // then gives B, A, C.
    const size_t at = index < 0 ? 0 : std::min(static_cast<size_t>(index), s.size());
    s.insert(s.begin() + static_cast<long>(at), this);
}

int Transform::GetSiblingIndex() const {
    if (parent_ == nullptr) return 0;
    const auto& s = parent_->children_;
    return static_cast<int>(std::find(s.begin(), s.end(), this) - s.begin());
}

}  // namespace pinehunt
