#pragma once
// The developer's painting screen (`game --paint`): the painter over the
// current level's board, a round brush, a bar with the eight colours, Clear
// and Save; Space saves too. The painter itself is the game's PaintManager:
// this screen only supplies its brush and colour choice and shows where the
// picture went.

#include <memory>

#include "engine/Assets.h"

class GameObject;
class Text;

class PaintScreen {
public:
    static constexpr int MinBrushSize = 16;
    static constexpr const char* PrefabPath = "UI/PaintPanel";

    // Needs the scene "Game" (its third UI layer); false (logged) when the
    // screen's template is missing.
    bool Open();
    // After each frame: the saved file's line on the screen.
    void AfterStep();

    // A white disc with a soft rim, size pixels across.
    static std::shared_ptr<Texture2D> RoundBrush(int size);

private:
    void Choose(int colour);
    void Save();
    void ShowSaved(const std::string& path);

    GameObject* panel = nullptr;
    Text* status = nullptr;
};
