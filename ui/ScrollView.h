#pragma once
// A list of any length over a few item objects in a scroll area: as the content
// is dragged, the item that left the window on one side moves to the other end
// and the caller shows the next data element on it. The content grows or
// shrinks by one item step at each move, so scrolling goes on. The items must
// be children of the scroll area's content before the list is made, one step
// apart along the axis in the forward direction.

#include <array>
#include <functional>

#include <glm/vec3.hpp>

#include "engine/World.h"

class RectTransform;
class ScrollRect;

enum class ScrollType : int { BottomToTop = 0, TopToBottom = 1, LeftToRight = 2, RightToLeft = 3 };

class ScrollView {
public:
    // The content and the index of the data element its first child shows.
    using MoveCallBack = std::function<void(RectTransform* content, int startIndex)>;

    // _trans is the scroll area's rectangle; the callback (may be empty) runs
    // once now with 0 and after every move.
    ScrollView(RectTransform* _trans, float _itemPadding, int _initCount, int _totalCount, ScrollType _scrollType,
               MoveCallBack _callBack);
    ~ScrollView();
    ScrollView(const ScrollView&) = delete;
    ScrollView& operator=(const ScrollView&) = delete;

    // Moves at most one item; runs at every change of the scroll position.
    void Update();

    int StartIndex() const { return startIndex; }
    float InitHeight() const { return initHeight; }

private:
    bool Horizontal() const;
    float ContentLength() const;
    void SetContentLength(float length);

    RectTransform* scrollTrans = nullptr;
    RectTransform* contentTrans = nullptr;
    ObjectRef<ScrollRect> scrollRect;
    std::array<glm::vec3, 4> rectCorners{};
    std::array<glm::vec3, 4> childCorners{};
    float itemPadding = 0.0f;
    float initHeight = 0.0f;
    int startIndex = 0;
    MoveCallBack moveCallBack;
    ScrollType scrollType = ScrollType::BottomToTop;
    int totalCount = 0;
    int listenerHandle = 0;
};
