/*
 * Checks the transform tree: how a child's world placement follows from its parent's, what
 * SetParent keeps, how siblings are ordered and looked up, and how a parent's activation reaches a
 * child moved under it.
 */
#include <gtest/gtest.h>

#include "engine/core/Transform.h"

using namespace engine;

namespace {

void ExpectNear(Vec3 a, Vec3 b) {
    EXPECT_NEAR(a.x, b.x, 1e-4f);
    EXPECT_NEAR(a.y, b.y, 1e-4f);
    EXPECT_NEAR(a.z, b.z, 1e-4f);
}

TEST(Transform, WorldFollowsParentTranslationRotationScale) {
    auto* parent = GameObject::Create("p")->transform();
    auto* child = GameObject::Create("c", parent)->transform();
    parent->SetLocalPosition({10, 0, 0});
    parent->SetLocalRotationZ(90);
    parent->SetLocalScale({2, 2, 1});
    child->SetLocalPosition({1, 0, 0});
    // Scale, then rotation, then translation: (1,0,0) becomes (2,0,0), turns 90 degrees to (0,2,0)
    // and moves to (10,2,0).
    ExpectNear(child->position(), {10, 2, 0});
    EXPECT_NEAR(child->rotationZ(), 90, 1e-4f);
    ExpectNear(child->InverseTransformPoint(child->position()), {0, 0, 0});
    child->SetPosition({0, 0, 0});
    ExpectNear(child->position(), {0, 0, 0});
}

TEST(Transform, SetParentKeepsWorldOrLocalPlacement) {
    auto* a = GameObject::Create("a")->transform();
    a->SetLocalPosition({5, 5, 0});
    a->SetLocalScale({2, 2, 1});
    auto* stays = GameObject::Create("stays")->transform();
    stays->SetLocalPosition({1, 1, 0});
    // Keeps the world placement, so the parent's scale of 2 is offset by a local scale of 0.5.
    stays->SetParent(a, true);
    ExpectNear(stays->position(), {1, 1, 0});
    ExpectNear(stays->localScale(), {0.5f, 0.5f, 1});
    auto* local = GameObject::Create("local")->transform();
    local->SetLocalPosition({1, 1, 0});
    local->SetParent(a, false);
    // The local position is kept and read in the new parent's space: 5 + 1 * 2 = 7.
    ExpectNear(local->position(), {7, 7, 0});
}

TEST(Transform, SiblingOrderAndLookups) {
    auto* root = GameObject::Create("root")->transform();
    for (const char* n : {"x", "y", "z"}) GameObject::Create(n, root);
    auto* x = root->Find("x");
    x->SetAsLastSibling();
    EXPECT_EQ(root->GetChild(0)->gameObject()->name(), "y");
    EXPECT_EQ(x->GetSiblingIndex(), 2);
    // The order is y, z, x at this point; moving z from 1 to 0 makes it z, y, x.
    root->GetChild(1)->SetSiblingIndex(0);
    EXPECT_EQ(root->GetChild(0)->gameObject()->name(), "z");
    GameObject::Create("deep", x);
    EXPECT_EQ(root->Find("x/deep")->gameObject()->name(), "deep");
    EXPECT_EQ(root->Find("x/none"), nullptr);
    EXPECT_EQ(root->GetChild(7), nullptr);
}

TEST(Transform, ReparentingRefusesCyclesAndCarriesActivation) {
    auto* a = GameObject::Create("a");
    auto* b = GameObject::Create("b", a->transform());
    // b is already a's child, so this would form a loop; the call leaves a without a parent.
    a->transform()->SetParent(b->transform());
    EXPECT_EQ(a->transform()->parent(), nullptr);
    auto* off = GameObject::Create("off");
    off->SetActive(false);
    b->transform()->SetParent(off->transform());
    EXPECT_FALSE(b->activeInHierarchy());
    EXPECT_TRUE(b->activeSelf());
}

}  // namespace
