#pragma once
// The rating dialog: one to five stars, and the score button that takes the
// player to the game's page in the store, whatever the stars say. Nothing in
// the game opens it yet; it is there for when a moment to ask is chosen.

#include <string>
#include <vector>

#include "ui/BasePanel.h"

class Button;
class RectTransform;

class RatePanel : public BasePanel {
public:
    static constexpr const char* Name = "RatePanel";

    void OnAwaken() override;
    void OnOpenPanel() override;
    void ClosePanel() override;

    // Lights the first count stars.
    void SelectStars(int count);
    int SelectedStars() const { return selected; }

    // The store page of this game: the store's address with the package identifier.
    static std::string StoreAddress();

private:
    void OnHandleScore();
    void OnHandleClose();

    Button* closeBtn = nullptr;
    Button* scoreBtn = nullptr;
    RectTransform* starTrans = nullptr;
    std::vector<Button*> starBtnArr;
    int selected = 0;
};
