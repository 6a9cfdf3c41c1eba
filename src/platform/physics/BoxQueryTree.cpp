/*
 * Flattens a Bullet tree depth first into index-linked arrays, with an empty tree and a lone leaf
 * handled apart.
 */
#include "platform/physics/BoxQueryTree.h"

namespace pinehunt {

void BoxQueryTree::CopyOf(const btDbvt& tree) {
    inners_.clear();
    leaves_.clear();
    single_ = nullptr;
    const btDbvtNode* root = tree.m_root;
    if (root == nullptr) return;
    if (root->isleaf()) {
        single_ = root->data;
        singleBox_ = root->volume;
        return;
    }
    Add(root);
}

int32_t BoxQueryTree::Add(const btDbvtNode* node) {
    if (node->isleaf()) {
        const auto leaf = static_cast<int32_t>(leaves_.size());
        leaves_.push_back(node->data);
        // The complement is negative even for leaf 0: 0 becomes -1, 3 becomes -4.
        return ~leaf;
    }
    const auto at = static_cast<int32_t>(inners_.size());
    // Taking the slot before recursing puts the root at index 0, where Query starts.
    inners_.emplace_back();
    for (int c = 0; c < 2; ++c)
        inners_[static_cast<size_t>(at)].box[c] = node->childs[c]->volume;
    // One after the other: the vector may move while a child is added.
    const int32_t first = Add(node->childs[0]);
    const int32_t second = Add(node->childs[1]);
    inners_[static_cast<size_t>(at)].child[0] = first;
    inners_[static_cast<size_t>(at)].child[1] = second;
    return at;
}

}  // namespace pinehunt
