#include "scene/ModelBuilder.h"

#include "platform/render/Mesh.h"

#include <glm/gtc/constants.hpp>
#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <utility>

ModelBuilder::ModelBuilder() : stack_{glm::mat4(1.0f)} {}

void ModelBuilder::Push(const glm::mat4& transform) {
    stack_.push_back(stack_.back() * transform);
}

void ModelBuilder::Pop() {
    if (stack_.size() > 1) stack_.pop_back();
}

int ModelBuilder::vertex(glm::vec3 local, glm::vec4 color) {
    vertices_.push_back(glm::vec3(stack_.back() * glm::vec4(local, 1.0f)));
    colors_.push_back(color);
    return static_cast<int>(vertices_.size()) - 1;
}

void ModelBuilder::triangle(int a, int b, int c) {
    if (glm::determinant(stack_.back()) < 0.0f) std::swap(b, c);
    triangles_.insert(triangles_.end(), {a, b, c});
}

// Ring points run the way a lathe turns them, (cos θ, sin θ) in (x, z) about
// +Y, and the rings follow each other along +Y; every quad and cap below is
// wound for that, and the other shapes lay their rings out the same way.
void ModelBuilder::rings(const std::vector<Ring>& rs, bool loop, glm::vec4 color) {
    std::vector<std::vector<int>> ids;
    for (const Ring& r : rs) {
        std::vector<int>& row = ids.emplace_back();
        for (const glm::vec3& p : r)
            row.push_back(vertex(p, color));
    }
    const size_t count = ids.size();
    const size_t strips = loop ? count : count - 1;
    for (size_t j = 0; j < strips; ++j) {
        const std::vector<int>& lo = ids[j];
        const std::vector<int>& hi = ids[(j + 1) % count];
        if (lo.size() == 1 && hi.size() == 1) continue;
        const size_t n = std::max(lo.size(), hi.size());
        for (size_t k = 0; k < n; ++k) {
            const size_t k1 = (k + 1) % n;
            if (hi.size() == 1) {
                triangle(lo[k], hi[0], lo[k1]);
            } else if (lo.size() == 1) {
                triangle(lo[0], hi[k], hi[k1]);
            } else {
                triangle(lo[k], hi[k], hi[k1]);
                triangle(lo[k], hi[k1], lo[k1]);
            }
        }
    }
    if (loop) return;
    // An end ring is flat and convex, so a fan from its first point covers it
    // in two triangles fewer than a fan from its centre.
    const auto cap = [&](const std::vector<int>& row, bool start) {
        if (row.size() < 3) return;
        for (size_t k = 1; k + 1 < row.size(); ++k) {
            if (start)
                triangle(row[0], row[k], row[k + 1]);
            else
                triangle(row[0], row[k + 1], row[k]);
        }
    };
    cap(ids.front(), true);
    cap(ids.back(), false);
}

void ModelBuilder::Box(glm::vec3 centre, glm::vec3 size, glm::vec4 color) {
    const glm::vec2 h(size.x * 0.5f, size.y * 0.5f);
    const std::array<glm::vec2, 4> outline{{{-h.x, -h.y}, {h.x, -h.y}, {h.x, h.y}, {-h.x, h.y}}};
    Push(glm::translate(glm::mat4(1.0f), centre));
    Extrude(outline, size.z, color);
    Pop();
}

void ModelBuilder::Extrude(std::span<const glm::vec2> outline, float depth, glm::vec4 color) {
    // Along +Z a lathe's turn runs from +X towards −Y, against the outline's own sense.
    Ring back, front;
    for (auto it = outline.rbegin(); it != outline.rend(); ++it) {
        back.emplace_back(it->x, it->y, -depth * 0.5f);
        front.emplace_back(it->x, it->y, depth * 0.5f);
    }
    // Turning +Y onto +Z about X, (x, y, z) → (x, −z, y), carries a lathe's
    // rings onto these, so the same winding faces out.
    rings({back, front}, false, color);
}

void ModelBuilder::Lathe(std::span<const glm::vec2> profile, int sides, glm::vec4 color) {
    std::vector<Ring> rs;
    for (const glm::vec2& p : profile) {
        Ring& r = rs.emplace_back();
        if (p.x <= 0.0f) {
            r.emplace_back(0.0f, p.y, 0.0f);
            continue;
        }
        for (int k = 0; k < sides; ++k) {
            const float a = glm::two_pi<float>() * static_cast<float>(k) / static_cast<float>(sides);
            r.emplace_back(p.x * std::cos(a), p.y, p.x * std::sin(a));
        }
    }
    rings(rs, false, color);
}

void ModelBuilder::LatheLoop(std::span<const glm::vec2> loop, int sides, glm::vec4 color) {
    std::vector<Ring> rs;
    for (const glm::vec2& p : loop) {
        Ring& r = rs.emplace_back();
        for (int k = 0; k < sides; ++k) {
            const float a = glm::two_pi<float>() * static_cast<float>(k) / static_cast<float>(sides);
            r.emplace_back(p.x * std::cos(a), p.y, p.x * std::sin(a));
        }
    }
    rings(rs, true, color);
}

