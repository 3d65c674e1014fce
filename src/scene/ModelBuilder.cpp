#include "scene/ModelBuilder.h"

#include "platform/render/Mesh.h"

#include <glm/gtc/constants.hpp>
#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <map>
#include <span>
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

void ModelBuilder::beginShape() {
    shapes_.push_back(surface_.size());
}

void ModelBuilder::triangle(int a, int b, int c) {
    if (glm::determinant(stack_.back()) < 0.0f) std::swap(b, c);
    triangles_.insert(triangles_.end(), {a, b, c});
    surface_.insert(surface_.end(), {a, b, c});
    shapeOf_.push_back(static_cast<uint32_t>(shapes_.size() - 1));
}

// Ring points run the way a lathe turns them, (cos θ, sin θ) in (x, z) about
// +Y, and the rings follow each other along +Y; every quad and cap below is
// wound for that, and the other shapes lay their rings out the same way.
void ModelBuilder::rings(const std::vector<Ring>& rs, bool loop, glm::vec4 color) {
    beginShape();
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
    beginShape();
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
    keepTriangles([&](size_t t) {
        return !(under(triangles_[3 * t]) && under(triangles_[3 * t + 1]) && under(triangles_[3 * t + 2]));
    });
}

template <typename Keep> void ModelBuilder::keepTriangles(const Keep& keep) {
    std::vector<int> kept;
    std::vector<uint32_t> keptShapes;
    kept.reserve(triangles_.size());
    keptShapes.reserve(shapeOf_.size());
    for (size_t t = 0; t < shapeOf_.size(); ++t) {
        if (!keep(t)) continue;
        kept.insert(kept.end(), {triangles_[3 * t], triangles_[3 * t + 1], triangles_[3 * t + 2]});
        keptShapes.push_back(shapeOf_[t]);
    }
    triangles_ = std::move(kept);
    shapeOf_ = std::move(keptShapes);
}

namespace {

using dvec3 = glm::dvec3;

// How many times the closed surface winds around p: about 1 inside, 0
// outside, a half on the surface itself (each triangle's solid angle, after
// Van Oosterom and Strackee).
double windingNumber(const dvec3& p, std::span<const dvec3> surface) {
    double sum = 0.0;
    for (size_t i = 0; i + 2 < surface.size(); i += 3) {
        const dvec3 a = surface[i] - p, b = surface[i + 1] - p, c = surface[i + 2] - p;
        const double la = glm::length(a), lb = glm::length(b), lc = glm::length(c);
        const double turn = glm::dot(a, glm::cross(b, c));
        const double across = la * lb * lc + glm::dot(a, b) * lc + glm::dot(a, c) * lb + glm::dot(b, c) * la;
        sum += 2.0 * std::atan2(turn, across);
    }
    return std::abs(sum) / (4.0 * glm::pi<double>());
}

// Whether the segment p–q meets the triangle, counting a near miss (a
// corner on its edge, an end on its face) as meeting.
bool meets(const dvec3& p, const dvec3& q, const dvec3& a, const dvec3& b, const dvec3& c) {
    constexpr double kSlack = 1e-4;
    const dvec3 d = q - p, e1 = b - a, e2 = c - a;
    const dvec3 h = glm::cross(d, e2);
    const double det = glm::dot(e1, h);
    if (std::abs(det) < 1e-14) return false; // parallel: an end on the face is caught by the winding
    const double f = 1.0 / det;
    const dvec3 s = p - a;
    const double u = f * glm::dot(s, h);
    const dvec3 k = glm::cross(s, e1);
    const double v = f * glm::dot(d, k);
    const double t = f * glm::dot(e2, k);
    return u >= -kSlack && v >= -kSlack && u + v <= 1.0 + kSlack && t >= -kSlack && t <= 1.0 + kSlack;
}

// The closest point to p on the triangle (after Ericson, Real-Time Collision Detection, 5.1.5).
dvec3 closestOnTriangle(const dvec3& p, const dvec3& a, const dvec3& b, const dvec3& c) {
    const dvec3 ab = b - a, ac = c - a, ap = p - a;
    const double d1 = glm::dot(ab, ap), d2 = glm::dot(ac, ap);
    if (d1 <= 0.0 && d2 <= 0.0) return a;
    const dvec3 bp = p - b;
    const double d3 = glm::dot(ab, bp), d4 = glm::dot(ac, bp);
    if (d3 >= 0.0 && d4 <= d3) return b;
    const double vc = d1 * d4 - d3 * d2;
    if (vc <= 0.0 && d1 >= 0.0 && d3 <= 0.0) return a + ab * (d1 / (d1 - d3));
    const dvec3 cp = p - c;
    const double d5 = glm::dot(ab, cp), d6 = glm::dot(ac, cp);
    if (d6 >= 0.0 && d5 <= d6) return c;
    const double vb = d5 * d2 - d1 * d6;
    if (vb <= 0.0 && d2 >= 0.0 && d6 <= 0.0) return a + ac * (d2 / (d2 - d6));
    const double va = d3 * d6 - d5 * d4;
    if (va <= 0.0 && d4 - d3 >= 0.0 && d5 - d6 >= 0.0)
        return b + (c - b) * ((d4 - d3) / ((d4 - d3) + (d5 - d6)));
    const double denom = 1.0 / (va + vb + vc);
    return a + ab * (vb * denom) + ac * (vc * denom);
}

bool trianglesMeet(std::span<const dvec3, 3> x, std::span<const dvec3, 3> y) {
    for (int e = 0; e < 3; ++e) {
        if (meets(x[e], x[(e + 1) % 3], y[0], y[1], y[2])) return true;
        if (meets(y[e], y[(e + 1) % 3], x[0], x[1], x[2])) return true;
    }
    return false;
}

} // namespace

