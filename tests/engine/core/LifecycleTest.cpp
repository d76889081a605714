#include <gtest/gtest.h>
#include "engine/core/Transform.h"
#include "engine/core/World.h"
TEST(Smoke, Builds) { engine::World::Reset(); auto* g = engine::GameObject::Create("a"); EXPECT_EQ(g->name(), "a"); }
