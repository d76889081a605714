/*
 * Merges ordinary and weekly withdrawals into one list and builds a row for each, newest first.
 * Every opening empties the merged data and starts a routine that waits for two deliveries, one
 * per kind. The deliveries come straight from the lists WithdrawRecords holds. _readyCount and
 * _recordDatas connect the two sides, so they must be reset before a new delivery starts.
 */
#include "rewards/RedPacketRecord.h"

#include <algorithm>

#include "engine/ui/UiKit.h"
#include "framework/res/ResManager.h"
#include "framework/text/TextTable.h"
#include "framework/time/DateTime.h"
#include "game/UserGameDataManager.h"
#include "platform/PlatformDataHelper.h"
#include "rewards/PopupFrame.h"
#include "rewards/WithdrawRecords.h"
#include "screens/MoneyText.h"

namespace game {

using TamoFramework::Term;

std::string RecordStatusText(int status) {
    // The status is the index into this table, so the order of the terms is part of the meaning: 0
    // gives "RecordReviewing" and 4 gives "RecordPaid".
    static const char* const kTerms[] = {"RecordReviewing", "RecordApproved",  "RecordRejected",  "RecordPaying",
                                         "RecordPaid",      "RecordPayFailed", "RecordNoRealName"};
    return status >= 0 && status < static_cast<int>(std::size(kTerms)) ? Term(kTerms[status]) : "";
}

std::int64_t RecordTimeTicks(const std::string& insertTime) {
    const auto t = TamoFramework::DateTime::Parse(insertTime);
    // The factor turns milliseconds into ticks of 100 ns: one second is 1,000 ms, or 10,000,000
    // ticks. A text that cannot be parsed gives 0 and therefore sorts behind real dates.
    return t ? (*t - TamoFramework::DateTime::MinValue()).count() * 10'000 : 0;
}

void RecoderItem::Inits(const RecordData& data) {
    if (weeklyTag) weeklyTag->SetActive(data.isWeekly);
    if (txtCash) txtCash->SetText(YuanAmount(data.cash / 100.0));
    if (txtStatus) txtStatus->SetText(RecordStatusText(data.status));
    // Shown as received, so a time that could not be parsed still appears in the row.
    if (txtTime) txtTime->SetText(data.insertTime);
}

void RedPacketRecord::StartProc() {
    if (pid) pid->SetText(PlatformDataHelper::GetPid());
    if (playerId) playerId->SetText(std::to_string(UserGameDataManager::Instance()->data.playerId));
}

void RedPacketRecord::OnEnableProc() {
    // Without this reset, a reopening would append the same records again, and the old count would
    // let the routine through before the new data is in.
    _readyCount = 0;
    _recordDatas.clear();
    // An earlier routine may still be waiting on the same count. Left running, it would build the
    // rows alongside the new one.
    StopRoutine(_recordCor);
    _recordCor = StartRoutine(ShowRecords());
    OnWithdrawRecord(WithdrawRecords::withdrawRecords);
    OnWeeklyWithdrawRecord(WithdrawRecords::rankWithdrawRecords);
}

void RedPacketRecord::OnWithdrawRecord(const std::vector<VelWithdrawRecord>& list) {
    for (const auto& r : list) _recordDatas.push_back({false, r.cash, r.status, r.insertTime, RecordTimeTicks(r.insertTime)});
    // Counts the delivery even when the list is empty; otherwise a player with no records of one
    // kind would keep the routine waiting forever. The counter does not tell the kinds apart, so
    // each may be delivered once per opening.
    ++_readyCount;
}

void RedPacketRecord::OnWeeklyWithdrawRecord(const std::vector<VelRankWithdrawRecord>& list) {
    for (const auto& r : list) _recordDatas.push_back({true, r.cash, r.status, r.insertTime, RecordTimeTicks(r.insertTime)});
    ++_readyCount;
}

engine::Routine RedPacketRecord::ShowRecords() {
    co_await engine::Until([this] { return _readyCount >= 2; });
    // Records with equal times keep their order of arrival, which after OnEnableProc puts ordinary
    // withdrawals ahead of weekly ones.
    std::stable_sort(_recordDatas.begin(), _recordDatas.end(),
                     [](const RecordData& a, const RecordData& b) { return a.timeTicks > b.timeTicks; });
    if (!content) co_return;
    // Rows from the previous opening go first, since the loop below creates a fresh row per
    // record.
    for (engine::Transform* child : content->children()) engine::Destroy(child->gameObject());
    // Keeps the width and fits the height to the rows: 5 records give 5 * 112 = 560, and none
    // gives 0.
    content->SetSizeDelta({content->sizeDelta().x, kRowHeight * static_cast<float>(_recordDatas.size())});
    float top = 0;
    for (const RecordData& record : _recordDatas) {
        auto* row = TamoFramework::ResManager::Instance()->CreateEntity<RecoderItem>(recoderItem, content.get());
        // If the row template cannot be created, the build stops and the rows already placed stay.
        if (!row) co_return;
        // Rows start at 0, 112, 224 and so on. The template is 100 high, which leaves a gap of 12
        // between them.
        PlaceRow(row->transform(), top);
        row->Inits(record);
        top += kRowHeight;
    }
}

void RegisterRedPacketRecord() {
    using namespace engine::ui;
    using namespace engine::ui::kit;
    auto* res = TamoFramework::ResManager::Instance();
    const auto white = engine::Color::white(), grey = engine::Color::Hex(0xAAB4CF), gold = engine::Color::Hex(0xFFD54F);
    // The colours are captured by value so that the builder does not depend on this function's
    // locals.
    res->RegisterUiTemplate(RecoderItem::kTemplate, [=](engine::GameObject& root) {
        auto* rt = static_cast<RectTransform*>(root.transform());
        rt->SetSizeDelta({560, 100});
        PanelImage(rt, 18, 0x2A3A66);
        auto* row = root.AddComponent<RecoderItem>();
        row->txtCash = Label(Box("txtCash", rt, 20, 10, 220, 48), "", 34, gold, TextAnchor::MiddleLeft);
        row->txtTime = Label(Box("txtTime", rt, 20, 58, 320, 34), "", 22, grey, TextAnchor::MiddleLeft);
        row->txtStatus = Label(Box("txtStatus", rt, 340, 10, 200, 48), "", 28, white, TextAnchor::MiddleRight);
        RectTransform* tag = Box("weeklyTag", rt, 430, 60, 110, 32);
        PanelImage(tag, 16, 0xE53935);
        Label(Fill("Label", tag), Term("WeeklyBoard"), 22, white);
        // Stays visible until Inits sets it from the record's kind.
        row->weeklyTag = tag->gameObject();
    });
    res->RegisterUiTemplate("RedPacketRecord", [=](engine::GameObject& root) {
        RectTransform* panel = PopupFrame(root, 640, 1080);
        auto* popup = root.AddComponent<RedPacketRecord>();
        Label(Box("Title", panel, 0, 28, 640, 64), Term("WithdrawRecords"), 48, white);
        Label(Box("PidCaption", panel, 40, 100, 80, 36), Term("Channel"), 24, grey, TextAnchor::MiddleLeft);
        popup->pid = Label(Box("pid", panel, 110, 100, 160, 36), "", 24, white, TextAnchor::MiddleLeft);
        Label(Box("IdCaption", panel, 300, 100, 120, 36), Term("PlayerId"), 24, grey, TextAnchor::MiddleLeft);
        popup->playerId = Label(Box("playerId", panel, 400, 100, 200, 36), "", 24, white, TextAnchor::MiddleLeft);

        // ShowRecords fills this container and destroys its children on each rebuild, so nothing
        // permanent may be placed in it.
        popup->content = ScrollList(panel, 150, 790);

        CloseButton(panel, 970, popup);
    });
}

}  // namespace game
