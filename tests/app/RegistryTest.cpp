// Walks everything the program registers: every template builds, the popups among them carry their dialog,
// every shipped settings file parses. The lists name what is registered, so a new one needs its line here.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "app/Registry.h"
#include "engine/core/GameObject.h"
#include "framework/popup/PopupBase.h"
#include "framework/res/ResManager.h"
#include "game/GameTemplates.h"
#include "game/UserOperationManager.h"
#include "game/rules/RulesTypes.h"

namespace {

using TamoFramework::ResManager;
using testing::UnorderedElementsAre;
using testing::UnorderedElementsAreArray;

// RegisterAll has to come first, because the names, entities and settings checked below are all
// read from the one ResManager instance after it has run.
TEST(Registry, EveryTemplateBuildsAndEverySettingsFileParses) {
    RegisterAll();
    auto* res = ResManager::Instance();

    // The matcher ignores order but not count, so a missing name, an extra one and a name listed
    // twice each fail the comparison. "BlockGroup" and "Block Group" differ only by a space and
    // are two separate entries.
    std::vector<std::string> templates{"Block",         "Square",          "BlockGroup",   "Block Group",
                                       "Course",        "HabitChoose",     "ExitGameBoard", "PassBorderUI",
                                       "RevivalBorderUI", game::UserOperationManager::kTouchTemplate,
                                       "CrushScore",    "CrushCombo",      "RefreshTopAnim", "RefreshWeeklyTopAnim",
                                       "refreshIcon",   "RedEnvelope",     "RedPack",
                                       "RedPacketBorderUI", "RedPacketItem", "RedPacketRecord", "RecoderItem",
                                       "RedPacketRule", "ScoreRedPacketTip",
                                       "SettingBorderUI", "LogoffBorder",  "CommentBorderUI", "RankPanel",
                                       "RankExplainBorder", "RankSettlementBorder", "RankTipsBorder",
                                       "RedEnvelopeBorder", "RedPacketEliminate", "RedEnvelopeBorderForFirst",
                                       "RedBoarderForNewDouble"};
    // One effect name for each colour index from 0 to kColorCount - 1, so the expected list
    // follows the number of colours without an edit here.
    for (int color = 0; color < rules::kColorCount; ++color) templates.push_back(game::CrushEffectName(color));
    EXPECT_THAT(res->TemplateNames(), UnorderedElementsAreArray(templates));

    std::vector<std::string> popups;
    for (const auto& name : res->TemplateNames()) {
        // Each template is built with no parent. A null result stops the test at the assertion,
        // since the lines after it dereference the pointer.
        engine::GameObject* made = res->CreateEntity(name, nullptr);
        ASSERT_NE(made, nullptr) << name;
        EXPECT_EQ(made->name(), name);
        // A popup is recognised by the PopupBase component on the built object and not by its
        // name. "RedPacketItem", for example, is a template but is absent from the popup list
        // below, so giving it that component fails the test.
        if (made->GetComponent<TamoFramework::PopupBase>()) popups.push_back(name);
    }
    EXPECT_THAT(popups, UnorderedElementsAre("HabitChoose", "ExitGameBoard", "PassBorderUI", "RevivalBorderUI",
                                             "RedPacketBorderUI", "RedPacketRecord", "RedPacketRule",
                                             "ScoreRedPacketTip", "SettingBorderUI", "LogoffBorder",
                                              "CommentBorderUI", "RankPanel", "RankExplainBorder",
                                              "RankSettlementBorder", "RankTipsBorder", "RedEnvelopeBorder",
                                              "RedPacketEliminate", "RedEnvelopeBorderForFirst", "RedBoarderForNewDouble"));

    const auto settings =
        res->resDic[ResManager::kSettingsKey]->Select([](const TamoFramework::AssetRef& a) { return a.name; });
    EXPECT_THAT(settings, UnorderedElementsAre("AudioClipSetting", "BlockGroupDataService", "BlockTypeCtrlService",
                                               "GameSettings", "RedEnvelopeConfigService", "VelServerSetting"));
    // Every problem becomes a failure of its own without ending the loop, so one run reports them
    // all. An empty result adds nothing and the test passes.
    for (auto& problem : res->CheckAllSettings()) ADD_FAILURE() << problem;
}

}  // namespace
