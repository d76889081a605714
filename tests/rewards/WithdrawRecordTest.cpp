// The record list: both of the account service's lists in one, newest first, rebuilt at every opening.
#include <gtest/gtest.h>

#include "rewards/RedPacketBorderUI.h"
#include "rewards/RedPacketRecord.h"
#include "rewards/RedPacketRule.h"
#include "rewards/WithdrawRecords.h"
#include "tests/screens/ScreenFixture.h"

namespace game_test {
namespace {

class RecordList : public ScreenFixture {
protected:
    // Both lists are static and outlive a test, so they are emptied here; otherwise the rows of
    // one test would show up in the next.
    void TearDown() override {
        WithdrawRecords::withdrawRecords.clear();
        WithdrawRecords::rankWithdrawRecords.clear();
        ScreenFixture::TearDown();
    }
    // Each row as "cash status time" with " weekly" for a weekly-rank withdrawal.
    static std::vector<std::string> Rows(RedPacketRecord& popup) {
        std::vector<std::string> out;
        for (engine::Transform* child : popup.content->children()) {
            // A rebuild can leave destroyed rows among the children, so they are skipped and just
            // the current rows count.
            if (child->gameObject()->isDestroyed()) continue;
            auto* row = child->gameObject()->GetComponent<RecoderItem>();
            out.push_back(row->txtCash->text() + " " + row->txtStatus->text() + " " + row->txtTime->text() +
                          (row->weeklyTag->activeSelf() ? " weekly" : ""));
        }
        return out;
    }
};

TEST_F(RecordList, BothListsInterleaveNewestFirstWithTheirStates) {
    // The fourth field is the amount in hundredths: 150 shows as 1.5元 and 30 as 0.3元. Weekly
    // records carry theirs in the fifth field, so 2000 there shows as 20元.
    WithdrawRecords::withdrawRecords = {{1, 4, "", 150, 0, "2026-12-20 09:00:00"},
                                        {2, 9, "", 30, 0, "2026-12-22 18:30:00"},
                                        {3, 0, "", 1000, 0, "yesterday"}};
    WithdrawRecords::rankWithdrawRecords = {{7, 6, "week", 1, 2000, "2026-W51", "2026-12-21 12:00:00"}};
    auto* popup = TamoFramework::PopupManager::Instance()->Show<RedPacketRecord>();
    Frame(2);
    EXPECT_EQ(Rows(*popup), (std::vector<std::string>{"0.3元  2026-12-22 18:30:00",  // status 9: no text
                                                      "20元 未实名 2026-12-21 12:00:00 weekly",
                                                      "1.5元 支付完成 2026-12-20 09:00:00",
                                                      "10元 审核中 yesterday"}))
        << "a time that does not read sorts last";
    EXPECT_EQ(popup->pid->text(), "000");

    popup->Close();
    Frame(kCloseFrames);
    // The lists are swapped while the popup is closed, so the new row can come only from a rebuild
    // on opening.
    WithdrawRecords::withdrawRecords = {{4, 3, "", 5, 0, "2026-12-23 08:00:00"}};
    WithdrawRecords::rankWithdrawRecords.clear();
    // The returned pointer is dropped and Rows reads through the first one, so this relies on the
    // manager reusing the same popup object.
    TamoFramework::PopupManager::Instance()->Show<RedPacketRecord>();
    Frame(2);
    EXPECT_EQ(Rows(*popup), (std::vector<std::string>{"0.05元 支付中 2026-12-23 08:00:00"})) << "rebuilt on opening";
}

TEST_F(RecordList, TheWithdrawListOpensTheRecordsAndTheRules) {
    auto* list = TamoFramework::PopupManager::Instance()->Show<RedPacketBorderUI>();
    Frame();
    list->OnRedPacketRecord();
    Frame();
    EXPECT_NE(Showing<RedPacketRecord>(), nullptr);
    // The handler is called on the list directly, with the records popup still open above it.
    list->OnRuleBtnClick();
    Frame();
    EXPECT_NE(Showing<RedPacketRule>(), nullptr);
}

}  // namespace
}  // namespace game_test