void ModelBuilder::Tube(std::span<const glm::vec3> path, std::span<const float> radii, int sides,
                        glm::vec4 color) {
    const size_t count = std::min(path.size(), radii.size());
    if (count < 2) return;
    // Frames carried along the path without twisting; n × t plays the part of
    // +Z to a lathe's +X and +Y, so the rings turn the way a lathe's do.
    std::vector<Ring> rs;
    glm::vec3 normal(0.0f);
    for (size_t i = 0; i < count; ++i) {
        const glm::vec3 ahead = path[std::min(i + 1, count - 1)];
        const glm::vec3 behind = path[i == 0 ? 0 : i - 1];
        const glm::vec3 t = glm::normalize(ahead - behind);
        if (i == 0) {
            const glm::vec3 any = std::abs(t.y) < 0.9f ? glm::vec3(0, 1, 0) : glm::vec3(1, 0, 0);
            normal = glm::normalize(glm::cross(any, t));
        } else {
            normal = glm::normalize(normal - glm::dot(normal, t) * t);
        }
        const glm::vec3 b = glm::cross(normal, t);
        Ring& r = rs.emplace_back();
        if (radii[i] <= 0.0f) {
            r.push_back(path[i]);
            continue;
        }
        for (int k = 0; k < sides; ++k) {
            const float a = glm::two_pi<float>() * static_cast<float>(k) / static_cast<float>(sides);
            r.push_back(path[i] + radii[i] * (std::cos(a) * normal + std::sin(a) * b));
        }
    }
    rings(rs, false, color);
}

void ModelBuilder::Cylinder(glm::vec3 from, glm::vec3 to, float radiusFrom, float radiusTo, int sides,
                            glm::vec4 color) {
    const std::array<glm::vec3, 2> path{from, to};
    const std::array<float, 2> radii{radiusFrom, radiusTo};
    Tube(path, radii, sides, color);
}

float ModelBuilder::noise() {
    noiseState_ ^= noiseState_ << 13;
    noiseState_ ^= noiseState_ >> 17;
    noiseState_ ^= noiseState_ << 5;
    return static_cast<float>(noiseState_ & 0xffffffu) / static_cast<float>(0xffffff);
}

void ModelBuilder::Blob(glm::vec3 centre, glm::vec3 radii, int subdivisions, float roughness,
                        glm::vec4 color) {
    const float g = (1.0f + std::sqrt(5.0f)) * 0.5f;
    std::vector<glm::vec3> points{{-1, g, 0},  {1, g, 0},  {-1, -g, 0}, {1, -g, 0}, {0, -1, g},  {0, 1, g},
                                  {0, -1, -g}, {0, 1, -g}, {g, 0, -1},  {g, 0, 1},  {-g, 0, -1}, {-g, 0, 1}};
    for (glm::vec3& p : points)
        p = glm::normalize(p);
    std::vector<glm::ivec3> faces{{0, 11, 5}, {0, 5, 1},  {0, 1, 7},   {0, 7, 10}, {0, 10, 11},
                                  {1, 5, 9},  {5, 11, 4}, {11, 10, 2}, {10, 7, 6}, {7, 1, 8},
                                  {3, 9, 4},  {3, 4, 2},  {3, 2, 6},   {3, 6, 8},  {3, 8, 9},
                                  {4, 9, 5},  {2, 4, 11}, {6, 2, 10},  {8, 6, 7},  {9, 8, 1}};
    // The sphere is convex about its centre: each face turns to face away from it.
    for (glm::ivec3& f : faces) {
        const glm::vec3 n = glm::cross(points[f.y] - points[f.x], points[f.z] - points[f.x]);
        if (glm::dot(n, points[f.x] + points[f.y] + points[f.z]) < 0.0f) std::swap(f.y, f.z);
    }
    for (int s = 0; s < subdivisions; ++s) {
        std::map<std::pair<int, int>, int> middles;
        const auto middle = [&](int a, int b) {
            const auto key = std::minmax(a, b);
            if (auto it = middles.find(key); it != middles.end()) return it->second;
            points.push_back(glm::normalize(points[a] + points[b]));
            const int id = static_cast<int>(points.size()) - 1;
            middles.emplace(key, id);
            return id;
        };
        std::vector<glm::ivec3> finer;
        for (const glm::ivec3& f : faces) {
            const int ab = middle(f.x, f.y), bc = middle(f.y, f.z), ca = middle(f.z, f.x);
            finer.insert(finer.end(), {{f.x, ab, ca}, {f.y, bc, ab}, {f.z, ca, bc}, {ab, bc, ca}});
        }
        faces = std::move(finer);
    }
    std::vector<int> ids;
    for (const glm::vec3& p : points) {
        const float bump = 1.0f + roughness * (noise() * 2.0f - 1.0f);
        ids.push_back(vertex(centre + p * radii * bump, color));
    }
    for (const glm::ivec3& f : faces)
        triangle(ids[f.x], ids[f.y], ids[f.z]);
}

void ModelBuilder::DropUnderGround(float radius) {
    const auto under = [&](int i) {
        const glm::vec3& v = vertices_[static_cast<size_t>(i)];
        return v.y < 0.0f && v.x * v.x + v.z * v.z <= radius * radius;
    };
    std::vector<int> kept;
    kept.reserve(triangles_.size());
    for (size_t t = 0; t + 2 < triangles_.size(); t += 3) {
        if (under(triangles_[t]) && under(triangles_[t + 1]) && under(triangles_[t + 2])) continue;
        kept.insert(kept.end(), {triangles_[t], triangles_[t + 1], triangles_[t + 2]});
    }
    triangles_ = std::move(kept);
}

std::shared_ptr<pf::Mesh> ModelBuilder::Build(std::string name) const {
    auto mesh = std::make_shared<pf::Mesh>();
    mesh->name = std::move(name);
    mesh->SetVertices(vertices_);
    mesh->SetColors(colors_);
    mesh->SetTriangles(triangles_);
    return mesh;
}
