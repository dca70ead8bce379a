/*
 * Writes the running scene and the settings store as JSON text. sceneJson walks the node tree
 * depth first into one flat array, where each node names its parent by id and a parent stands
 * before its descendants. settingsJson writes each entry with its type, so a reader can tell an
 * int from a double of the same value. Text goes through jsonQuote, which repairs invalid UTF-8
 * before escaping.
 */
#include "hosts/common/scene_json.h"

#include <cmath>
#include <sstream>

#include "engine/core/director.h"
#include "engine/core/scene.h"
#include "engine/io/json_string.h"
#include "engine/io/utf8.h"
#include "engine/storage/settings_store.h"
#include "engine/core/sprite.h"

namespace hosts {

using namespace engine;

std::string jsonQuote(const std::string& text) {
    return jsonQuoted(toValidUtf8(text));
}

namespace {

std::string num(double v) {
    if (std::fabs(v) < 5e-5) v = 0;  // no "-0"
    std::ostringstream o;
    o.precision(10);
    o << std::round(v * 10000) / 10000;
    return o.str();
}

// The caller's flag `first` is shared through the whole recursion, so commas fall only between
// objects at any depth.
void dumpNode(const Node* n, const Node* parent, bool stencil, std::ostringstream& out,
              bool& first) {
    if (!first) out << ", ";
    first = false;
    Affine world = n->nodeToWorldTransform();
    // A stencil is placed through the clipping node that holds it, which is passed as `parent`,
    // rather than through its own parent link.
    if (stencil && parent) world = parent->nodeToWorldTransform() * n->nodeToParentTransform();
    Vec2 pos = parent ? (stencil ? parent->convertToWorldSpace(n->getPosition())
                                 : n->getParent()->convertToWorldSpace(n->getPosition()))
                      : n->getPosition();
    Size cs = n->getContentSize();
    Rect box = world.applyToRect({0, 0, cs.width, cs.height});
    // x and y give the node's position in world coordinates, while the box is its content
    // rectangle after the world transform. The cast makes opacity print as a number even if its
    // type is a byte.
    out << "{\"type\": " << jsonQuote(n->typeName())
        << ", \"file\": " << jsonQuote(n->describeFile())
        << ", \"text\": " << jsonQuote(n->describeText()) << ", \"x\": " << num(pos.x)
        << ", \"y\": " << num(pos.y) << ", \"box\": [" << num(box.minX()) << ", " << num(box.minY())
        << ", " << num(box.maxX()) << ", " << num(box.maxY())
        << "], \"sx\": " << num(n->getScaleX()) << ", \"sy\": " << num(n->getScaleY())
        << ", \"rot\": " << num(n->getRotation())
        << ", \"opacity\": " << static_cast<int>(n->getOpacity())
        << ", \"visible\": " << (n->isVisible() ? "true" : "false")
        << ", \"shown\": " << (n->isShown() ? "true" : "false") << ", \"tag\": " << n->getTag()
        << ", \"z\": " << n->getLocalZOrder() << ", \"id\": " << n->id()
        << ", \"parent\": " << (parent ? std::to_string(parent->id()) : "null");
    if (stencil) out << ", \"stencil\": true";
    out << "}";
    // The stencil is written after its clipping node and before the children, marked so that
    // readers can tell it from them.
    if (auto* clip = dynamic_cast<const ClippingNode*>(n); clip && clip->getStencil())
        dumpNode(clip->getStencil(), n, true, out, first);
    for (const Node* c : n->sortedChildren()) dumpNode(c, n, false, out, first);
}

}  // namespace

std::string sceneJson() {
    std::ostringstream out;
    Director& d = Director::shared();
    Scene* scene = d.getRunningScene();
    out << "{\"scene\": " << jsonQuote(scene ? scene->screenName() : "") << ", \"stack\": [";
    auto stack = d.sceneStack();
    for (std::size_t i = 0; i < stack.size(); ++i)
        out << (i ? ", " : "") << jsonQuote(stack[i]->screenName());
    out << "], \"nodes\": [";
    bool first = true;
    // With no running scene the name is empty and the node list stays [], still valid JSON.
    if (scene) dumpNode(scene, nullptr, false, out, first);
    out << "]}";
    return out.str();
}

std::string settingsJson() {
    std::ostringstream out;
    out << "{";
    bool first = true;
    for (const auto& [k, v] : SettingsStore::shared().entries()) {
        out << (first ? "" : ", ") << jsonQuote(k)
            << ": {\"type\": " << jsonQuote(settingTypeName(v)) << ", \"value\": ";
        first = false;
        if (auto* b = std::get_if<bool>(&v)) {
            out << (*b ? "true" : "false");
        } else if (auto* i = std::get_if<int>(&v)) {
            out << *i;
        } else if (auto* dv = std::get_if<double>(&v)) {
            // JSON has no NaN or infinity, yet an intact store file can hold them (the line
            // double "K" nan): those print as the file spells them, as text.
            if (std::isfinite(*dv)) {
                // Seventeen significant digits are enough to read back the same double. The
                // separate stream keeps that precision from carrying over to `out`.
                std::ostringstream o;
                o.precision(17);
                o << *dv;
                out << o.str();
            } else {
                out << jsonQuote(std::isnan(*dv) ? "nan" : *dv > 0 ? "inf" : "-inf");
            }
        } else {
            // Only a string is expected here; std::get would throw if the variant held a further
            // type.
            out << jsonQuote(std::get<std::string>(v));
        }
        out << "}";
    }
    out << "}";
    return out.str();
}

}  // namespace hosts
