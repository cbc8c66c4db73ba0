#pragma once
// One skin card of the equipment screen: the skin's icon, name, level and
// property, and the marker of the equipped skin. A press focuses the skin on
// the screen through the callback (skin number, kind).

#include <functional>
#include <string>

class Button;
class GameObject;
class Image;
class PlayerConfigure;
class Text;
class Transform;

class PlayerItem {
public:
    using ClickCallBack = std::function<void(int id, int kind)>;

    PlayerItem(GameObject* obj, const PlayerConfigure& record, int kind, ClickCallBack callBack);

    // The equipped marker, the level and the property.
    void RefreshState();
    // The card's frame: lit when id is its skin.
    void RefreshSelectState(int id);

    int ItemID() const { return itemID; }
    int ItemType() const { return itemType; }
    GameObject* Object() const { return itemObj; }

    // The property icon of a property type (atlas "Equip").
    static const char* PropertyIcon(int propertyType);
    // "+ 5%".
    static std::string PropertyText(int propertyValue);

private:
    GameObject* itemObj = nullptr;
    Transform* itemTrans = nullptr;
    int itemID = 0;
    ClickCallBack clickCallBack;
    Button* itemBtn = nullptr;
    Image* playerIconImage = nullptr;
    Image* propertyImage = nullptr;
    GameObject* selectObj = nullptr;
    Text* playerNameText = nullptr;
    Text* levelText = nullptr;
    Text* powerText = nullptr;
    Text* propertyText = nullptr;
    int itemType = 0;
    int propertyValue = 0;
    int propertyType = 0;
};
