#pragma once
// Turns a horizontal scroll view into a paged carousel: pages sink back with their distance from the
// centre, and a released drag settles on the nearest page (a fast flick carries on to the next).
#include <vector>

#include "engine/core/Object.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollView.h"

namespace TamoFramework {

class PageView : public engine::Component, public engine::ui::IBeginDragHandler, public engine::ui::IEndDragHandler {
public:
    float depth = 220.f;
    float spacing = 80.f;
    std::vector<engine::Ref<engine::ui::RectTransform>> pages;
    int currentPageIndex = 0;
    float targetHorizontal = 0.f;
    engine::Ref<engine::ui::ScrollView> view;

    void AddPage(engine::ui::RectTransform* page) { pages.emplace_back(page); }
    engine::ui::RectTransform* Content() const { return view ? view->content() : nullptr; }

    void OnBeginDrag(engine::ui::PointerEventData& e) override { BeginDrag(e.position); }
    void OnEndDrag(engine::ui::PointerEventData& e) override { EndDrag(e.position); }
    // The drag handlers, by pointer position (logical screen pixels) at the current time.
    void BeginDrag(engine::Vec2 pointer);
    void EndDrag(engine::Vec2 pointer);

protected:
    void Awake() override;
    void Update() override;

private:
    bool _isDrag = false;
    engine::Vec2 _beginPos;
    float _beginTime = 0;
};

}  // namespace TamoFramework
