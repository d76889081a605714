#pragma once
// The player's past withdrawals, ordinary and weekly-rank ones together, newest first, with their review
// and payment state. The rows are rebuilt once both record lists have arrived after an opening.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "framework/popup/PopupBase.h"
#include "net/account_service/VelWithdrawConfig.h"

namespace game {

struct RecordData {
    bool isWeekly = false;
    int cash = 0;  // fen
    int status = 0;
    std::string insertTime;
    std::int64_t timeTicks = 0;  // insertTime in 100 ns ticks; 0 when it is not a date
};

// "审核中" … "未实名" (in Chinese) for the states 0 … 6; empty for any other.
std::string RecordStatusText(int status);
// insertTime in 100 ns ticks from 0001-01-01; 0 when it does not read as a date-time.
std::int64_t RecordTimeTicks(const std::string& insertTime);

class RecoderItem : public engine::Component {
public:
    static constexpr const char* kTemplate = "RecoderItem";

    engine::Ref<engine::GameObject> weeklyTag;
    engine::Ref<engine::ui::Text> txtCash, txtStatus, txtTime;

    void Inits(const RecordData& data);
};

class RedPacketRecord : public TamoFramework::PopupBase {
public:
    static constexpr float kRowHeight = 112;

    std::string recoderItem = RecoderItem::kTemplate;
    engine::Ref<engine::ui::RectTransform> content;
    engine::Ref<engine::ui::Text> pid, playerId;

    void OnWithdrawRecord(const std::vector<VelWithdrawRecord>& list);
    void OnWeeklyWithdrawRecord(const std::vector<VelRankWithdrawRecord>& list);

protected:
    void StartProc() override;
    void OnEnableProc() override;

private:
    engine::Routine ShowRecords();

    engine::RoutineHandle _recordCor;
    int _readyCount = 0;
    std::vector<RecordData> _recordDatas;
};

// Registers the popup's template "RedPacketRecord" and its row.
void RegisterRedPacketRecord();

}  // namespace game
