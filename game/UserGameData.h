/*
 * Defines the player's profile as plain fields with the defaults of a new player. BP_RECORD lists
 * the fields that belong to the record, so a field added to a struct has to be added to its list
 * as well. UserGameDataManager owns the profile and interprets several of the values.
 */
#pragma once
// The player's long-lived game profile on this device.
#include <array>
#include <vector>

#include "engine/store/Record.h"
#include "framework/data/DataBase.h"
#include "framework/singletons/TimeValue.h"
#include "framework/time/DateTime.h"

namespace game {

struct RankHistory {
    int index = 0;
    bool isShowSettlement = true;
    BP_RECORD(RankHistory, 1, index, isShowSettlement)
};

struct UserGameData : TamoFramework::DataBase {
    int playerId = 0;
    int operationHabit = 0;  // 0 offset, 1 regular, negative: not chosen
    // One flag for each CourseType, used as its index; a shorter loaded list is filled up with
    // zeros in UserGameDataManager::OnAwake.
    std::vector<int> courseFlags{0, 0};
    // The tutorial counts as finished above 0, so both -1 and 0 mean unfinished.
    int tutorialStep = -1;
    bool isAgreePrivacy = false;
    int loginDay = 0;
    int videoNum = 0;
    int gameCount = 0;
    int refreshItemCnt = 0;
    bool isOpenRank = false;
    bool isOpenBestRank = false;
    bool isResetWeeklyRank = false;
    int preRank = 0;
    RankHistory rankHistory;
    // An entry of 1 means recorded; GetWithdrawRecord answers false for other values.
    std::array<int, 17> withdrawRecord{};
    // Read through Daily with today's date, not straight from its value.
    TamoFramework::TimeValue<int> onlineRedPackCount;
    TamoFramework::TimeValue<int> refreshVideoLimit;
    TamoFramework::DateTime onlineRedPackTimeEnd;
    TamoFramework::DateTime videoForRefreshTimeEnd;
    bool isComment = false;
    bool colourPatterns = false;  // each block colour carries its own glyph, for colour-blind play

    BP_RECORD(UserGameData, 1, playerId, operationHabit, courseFlags, tutorialStep, isAgreePrivacy, loginDay,
              videoNum, gameCount, refreshItemCnt, isOpenRank, isOpenBestRank, isResetWeeklyRank, preRank,
              rankHistory, withdrawRecord, onlineRedPackCount, refreshVideoLimit, onlineRedPackTimeEnd,
              videoForRefreshTimeEnd, isComment, colourPatterns)
};

}  // namespace game
