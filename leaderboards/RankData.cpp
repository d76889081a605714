/*
 * Decides whether last week's reward can still be claimed; at endTime exactly it no longer can.
 */
#include "leaderboards/RankData.h"

#include "framework/time/TimeManager.h"

namespace game {

bool LastWeekReward::IsValid() const { return endTime - TamoFramework::TimeManager::Now() > TamoFramework::DateTime::Duration::zero(); }

}  // namespace game
