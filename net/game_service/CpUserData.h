/*
 * Defines the records that CpDataManager holds and its lookups read. CpUserData gathers what is
 * stored, with identity and game data as separate parts because the host reports them in separate
 * calls. OnceGameData stands apart and starts from the defaults given here. Each BP_RECORD repeats
 * its struct's own members in order, so a new member has to be added in both places.
 */
#pragma once
// What the game knows of the player on the game-service side: identity, scores and balance (stored), and
// the game configuration of the current run (memory only).
#include <string>
#include <vector>

#include "engine/store/Record.h"
#include "framework/data/DataBase.h"
#include "framework/singletons/TimeValue.h"
#include "framework/time/DateTime.h"

namespace game {

struct UserInfo {
    std::string uid;
    std::string uname;
    std::string pic;
    bool bindWechat = false;
    bool bindAlipay = false;
    bool isOld = false;
    BP_RECORD(UserInfo, 1, uid, uname, pic, bindWechat, bindAlipay, isOld)
};

struct NuserRedData {
    bool isNuserRed = false;
    float amount = 0;
    bool isAutoGet = false;
    int autoGetTime = 0;
    bool isPopDouble = false;
    int doubleAutoGetTime = 0;
    bool isAdForDouble = false;
    BP_RECORD(NuserRedData, 1, isNuserRed, amount, isAutoGet, autoGetTime, isPopDouble, doubleAutoGetTime,
              isAdForDouble)
};

// A refresh from the host replaces this whole record, including the nested nuserRedData.
struct GameData {
    int bestScore = 0;
    int weekBest = 0;
    // Also overwritten, not reduced, by the balance that the host reports after a withdrawal.
    float totalCash = 0;
    float totalPay = 0;
    NuserRedData nuserRedData;
    BP_RECORD(GameData, 1, bestScore, weekBest, totalCash, totalPay, nuserRedData)
};

struct CpUserData : TamoFramework::DataBase {
    UserInfo info;
    GameData game;
    // Read through Daily with today's date, so the raw value may still be an earlier day's count.
    TamoFramework::TimeValue<int> settingAdCount;
    BP_RECORD(CpUserData, 1, info, game, settingAdCount)
};

// List order matters: the lookup takes the first entry whose isReach is false, so with flags true,
// false, false it returns the second.
struct OnceGameReward {
    int index = 0;
    int score = 0;
    float moneyMax = 0;
    bool isReach = false;
    std::string withdrawId;
    BP_RECORD(OnceGameReward, 1, index, score, moneyMax, isReach, withdrawId)
};

// A default-built value has an empty reward list, for which the reward lookup returns null.
struct OnceGameData {
    std::vector<OnceGameReward> onceGameRewards;
    int onlineRedLeft = 0;
    float onlineRedMaxMoney = 0;
    TamoFramework::DateTime onlineCdEnd;
    int startRedLeft = 0;
    float startRedMaxMoney = 0;
    bool isCrushRed = false;
    bool isCrushRedMax = false;
    int crushTimesForRed = 0;
    // Either this or signFinish being true is enough to block the sign-in.
    bool signToday = false;
    bool signFinish = false;
    int refreshItemCnt = 0;
    int itemVideoLimit = 0;
    int itemNumForVideo = 0;
    int notGetDoubleCrushRedForAd = 0;
    int notGetStartRedForAd = 0;
    int perGameReliveMax = 0;
    int closeSettingPopInter = 0;
    bool isShowOnlineRed = false;
    BP_RECORD(OnceGameData, 1, onceGameRewards, onlineRedLeft, onlineRedMaxMoney, onlineCdEnd, startRedLeft,
              startRedMaxMoney, isCrushRed, isCrushRedMax, crushTimesForRed, signToday, signFinish, refreshItemCnt,
              itemVideoLimit, itemNumForVideo, notGetDoubleCrushRedForAd, notGetStartRedForAd, perGameReliveMax,
              closeSettingPopInter, isShowOnlineRed)
};

}  // namespace game
