#pragma once
// Which groups the tray gets: the weighted draw by score bracket, the once-per-tray rule of shape 13, new
// trays, trays of groups that fit (refresh, revival), and the colours of a game and of each new group.
// Every function draws from the given RandomSource in the same order as the board does on screen.
#include <array>
#include <vector>

#include "game/rules/BlockGroupData.h"
#include "game/rules/BlockGroupDataService.h"
#include "game/rules/BlockTypeCtrlService.h"
#include "game/rules/RulesTypes.h"

namespace rules {

inline constexpr int kOncePerTrayId = 13;
inline constexpr int kTraySize = 3;

// One weighted draw over ratio entries (entry k weighs shape id k + 1, only the first n - 1 entries
// count, missing entries weigh 0): r = rng.Range(0, 100), the first k with r <= entry 0 + ... + entry k
// gives id k + 1; none gives -1.
int GetID(const std::vector<int>& arrRatio, int n, RandomSource& rng);

struct TraySlot {
    int id = -1;  // -1: the slot stays empty
    BlockColorType color = BlockColorType::blue;
};
using Tray = std::array<TraySlot, kTraySize>;

// Keeps references to the catalogue and the brackets (both must outlive it) and precomputes the draw of
// every bracket and the masks of every shape.
class Generator {
public:
    Generator(const BlockGroupDataService& catalogue, const BlockTypeCtrlService& brackets);

    const BlockGroupDataService& catalogue() const { return catalogue_; }
    const BlockTypeCtrlService& brackets() const { return brackets_; }
    // Catalogue size: the n of the weighted draw.
    int n() const { return static_cast<int>(catalogue_.groups.size()); }

    // Same result and draws as GetID over the bracket's ratio (-1: the score is above every bracket).
    int DrawId(int bracket, RandomSource& rng) const;
    // The three ids of a new tray for this score; a repeat of 13 in the same tray is drawn again.
    std::array<int, kTraySize> GetWeight(int score, RandomSource& rng) const;

    // The shape of the first catalogue entry with that id, or null.
    const Shape* ShapeOf(int id) const;

    // A new tray: the ids of GetWeight (ids missing from the catalogue leave the slot empty), then one
    // colour of `colors` per filled slot, in slot order. Whether the groups fit is not considered.
    Tray AutoSpawnGroup(int score, const std::vector<BlockColorType>& colors, RandomSource& rng) const;
    // A tray of groups from the revival (A-B) or refresh (A-C) pool: three independent shuffles, each giving
    // its first shape that fits (or its first shape when none fits), then the three colours.
    Tray RefreshBlock(bool isRevival, Mask blocked, const std::vector<BlockColorType>& colors,
                      RandomSource& rng) const;

private:
    struct DrawTable {
        std::array<signed char, 100> idByRoll{};  // ids fit in a byte for catalogues of up to 127 shapes
        std::vector<int> wide;                    // used instead when the catalogue is larger
        bool hasOther13 = false;                  // some roll gives something other than 13
        int At(int roll) const { return wide.empty() ? idByRoll[static_cast<std::size_t>(roll)] : wide[static_cast<std::size_t>(roll)]; }
    };
    DrawTable MakeTable(const std::vector<int>& entries) const;
    const DrawTable& Table(int bracket) const;

    const BlockGroupDataService& catalogue_;
    const BlockTypeCtrlService& brackets_;
    std::vector<DrawTable> tables_;  // one per bracket
    DrawTable unset_;                // above every bracket
    std::vector<const Shape*> shapeById_;
    std::vector<Shape> shapes_;
};

// A uniformly random element of the list (default for an empty list, without a draw).
BlockColorType GetRandomColor(const std::vector<BlockColorType>& colors, RandomSource& rng);
// The shuffle of the refresh: repeatedly draw an index into the remaining elements, move it to the result.
std::vector<const BlockGroupData*> ListRandom(const std::vector<const BlockGroupData*>& list, RandomSource& rng);
// The three distinct colours of a new game, in pick order.
std::vector<BlockColorType> PickGameColors(RandomSource& rng);

}  // namespace rules
