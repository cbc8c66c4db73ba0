#pragma once
// What the battle screen shows on a tower's label, sent with "OnHandleTowerData".

#include <glm/vec3.hpp>

struct TowerData {
    int instanceID = 0; // the tower transform's instance id
    glm::vec3 pos{0.0f}; // world point of the label, above the tower
    int level = 1;
    int blood = 0;
    int length = 0; // laid roads
};
