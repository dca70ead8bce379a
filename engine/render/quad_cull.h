#pragma once
// Quads that cover nothing on screen: popups waiting at scale 0, nodes moved off the design
// area. Renderers leave them out, so they cost no vertices and split no batches.

#include "engine/core/render_queue.h"

namespace engine {

// The four vertices of a quad (bottom-left, bottom-right, top-left, top-right).
inline bool coversNothing(const Vertex* q, Size design) {
    float x0 = q[0].x, x1 = q[0].x, y0 = q[0].y, y1 = q[0].y;
    for (int k = 1; k < 4; ++k) {
        x0 = q[k].x < x0 ? q[k].x : x0;
        x1 = q[k].x > x1 ? q[k].x : x1;
        y0 = q[k].y < y0 ? q[k].y : y0;
        y1 = q[k].y > y1 ? q[k].y : y1;
    }
    float area = (q[1].x - q[0].x) * (q[2].y - q[0].y) - (q[1].y - q[0].y) * (q[2].x - q[0].x);
    return area == 0 || x1 < 0 || y1 < 0 || x0 > design.width || y0 > design.height;
}

}  // namespace engine
