#pragma once
// Small hand-made catalogues and helpers shared by the rules tests.
#include <string>
#include <utility>
#include <vector>

#include "game/rules/BlockGroupDataService.h"
#include "game/rules/BlockTypeCtrlService.h"
#include "game/rules/RulesTypes.h"

namespace rulestest {

// A shape from rows of '1'/'0'.
inline rules::BlockGroupData MakeShape(int id, std::vector<std::string> rows,
                                       rules::BlockGroupHardType hard = rules::BlockGroupHardType::A) {
    rules::BlockGroupData g;
    g.id = id;
    g.row = static_cast<int>(rows.size());
    g.column = static_cast<int>(rows[0].size());
    g.blockGroupHardType = hard;
    for (auto& r : rows)
        for (char c : r) g.data.push_back(c == '1' ? 1 : 0);
    return g;
}

// Ids 1..4 are horizontal bars of 1..4 cells; 5 is a vertical bar of two; 13 is the 3x3 square.
inline rules::BlockGroupDataService BarCatalogue() {
    using H = rules::BlockGroupHardType;
    rules::BlockGroupDataService c;
    c.groups = {MakeShape(1, {"1"}), MakeShape(2, {"11"}, H::B), MakeShape(3, {"111"}, H::C),
                MakeShape(4, {"1111"}, H::D), MakeShape(5, {"1", "1"}, H::B)};
    for (int id = 6; id <= 12; ++id) c.groups.push_back(MakeShape(id, {"1"}, H::E));
    c.groups.push_back(MakeShape(13, {"111", "111", "111"}, H::F));
    c.groups.push_back(MakeShape(14, {"1"}, H::E));
    return c;
}

inline rules::BlockTypeCtrlService Brackets(std::vector<std::pair<int, std::string>> list) {
    rules::BlockTypeCtrlService b;
    for (auto& [max, ratio] : list) b.BlockTypeConfig.push_back({max, ratio});
    return b;
}

// Ratio string with the given weights at ids (1-based), zero elsewhere, n - 1 entries.
inline std::string Ratio(int n, std::vector<std::pair<int, int>> weights) {
    std::vector<int> e(static_cast<std::size_t>(n - 1), 0);
    for (auto [id, w] : weights) e[static_cast<std::size_t>(id - 1)] = w;
    std::string s;
    for (std::size_t i = 0; i < e.size(); ++i) s += (i ? "," : "") + std::to_string(e[i]);
    return s;
}

// Records every draw, answering from a seeded generator.
class RecordingRandom : public rules::RandomSource {
public:
    explicit RecordingRandom(std::uint64_t seed = 7) : inner_(seed) {}
    int Range(int min, int maxExclusive) override {
        calls.emplace_back(min, maxExclusive);
        return inner_.Range(min, maxExclusive);
    }
    std::vector<std::pair<int, int>> calls;

private:
    rules::SplitMixRandom inner_;
};

// Answers from a fixed list (then min).
class ScriptedRandom : public rules::RandomSource {
public:
    explicit ScriptedRandom(std::vector<int> values) : values_(std::move(values)) {}
    int Range(int min, int) override { return next_ < values_.size() ? values_[next_++] : min; }

private:
    std::vector<int> values_;
    std::size_t next_ = 0;
};

}  // namespace rulestest
