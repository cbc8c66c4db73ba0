#pragma once
// A mesh collider: the convex hull of a list of points, or a triangle mesh made
// of the points and a list of triangle indices (three per triangle). Points are in
// the object's local space and scale with it.
//
// Prefab keys: "points" [[x,y,z], ...], "triangles" [i0,i1,i2, ...], "convex" (bool;
// a collider without triangles is always convex). Triangles that name a missing
// point are dropped with a log line.
//
// Rays and sweeps hit a triangle mesh from either side.

#include <vector>

#include "engine/physics/Collider.h"

class MeshCollider : public ComponentOf<MeshCollider, Collider> {
public:
    static constexpr const char* Name = "MeshCollider";

    void Deserialize(const nlohmann::json& data) override;

    void SetConvexHull(std::vector<glm::vec3> hullPoints);
    void SetTriangleMesh(std::vector<glm::vec3> meshPoints, std::vector<int> triangleIndices);

    bool convex() const { return isConvex; }
    const std::vector<glm::vec3>& points() const { return meshPoints; }
    const std::vector<int>& triangles() const { return meshTriangles; }

protected:
    std::unique_ptr<btCollisionShape> BuildShape(const glm::vec3& scale) const override;

private:
    std::unique_ptr<btCollisionShape> BuildHull(const glm::vec3& scale) const;
    std::unique_ptr<btCollisionShape> BuildTriangles(const glm::vec3& scale) const;

    bool isConvex = true;
    std::vector<glm::vec3> meshPoints;
    std::vector<int> meshTriangles;
};