// A triangle is inside a closed shape when its corners are (the winding
// number well above a half) and it meets none of the shape's triangles: a
// connected piece that never crosses the surface stays on one side of it.
// One that lies a hair under the surface stays too: the depth buffer cannot
// tell the two apart, and some of its pixels may show.
void ModelBuilder::DropInside() {
    constexpr double kDepthMargin = 0.01; // model units: a hundredth of a figure's half height
    const size_t shapeCount = shapes_.size();
    std::vector<std::vector<dvec3>> surfaces(shapeCount);
    std::vector<std::pair<dvec3, dvec3>> boxes(shapeCount);
    for (size_t k = 0; k < shapeCount; ++k) {
        const size_t end = k + 1 < shapeCount ? shapes_[k + 1] : surface_.size();
        dvec3 lo(std::numeric_limits<double>::max()), hi(-std::numeric_limits<double>::max());
        for (size_t i = shapes_[k]; i < end; ++i) {
            const dvec3 v(vertices_[static_cast<size_t>(surface_[i])]);
            surfaces[k].push_back(v);
            lo = glm::min(lo, v);
            hi = glm::max(hi, v);
        }
        boxes[k] = {lo, hi};
    }
    keepTriangles([&](size_t t) {
        std::array<dvec3, 3> corners;
        for (size_t c = 0; c < 3; ++c)
            corners[c] = dvec3(vertices_[static_cast<size_t>(triangles_[3 * t + c])]);
        for (size_t k = 0; k < shapeCount; ++k) {
            // Its own shape, or one too small to close (a closed shape has at least four triangles).
            if (k == shapeOf_[t] || surfaces[k].size() < 12) continue;
            const dvec3& lo = boxes[k].first;
            const dvec3& hi = boxes[k].second;
            const bool boxed = std::all_of(corners.begin(), corners.end(), [&](const dvec3& v) {
                return glm::all(glm::greaterThan(v, lo)) && glm::all(glm::lessThan(v, hi));
            });
            if (!boxed) continue;
            const auto& surface = surfaces[k];
            if (!std::all_of(corners.begin(), corners.end(),
                             [&](const dvec3& v) { return windingNumber(v, surface) > 0.75; }))
                continue;
            bool near = false;
            for (size_t i = 0; i + 2 < surface.size() && !near; i += 3) {
                near = trianglesMeet(corners, std::span<const dvec3, 3>(&surface[i], 3));
                for (const dvec3& v : corners)
                    near = near || glm::distance(v, closestOnTriangle(v, surface[i], surface[i + 1],
                                                                      surface[i + 2])) < kDepthMargin;
            }
            if (!near) return false;
        }
        return true;
    });
}

std::shared_ptr<pf::Mesh> ModelBuilder::Build(std::string name) const {
    auto mesh = std::make_shared<pf::Mesh>();
    mesh->name = std::move(name);
    mesh->SetVertices(vertices_);
    mesh->SetColors(colors_);
    mesh->SetTriangles(triangles_);
    return mesh;
}
