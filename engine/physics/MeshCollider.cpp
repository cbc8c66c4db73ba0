/*
 * Builds a Bullet shape from a list of points, either as their convex hull or as triangles that
 * index into them. Deserialize picks the kind and passes the data to one of the two setters, which
 * replace all geometry and mark the shape dirty. BuildShape then follows isConvex. Bad entries are
 * kept in place while loading and sorted out when the triangles are built, so the indices keep
 * their meaning.
 */
#include "engine/physics/MeshCollider.h"

#include <btBulletCollisionCommon.h>
#include <nlohmann/json.hpp>

#include "engine/Log.h"

namespace {

// A triangle mesh shape only points at its triangles; this one keeps them.
class OwnedTriangleMeshShape : public btBvhTriangleMeshShape {
public:
    // The base builds its tree from the triangles at once, so the mesh must be complete before it
    // comes here. The base is initialised before the member, so the raw pointer is taken before
    // ownership moves.
    explicit OwnedTriangleMeshShape(std::unique_ptr<btTriangleMesh> triangles)
        : btBvhTriangleMeshShape(triangles.get(), true), mesh(std::move(triangles)) {}

private:
    std::unique_ptr<btTriangleMesh> mesh;
};

// The scale is baked into each point, so another scale needs a new shape.
btVector3 Scaled(const glm::vec3& point, const glm::vec3& scale) {
    return btVector3(point.x * scale.x, point.y * scale.y, point.z * scale.z);
}

} // namespace

void MeshCollider::Deserialize(const nlohmann::json& data) {
    Collider::Deserialize(data);
    std::vector<glm::vec3> points;
    if (data.contains("points")) {
        const nlohmann::json& list = data["points"];
        if (!list.is_array()) {
            Log::Warning("the collider key is not a list of points: points");
        } else {
            for (size_t i = 0; i < list.size(); ++i) {
                // ReadVector looks its value up by key, so each entry is wrapped in a small
                // object. A bad point becomes the origin instead of being skipped, which would
                // shift every later index.
                nlohmann::json entry = {{"point", list[i]}};
                points.push_back(ReadVector(entry, "point", glm::vec3(0.0f)));
            }
        }
    }
    std::vector<int> triangles;
    if (data.contains("triangles")) {
        const nlohmann::json& list = data["triangles"];
        if (!list.is_array()) {
            Log::Warning("the collider key is not a list of indices: triangles");
        } else {
            for (const auto& index : list) {
                // A value that is not an integer becomes -1 and keeps its slot, so the groups of
                // three stay aligned. In [0, 1, "x", 2, 3, 4] only the first triangle is lost.
                triangles.push_back(index.is_number_integer() ? index.get<int>() : -1);
            }
        }
    }
    const bool wantsConvex = data.contains("convex") && data["convex"].is_boolean() && data["convex"].get<bool>();
    if (wantsConvex || triangles.empty()) {
        SetConvexHull(std::move(points));
    } else {
        SetTriangleMesh(std::move(points), std::move(triangles));
    }
}

void MeshCollider::SetConvexHull(std::vector<glm::vec3> hullPoints) {
    isConvex = true;
    meshPoints = std::move(hullPoints);
    meshTriangles.clear();
    MarkShapeDirty();
}

void MeshCollider::SetTriangleMesh(std::vector<glm::vec3> points, std::vector<int> triangleIndices) {
    isConvex = false;
    meshPoints = std::move(points);
    meshTriangles = std::move(triangleIndices);
    MarkShapeDirty();
}

std::unique_ptr<btCollisionShape> MeshCollider::BuildShape(const glm::vec3& scale) const {
    return isConvex ? BuildHull(scale) : BuildTriangles(scale);
}

std::unique_ptr<btCollisionShape> MeshCollider::BuildHull(const glm::vec3& scale) const {
    if (meshPoints.empty()) {
        return nullptr;
    }
    auto hull = std::make_unique<btConvexHullShape>();
    for (const glm::vec3& point : meshPoints) {
        // Passing false puts off the bounding box update, which is then done once after the loop.
        hull->addPoint(Scaled(point, scale), false);
    }
    hull->recalcLocalAabb();
    // Bullet rounds hulls outwards by the margin; the game wants the hull as drawn.
    hull->setMargin(0.0f);
    return hull;
}

std::unique_ptr<btCollisionShape> MeshCollider::BuildTriangles(const glm::vec3& scale) const {
    auto mesh = std::make_unique<btTriangleMesh>();
    const int pointCount = static_cast<int>(meshPoints.size());
    int dropped = 0;
    // One or two leftover indices are not visited: seven indices give triangles at 0 and 3, and
    // index 6 is ignored.
    for (size_t i = 0; i + 2 < meshTriangles.size(); i += 3) {
        const int a = meshTriangles[i];
        const int b = meshTriangles[i + 1];
        const int c = meshTriangles[i + 2];
        if (a < 0 || b < 0 || c < 0 || a >= pointCount || b >= pointCount || c >= pointCount) {
            ++dropped;
            continue;
        }
        mesh->addTriangle(Scaled(meshPoints[a], scale), Scaled(meshPoints[b], scale), Scaled(meshPoints[c], scale));
    }
    // Leftover indices alone also cause the warning, with a count of 0, since only whole triangles
    // are counted.
    if (dropped > 0 || meshTriangles.size() % 3 != 0) {
        Log::Warning("the mesh collider drops triangles with missing points: " + name() + " (" +
                     std::to_string(dropped) + ")");
    }
    if (mesh->getNumTriangles() == 0) {
        // An empty index list yields no shape without this warning.
        if (!meshTriangles.empty()) {
            Log::Warning("the mesh collider has no valid triangle and stays out of the physics world: " + name());
        }
        return nullptr;
    }
    return std::make_unique<OwnedTriangleMeshShape>(std::move(mesh));
}
