#pragma once
// One head card of the character screen: the head, a lock over it while it
// is not owned with its gold or advertisement button, and the marker of the
// current head. Every change calls back into the screen with the head id.

#include <functional>

class Button;
class GameObject;
class HeadConfig;
class Transform;

class HeadItem {
public:
    using CallBack = std::function<void(int id)>;

    HeadItem(GameObject* obj, const HeadConfig& record, CallBack callBack);

    void RefreshState();

    int ItemID() const { return itemID; }
    GameObject* Object() const { return itemObj; }

private:
    void OnHandleHeadBtn();
    void OnHandleAdBtn();
    void OnHandleGoldBtn();

    GameObject* itemObj = nullptr;
    Transform* itemTrans = nullptr;
    int itemID = 0;
    CallBack callBack;
    Button* adBtn = nullptr;
    Button* goldBtn = nullptr;
    Button* headBtn = nullptr;
    GameObject* maskObj = nullptr;
    GameObject* selectObj = nullptr;
    int btnState = 0;
    int itemValue = 0;
};
