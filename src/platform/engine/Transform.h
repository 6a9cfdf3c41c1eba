#pragma once
// Position, rotation and scale of a game object relative to its parent. World values are
// computed from the chain of parents when first read after a change and kept until the
// next change of this transform or of one above it (which marks the subtree below stale),
// so they are never stale and a read of an unchanged pose costs no arithmetic. Reads fill
// that cache: a transform is used from its device's main loop only, as every object is.

#include <algorithm>
#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/engine/MathUtil.h"
#include "platform/engine/SameBits.h"

namespace pinehunt {

class GameObject;

// Told when a transform's world pose may have changed: the moment the transform goes
// stale (a change of it or of one above it). A stale transform is not told again until its
// pose has been read, so a watcher that reads the pose when it acts on the news hears of
// every later change. The hook runs inside the change: it must not touch any transform.
struct PoseWatch {
    virtual void PoseMayHaveChanged() = 0;
    PoseWatch* nextWatch = nullptr;  // the transform's next watcher, if any

  protected:
    ~PoseWatch() = default;
};

class Transform {
  public:
    explicit Transform(GameObject& owner) : owner_(&owner) {}
    Transform(const Transform&) = delete;
    Transform& operator=(const Transform&) = delete;

    GameObject& gameObject() const { return *owner_; }

    Vector3 localPosition() const { return localPosition_; }
    Quaternion localRotation() const { return localRotation_; }
    Vector3 localScale() const { return localScale_; }
    // Writing the value a transform already holds (bit for bit) changes no pose: it takes
    // no stamp and leaves the poses below valid, so a follower that writes every frame
    // (a copy at its target, a bar at its largest size) costs its children and colliders
    // nothing. Bits, not ==: -0 and 0 compare equal but are not the same value.
    void setLocalPosition(Vector3 p) {
        if (SameBits(localPosition_, p)) return;
        localPosition_ = p;
        Touch();
    }
    void setLocalRotation(Quaternion q) {
        if (SameBits(localRotation_, q)) return;
        localRotation_ = q;
        Touch();
    }
    void setLocalScale(Vector3 s) {
        if (SameBits(localScale_, s)) return;
        localScale_ = s;
        Touch();
    }
    Vector3 localEulerAngles() const { return Math::EulerAngles(localRotation_); }
    void setLocalEulerAngles(Vector3 e) { setLocalRotation(Math::Euler(e)); }

    Vector3 position() const { return pose().position; }
    Quaternion rotation() const { return pose().rotation; }
    Vector3 lossyScale() const { return pose().scale; }
    void setPosition(Vector3 worldPosition);
    void setRotation(Quaternion worldRotation);
    Vector3 eulerAngles() const { return Math::EulerAngles(rotation()); }
    void setEulerAngles(Vector3 e) { setRotation(Math::Euler(e)); }
    void SetPositionAndRotation(Vector3 p, Quaternion q) {
        setPosition(p);
        setRotation(q);
    }

    Vector3 forward() const { return rotation() * Math::Forward(); }
    Vector3 right() const { return rotation() * Math::Right(); }
    Vector3 up() const { return rotation() * Math::Up(); }

    Vector3 TransformPoint(Vector3 local) const;
    Vector3 InverseTransformPoint(Vector3 world) const;
    Vector3 TransformDirection(Vector3 local) const { return rotation() * local; }
    Vector3 InverseTransformDirection(Vector3 world) const {
        return glm::inverse(rotation()) * world;
    }
    void Translate(Vector3 delta) { setPosition(position() + delta); }
    void Rotate(Vector3 eulerDegrees) {
        setLocalRotation(localRotation_ * Math::Euler(eulerDegrees));
    }
    void LookAt(Vector3 worldTarget, Vector3 up = Math::Up());

    // Changes whenever this transform's world pose may have changed: a change of its own
    // local values or parent, or of any transform above it. Every change takes a new stamp
    // from the world, and this is the newest stamp on the way to the root, so equal
    // readings mean the same world pose and a follower (a collider) can skip its update.
    // Kept with the world pose (a change anywhere above marks both stale).
    uint64_t worldVersion() const { return pose().version; }

    Transform* parent() const { return parent_; }
    // The top of this transform's chain of parents (itself without a parent). Kept, not
    // walked: every change of a parent sets it anew on the subtree that moved.
    Transform& root() { return *root_; }
    // Re-parents; with worldPositionStays the world pose is kept, otherwise the local one.
    // A transform cannot become a child of itself or of its own descendant.
    void SetParent(Transform* parent, bool worldPositionStays = true);
    const std::vector<Transform*>& children() const { return children_; }
    int childCount() const { return static_cast<int>(children_.size()); }
    Transform* GetChild(int index) const;
    Transform* Find(std::string_view childName) const;  // direct children; "a/b" descends
    bool IsChildOf(const Transform& other) const;
    int GetSiblingIndex() const;
    // Watchers stay until removed; one must be removed before it is destroyed.
    void AddWatch(PoseWatch& watch);
    void RemoveWatch(PoseWatch& watch);
    // Moves this transform among its parent's children (drawing order of interface
    // widgets); an index past the end means last.
    void SetSiblingIndex(int index);
    void SetAsLastSibling() { SetSiblingIndex(1 << 30); }
    void SetAsFirstSibling() { SetSiblingIndex(0); }

  private:
    friend class GameObject;
    friend class World;
    // Layout: the owner, the parent, the stale flags and the kept world pose come first, so
    // that a read of the position or rotation (what most per-frame readers ask) touches one
    // cache line of the transform, not the two the pose and its flag were spread over.
    struct Pose {
        Vector3 position{0};
        Quaternion rotation{1, 0, 0, 0};
        Vector3 scale{1};
        uint64_t version = 0;  // the newest stamp on the way to the root
    };
    GameObject* owner_;
    Transform* parent_ = nullptr;
    mutable bool poseStale_ = true;
    // Every child's pose is stale. Set when this marks its children; cleared when a child
    // refreshes its pose. A child joins stale (SetParent touches it).
    mutable bool childrenStale_ = true;
    mutable Pose pose_;
    PoseWatch* watches_ = nullptr;
    Transform* root_ = this;  // parent_ ? parent_->root_ : this
    uint64_t version_ = 0;    // the stamp of the last change of the local values or parent
    Vector3 localPosition_{0};
    Quaternion localRotation_{1, 0, 0, 0};
    Vector3 localScale_{1};
    std::vector<Transform*> children_;
    void Touch();  // a new stamp for a change of the local values or the parent
    // After a change of parent_ or of the owner's active flag: sets root_ and the owners'
    // activeInHierarchy anew here and below, down to where neither changes. No hook runs.
    void RefreshHierarchy();

    const Pose& pose() const {
        if (poseStale_) RefreshPose();
        return pose_;
    }
    void RefreshPose() const;
    // Marks this pose and every one below it stale. A stale pose has only stale poses
    // below it (a read refreshes the chain above it first), so the walk stops there; and
    // it skips the children when all of them are known to be stale still, so a transform
    // that moves every frame while nobody reads below it does not touch its children.
    void MarkPoseStale();
};

}  // namespace pinehunt
