/*
 * Shows a long list with a few item objects by moving the item at one end of the content to the
 * other end. The constructor sizes the content and listens to the scroll area, whose changes then
 * drive Update. Update compares the first child with the window and makes at most one move. The
 * sibling order, startIndex and the content length change together, and the callback then fills
 * the items again.
 */
#include "ui/ScrollView.h"

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/RectTransform.h"
#include "engine/ui/ScrollRect.h"

namespace {

// Indexes into the corner arrays; Update builds rectCorners in this same order.
enum Corner { BottomLeft = 0, TopLeft = 1, TopRight = 2, BottomRight = 3 };

RectTransform* AsRect(Transform* transform) { return dynamic_cast<RectTransform*>(transform); }

} // namespace

ScrollView::ScrollView(RectTransform* _trans, float _itemPadding, int _initCount, int _totalCount,
                       ScrollType _scrollType, MoveCallBack _callBack)
    : scrollTrans(_trans), scrollType(_scrollType) {
    scrollRect = scrollTrans != nullptr ? scrollTrans->gameObject()->GetComponent<ScrollRect>() : nullptr;
    contentTrans = scrollRect ? scrollRect->content() : nullptr;
    // After this return contentTrans is null and listenerHandle is 0, so Update and the destructor
    // do nothing.
    if (contentTrans == nullptr) {
        Log::Error("the scroll list needs a scroll area with a content");
        return;
    }
    // Holds the number of forward moves possible, not the number of elements: 20 elements on 6
    // items leave 14 moves. If there are more items than elements it is negative and no forward
    // move happens.
    totalCount = _totalCount - _initCount;
    itemPadding = _itemPadding;
    // One step more than the items need: 6 items with a step of 100 give 700. This is also the
    // shortest length that backward moves may leave.
    initHeight = static_cast<float>(_initCount + 1) * _itemPadding;
    SetContentLength(initHeight);
    // The listener captures this, so the destructor has to remove it while the scroll area still
    // exists.
    listenerHandle = scrollRect->onValueChanged.AddListener([this](glm::vec2) { Update(); });
    moveCallBack = std::move(_callBack);
    if (moveCallBack) {
        moveCallBack(contentTrans, 0);
    }
}

ScrollView::~ScrollView() {
    // The list may end before its scroll area or after it.
    if (ScrollRect* area = scrollRect.Get(); area != nullptr && listenerHandle != 0) {
        area->onValueChanged.RemoveListener(listenerHandle);
    }
}

bool ScrollView::Horizontal() const {
    return scrollType == ScrollType::LeftToRight || scrollType == ScrollType::RightToLeft;
}

float ScrollView::ContentLength() const {
    const glm::vec2 size = contentTrans->rect().size();
    return Horizontal() ? size.x : size.y;
}

void ScrollView::SetContentLength(float length) { contentTrans->SetSizeWithCurrentAnchors(Horizontal(), length); }

void ScrollView::Update() {
    if (!scrollRect || contentTrans == nullptr || contentTrans->children().empty()) {
        return;
    }
    const Rect window = scrollTrans->rect();
    rectCorners = {glm::vec3(window.x, window.y, 0.0f), glm::vec3(window.x, window.y + window.height, 0.0f),
                   glm::vec3(window.x + window.width, window.y + window.height, 0.0f),
                   glm::vec3(window.x + window.width, window.y, 0.0f)};
    RectTransform* first = AsRect(contentTrans->children().front());
    RectTransform* last = AsRect(contentTrans->children().back());
    if (first == nullptr || last == nullptr) {
        return;
    }
    childCorners = first->GetWorldCorners();
    std::array<glm::vec3, 4> child{};
    for (int i = 0; i < 4; ++i) {
        // Brings the item's corners into the scroll area's own space, the space of the window
        // rectangle, so the edges can be compared directly.
        child[static_cast<size_t>(i)] = scrollTrans->InverseTransformPoint(childCorners[static_cast<size_t>(i)]);
    }
    const float childBottom = child[BottomLeft].y;
    const float childTop = child[TopLeft].y;
    const float childLeft = child[BottomLeft].x;
    const float childRight = child[BottomRight].x;
    const float windowBottom = rectCorners[BottomLeft].y;
    const float windowTop = rectCorners[TopLeft].y;
    const float windowLeft = rectCorners[BottomLeft].x;
    const float windowRight = rectCorners[BottomRight].x;

    bool forward = false;
    bool backward = false;
    glm::vec2 forwardOffset{0.0f};
    switch (scrollType) {
    case ScrollType::BottomToTop:
        // Forward means the first item has wholly left the window on the side the list moves
        // towards. Backward means its leading edge has come inside, so there is room for an item
        // before it. The other directions mirror this.
        forward = childBottom > windowTop;
        backward = childTop < windowTop;
        forwardOffset = {0.0f, -itemPadding};
        break;
    case ScrollType::TopToBottom:
        forward = childTop < windowBottom;
        backward = childBottom > windowBottom;
        forwardOffset = {0.0f, itemPadding};
        break;
    case ScrollType::LeftToRight:
        forward = childRight < windowLeft;
        backward = childLeft > windowLeft;
        forwardOffset = {itemPadding, 0.0f};
        break;
    case ScrollType::RightToLeft:
        forward = childLeft > windowRight;
        backward = childRight < windowRight;
        forwardOffset = {-itemPadding, 0.0f};
        break;
    }

    // With 14 moves possible the last start index is 14, where 6 items show elements 14 to 19.
    if (forward && startIndex < totalCount) {
        ++startIndex;
        const glm::vec2 lastPosition = last->anchoredPosition();
        first->SetAsLastSibling();
        // One step beyond the old last item: with BottomToTop and a step of 100, a last item at y
        // -500 puts this one at -600.
        first->SetAnchoredPosition(lastPosition + forwardOffset);
        SetContentLength(ContentLength() + itemPadding);
        if (moveCallBack) {
            moveCallBack(contentTrans, startIndex);
        }
        return;
    }
    // The length guards the start of the list. At index 0 it is 700, and 600 is below the initial
    // 700, so nothing moves; after one forward move 800 - 100 reaches 700 and one move back is
    // allowed. The small tolerance absorbs float rounding.
    if (backward && ContentLength() - itemPadding >= initHeight - 1e-3f) {
        --startIndex;
        const glm::vec2 firstPosition = first->anchoredPosition();
        last->SetSiblingIndex(0);
        last->SetAnchoredPosition(firstPosition - forwardOffset);
        SetContentLength(ContentLength() - itemPadding);
        if (moveCallBack) {
            moveCallBack(contentTrans, startIndex);
        }
    }
}
