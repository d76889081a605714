#pragma once
// While its object is drawn scaled (it or a parent under the canvas not at scale 1: a popup opening or
// closing), the object and everything below it are drawn as one picture of them taken at their own
// size when the scaling began, stretched with a nearest filter: one copy a frame in place of a smoothed,
// blended copy per child. Back at scale 1 they are drawn as usual and the picture is let go.
//
// A picture is drawn into a room of memory made ahead in idle frames (fresh memory costs its first touch,
// about as much as drawing the picture), and its memory is the room again once it is let go. One room
// serves every snapshot, as one popup opens at a time.
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/render/Renderer.h"

namespace engine::ui {

class ScaledSnapshot : public Component {
public:
    // The picture of the current scaling, null at rest (kept by the canvas that draws it).
    std::shared_ptr<Texture> picture;
    // Drops the picture, its memory the room again: at rest, and when the object is hidden mid-scaling
    // (a popup closed by its animation).
    void LetGo();

    // Grows the room towards the largest picture asked for (`bytes`, or 0 for only those asked before)
    // until `until`; true once it is all there.
    static bool MakeRoom(std::size_t bytes, std::chrono::steady_clock::time_point until);
    // The room as far as it is made, for the picture about to be drawn (which clears it); empty until
    // made again or given back.
    static std::vector<std::uint8_t> TakeRoom();

protected:
    void OnDisable() override { LetGo(); }
};

}  // namespace engine::ui
