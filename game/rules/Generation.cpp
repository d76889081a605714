/*
 * Chooses the groups and colours of a tray. The constructor turns each bracket's ratio into a
 * table of 100 rolls and each catalogue entry into a Shape, so later draws are lookups.
 * AutoSpawnGroup goes through GetWeight and ignores the board, while RefreshBlock shuffles a pool
 * and tests its shapes against the blocked squares. Results depend on the exact sequence of rng
 * calls, so adding, dropping or reordering a draw changes what a seeded game deals.
 */
#include "game/rules/Generation.h"

#include "game/rules/Board.h"

namespace rules {

int GetID(const std::vector<int>& arrRatio, int n, RandomSource& rng) {
    int r = rng.Range(0, 100);
    int s = 0;
    for (int k = 0; k <= n - 2; ++k) {
        if (static_cast<std::size_t>(k) < arrRatio.size()) s += arrRatio[static_cast<std::size_t>(k)];
        // Rolls start at 0 and the test includes equality, so the first entry gets one roll extra:
        // weights 10 and 20 take rolls 0 to 10 and 11 to 30.
        if (r <= s) return k + 1;
    }
    return -1;
}

Generator::DrawTable Generator::MakeTable(const std::vector<int>& entries) const {
    DrawTable t;
    // The highest id stored is n - 1, so without wide it is at most 126 and fits a signed char
    // beside -1.
    const bool wide = n() > 127;
    if (wide) t.wide.assign(100, -1);
    // Repeats GetID's loop for each possible roll; the two must stay in step or DrawId stops
    // matching GetID.
    for (int roll = 0; roll < 100; ++roll) {
        int id = -1, s = 0;
        for (int k = 0; k <= n() - 2; ++k) {
            if (static_cast<std::size_t>(k) < entries.size()) s += entries[static_cast<std::size_t>(k)];
            if (roll <= s) {
                id = k + 1;
                break;
            }
        }
        if (wide)
            t.wide[static_cast<std::size_t>(roll)] = id;
        else
            t.idByRoll[static_cast<std::size_t>(roll)] = static_cast<signed char>(id);
        // -1 counts as another result too, so a redraw in GetWeight may end on an empty slot.
        if (id != kOncePerTrayId) t.hasOther13 = true;
    }
    return t;
}

Generator::Generator(const BlockGroupDataService& catalogue, const BlockTypeCtrlService& brackets)
    : catalogue_(catalogue), brackets_(brackets) {
    std::vector<int> entries;
    for (auto& b : brackets_.BlockTypeConfig) {
        // A failed split can leave the entries read so far in the vector; clearing it makes the
        // whole bracket weightless.
        if (!SplitRatio(b.ratio, entries)) entries.clear();
        tables_.push_back(MakeTable(entries));
    }
    // With no weights and at least two shapes, roll 0 still gives id 1 because 0 <= 0; the other
    // 99 rolls give -1.
    unset_ = MakeTable({});
    shapes_.reserve(catalogue_.groups.size());
    int maxId = 0;
    for (auto& g : catalogue_.groups) {
        shapes_.push_back(Shape::From(g));
        if (g.id > maxId) maxId = g.id;
    }
    shapeById_.assign(static_cast<std::size_t>(maxId) + 1, nullptr);
    // Pointers into shapes_ are taken after it is complete, and it must not be reallocated
    // afterwards or shapeById_ would dangle.
    for (std::size_t i = 0; i < shapes_.size(); ++i) {
        int id = catalogue_.groups[i].id;
        // The null test lets the first of several entries with the same id win, as in
        // GetGroupData.
        if (id >= 0 && !shapeById_[static_cast<std::size_t>(id)]) shapeById_[static_cast<std::size_t>(id)] = &shapes_[i];
    }
}

const Shape* Generator::ShapeOf(int id) const {
    return id >= 0 && static_cast<std::size_t>(id) < shapeById_.size() ? shapeById_[static_cast<std::size_t>(id)]
                                                                        : nullptr;
}

const Generator::DrawTable& Generator::Table(int bracket) const {
    return bracket >= 0 ? tables_[static_cast<std::size_t>(bracket)] : unset_;
}

int Generator::DrawId(int bracket, RandomSource& rng) const { return Table(bracket).At(rng.Range(0, 100)); }

std::array<int, kTraySize> Generator::GetWeight(int score, RandomSource& rng) const {
    const int bracket = brackets_.BracketIndex(score);
    std::array<int, kTraySize> ids{};
    bool had13 = false;
    for (auto& id : ids) {
        id = DrawId(bracket, rng);
        // This comes after the slot's first draw, so a slot that ends up empty has still used a
        // roll.
        if (had13) {
            // A bracket that can only give 13 would redraw forever; such a slot stays empty.
            if (!Table(bracket).hasOther13) id = -1;
            while (id == kOncePerTrayId) id = DrawId(bracket, rng);
        }
        if (id == kOncePerTrayId) had13 = true;
    }
    return ids;
}

BlockColorType GetRandomColor(const std::vector<BlockColorType>& colors, RandomSource& rng) {
    if (colors.empty()) return BlockColorType::blue;
    return colors[static_cast<std::size_t>(rng.Range(0, static_cast<int>(colors.size())))];
}

std::vector<const BlockGroupData*> ListRandom(const std::vector<const BlockGroupData*>& list, RandomSource& rng) {
    std::vector<const BlockGroupData*> work = list, out;
    out.reserve(list.size());
    while (!work.empty()) {
        // A list of four draws from ranges 4, 3, 2 and 1; the last draw has one possible result
        // but still calls rng.
        auto i = static_cast<std::size_t>(rng.Range(0, static_cast<int>(work.size())));
        out.push_back(work[i]);
        work.erase(work.begin() + static_cast<std::ptrdiff_t>(i));
    }
    return out;
}

std::vector<BlockColorType> PickGameColors(RandomSource& rng) {
    std::vector<BlockColorType> left{BlockColorType::blue, BlockColorType::green, BlockColorType::orange,
                                     BlockColorType::pink, BlockColorType::purple};
    std::vector<BlockColorType> out;
    for (int k = 0; k < 3; ++k) {
        auto i = static_cast<std::size_t>(rng.Range(0, static_cast<int>(left.size())));
        out.push_back(left[i]);
        left.erase(left.begin() + static_cast<std::ptrdiff_t>(i));
    }
    return out;
}

Tray Generator::AutoSpawnGroup(int score, const std::vector<BlockColorType>& colors, RandomSource& rng) const {
    Tray tray;
    auto ids = GetWeight(score, rng);
    for (int i = 0; i < kTraySize; ++i) {
        const BlockGroupData* g = ids[static_cast<std::size_t>(i)] >= 0 ? catalogue_.GetGroupData(ids[static_cast<std::size_t>(i)]) : nullptr;
        // An empty slot draws no colour, so the number of rng calls depends on how many slots are
        // filled.
        if (!g) continue;
        tray[static_cast<std::size_t>(i)].id = g->id;
        tray[static_cast<std::size_t>(i)].color = GetRandomColor(colors, rng);
    }
    return tray;
}

Tray Generator::RefreshBlock(bool isRevival, Mask blocked, const std::vector<BlockColorType>& colors,
                             RandomSource& rng) const {
    auto pool = isRevival ? catalogue_.GetRevivalGroup() : catalogue_.GetRefreshGroup();
    Tray tray;
    for (auto& slot : tray) {
        // Each slot shuffles the full pool again, so a tray can hold the same shape more than
        // once.
        auto order = ListRandom(pool, rng);
        if (order.empty()) continue;
        const BlockGroupData* pick = order.front();
        for (auto* g : order) {
            // shapes_ follows catalogue order, so the pointer's offset in groups is also the
            // shape's index; groups must not be reordered or resized after construction.
            const Shape& s = shapes_[static_cast<std::size_t>(g - catalogue_.groups.data())];
            // Each slot is tested against the same blocked mask, so the picks fit one by one, not
            // necessarily together.
            if (CheckBlockCanCrush(s, blocked)) {
                pick = g;
                break;
            }
        }
        slot.id = pick->id;
    }
    // Colours wait for a second pass because all three shuffles draw first; merging the loops
    // would change the draw order.
    for (auto& slot : tray)
        if (slot.id >= 0) slot.color = GetRandomColor(colors, rng);
    return tray;
}

}  // namespace rules
