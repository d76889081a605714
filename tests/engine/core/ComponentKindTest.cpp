/*
 * Checks that asking a game object for a component by type gives the first one added that is of
 * that type or derives from it, and null when there is none. The small structs supply the cases:
 * plain derivation, a final class, unrelated classes, a second base and a derived transform. The
 * pointers found are compared with those returned when the components were made.
 */
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/Template.h"
#include "engine/core/Transform.h"

using namespace engine;

namespace {

struct Shape : Component {};
struct Round : Shape {};
struct Square final : Shape {};
struct Other : Component {};
struct Label : Component {};
// Polymorphic and with data of its own, so in Badge it takes up space next to the Shape part, and
// a lookup that skipped the pointer adjustment could misread tag.
struct Mixin {
    virtual ~Mixin() = default;
    int tag = 7;
};
// A second base before the component: its pointer differs from the object's.
struct Badge : Mixin, Shape {};
struct Frame : Transform {};

// The same kinds are asked about on several objects in several orders, so answers kept for one pair of
// kinds are reused and must match what each object is.
TEST(ComponentKind, FindsExactKindsAndBasesOnEveryObject) {
    for (int pass = 0; pass < 2; ++pass) {
        auto* a = GameObject::Create("a");
        auto* other = a->AddComponent<Other>();
        auto* round = a->AddComponent<Round>();
        auto* b = GameObject::Create("b");
        auto* square = b->AddComponent<Square>();
        auto* badge = b->AddComponent<Badge>();

        EXPECT_EQ(a->GetComponent<Round>(), round);
        EXPECT_EQ(a->GetComponent<Shape>(), round);
        EXPECT_EQ(a->GetComponent<Other>(), other);
        EXPECT_EQ(a->GetComponent<Square>(), nullptr);
        EXPECT_EQ(a->GetComponent<Label>(), nullptr);
        EXPECT_EQ(b->GetComponent<Shape>(), square);
        EXPECT_EQ(b->GetComponent<Other>(), nullptr);
        EXPECT_EQ(b->GetComponent<Badge>(), badge);
        EXPECT_EQ(b->GetComponent<Badge>()->tag, 7);
        // Square was added first, so index 1 is the Badge; the cast moves the pointer to its Shape
        // part, which is what the list holds.
        EXPECT_EQ(static_cast<Shape*>(badge), b->GetComponents<Shape>().at(1));
        EXPECT_EQ(b->GetComponents<Shape>().size(), 2u);
        EXPECT_EQ(b->GetComponents<Component>().size(), 3u);  // the transform too
        EXPECT_EQ(a->GetComponent<Transform>(), a->transform());

        Destroy(a);
        Destroy(b);
    }
}

TEST(ComponentKind, TransformsOfEveryMakingAreFoundAsTheirKind) {
    auto* plain = GameObject::Create("plain");
    auto* framed = GameObject::CreateWith<Frame>("framed");
    // The builder is null; the last argument supplies the transform, so the instance gets a Frame
    // in place of a plain one.
    Prefab framedTemplate("t", nullptr, true, [] { return std::unique_ptr<Transform>(MakeComponent<Frame>()); });
    GameObject* made = Instantiate(framedTemplate);

    EXPECT_EQ(plain->GetComponent<Frame>(), nullptr);
    EXPECT_EQ(plain->GetComponent<Transform>(), plain->transform());
    EXPECT_EQ(framed->GetComponent<Frame>(), framed->transform());
    EXPECT_EQ(made->GetComponent<Frame>(), made->transform());
    EXPECT_EQ(made->GetComponent<Transform>(), made->transform());
    EXPECT_EQ(made->GetComponent<Shape>(), nullptr);
}

}  // namespace
