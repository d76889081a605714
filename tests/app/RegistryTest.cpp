// Walks everything the program registers: every template builds, every shipped settings file parses.
#include <gtest/gtest.h>

#include "app/Registry.h"
#include "engine/core/GameObject.h"
#include "framework/res/ResManager.h"

namespace {

TEST(Registry, EveryTemplateBuildsAndEverySettingsFileParses) {
    RegisterAll();
    auto* res = TamoFramework::ResManager::Instance();
    for (const auto& name : res->TemplateNames()) {
        engine::GameObject* made = res->CreateEntity(name, nullptr);
        ASSERT_NE(made, nullptr) << name;
        EXPECT_EQ(made->name(), name);
    }
    auto problems = res->CheckAllSettings();
    for (auto& p : problems) ADD_FAILURE() << p;
}

}  // namespace
