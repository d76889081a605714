#include "engine/ui/ScaledSnapshot.h"

#include <algorithm>
#include <utility>

namespace engine::ui {
namespace {
struct Room {
    std::vector<std::uint8_t> bytes;
    std::size_t wanted = 0;
};
Room& TheRoom() {
    static Room room;
    return room;
}
}  // namespace

bool ScaledSnapshot::MakeRoom(std::size_t bytes, std::chrono::steady_clock::time_point until) {
    constexpr std::size_t kStep = 256u << 10;  // a step's first touch costs well under a tenth of a millisecond
    Room& room = TheRoom();
    room.wanted = std::max(room.wanted, bytes);
    room.bytes.reserve(room.wanted);  // address space only: the steps touch the pages
    while (room.bytes.size() < room.wanted && std::chrono::steady_clock::now() < until)
        room.bytes.resize(std::min(room.wanted, room.bytes.size() + kStep));
    return room.bytes.size() >= room.wanted;
}

std::vector<std::uint8_t> ScaledSnapshot::TakeRoom() { return std::exchange(TheRoom().bytes, {}); }

void ScaledSnapshot::LetGo() {
    if (!picture) return;
    // Unless something else still holds it; the larger memory stays.
    if (Room& room = TheRoom(); picture.use_count() == 1 && picture->pixels().rgba.size() > room.bytes.size())
        room.bytes = picture->TakePixels().rgba;
    picture.reset();
}

}  // namespace engine::ui
