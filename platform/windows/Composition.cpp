#include "windows/Composition.h"

#include <memory>
#include <vector>

#include "tessak/platform/wingdi.h"
#include "windows/Geometry.h"
#include "windows/WindowTable.h"

namespace tessak::platform {
namespace {

// One child to lay over its parent: where its window rectangle and client area lie in the
// composed picture, the area it may not leave, and its frame styles.
struct Layer {
    std::shared_ptr<Window> window;
    RECT outer;
    POINT clientOrigin;
    RECT clip;
    DWORD style;
    DWORD exStyle;
};

// With the table's lock held: the children of `parent` from the bottom of the z-order up, each
// followed by its own children, so that later layers lie over earlier ones.
void CollectLayers(WindowTable& table, const Window& parent, POINT origin, const RECT& clip,
                   std::vector<Layer>& layers) {
    for (auto it = parent.children.rbegin(); it != parent.children.rend(); ++it) {
        std::shared_ptr<Window> child = table.FindShared(*it);
        if (!child || !(child->style & WS_VISIBLE) || child->threadId != parent.threadId) continue;
        const RECT outer = Offset(child->rect, origin);
        const RECT insets = NonClientInsets(*child);
        const POINT clientOrigin{outer.left + insets.left, outer.top + insets.top};
        const RECT childClip = Intersection(outer, clip);
        if (IsEmpty(childClip)) continue;
        layers.push_back({child, outer, clientOrigin, childClip, child->style, child->exStyle});
        const RECT client = Offset(ClientRectOf(*child), clientOrigin);
        CollectLayers(table, *child, clientOrigin, Intersection(client, childClip), layers);
    }
}

void FillClipped(Surface& into, RECT area, const RECT& clip, COLORREF colour) {
    into.Fill(Intersection(area, clip), colour);
}

// A child's non-client area as the system paints it: the frame its styles give, then the
// sunken client edge inside it.
void DrawFrame(Surface& into, const Layer& layer) {
    RECT r = layer.outer;
    const RECT insets = NonClientInsets(layer.style, layer.exStyle, WindowKind::Ordinary);
    const int edge = (layer.exStyle & WS_EX_CLIENTEDGE) ? NONCLIENT_CLIENTEDGE_WIDTH : 0;
    const int frame = insets.left - edge;
    if (frame == NONCLIENT_BORDER_WIDTH) {
        DrawOutline(into, r, GetSysColor(COLOR_WINDOWFRAME), GetSysColor(COLOR_WINDOWFRAME),
                    layer.clip);
    } else if (frame > 0) {
        FillClipped(into, r, layer.clip, GetSysColor(COLOR_BTNFACE));
        DrawOutline(into, r, GetSysColor(COLOR_BTNHIGHLIGHT), GetSysColor(COLOR_WINDOWFRAME),
                    layer.clip);
    }
    r = Inset(r, frame);
    if (edge == 0) return;
    DrawOutline(into, r, GetSysColor(COLOR_BTNSHADOW), GetSysColor(COLOR_BTNHIGHLIGHT), layer.clip);
    DrawOutline(into, Inset(r, 1), GetSysColor(COLOR_WINDOWFRAME), GetSysColor(COLOR_BTNFACE),
                layer.clip);
}

void CopyClient(Surface& into, const Layer& layer) {
    const Surface& from = layer.window->OwnSurface();
    const RECT area = Intersection(Offset(from.Bounds(), layer.clientOrigin),
                                   Intersection(layer.clip, into.Bounds()));
    for (LONG y = area.top; y < area.bottom; ++y) {
        const COLORREF* row = from.Row(y - layer.clientOrigin.y);
        for (LONG x = area.left; x < area.right; ++x)
            into.SetPixel(x, y, row[x - layer.clientOrigin.x]);
    }
}

} // namespace

std::optional<Surface> ComposedImage(HWND handle) {
    std::shared_ptr<Window> window;
    std::vector<Layer> layers;
    {
        WindowTable& table = Windows();
        std::lock_guard lock(table.Mutex());
        window = table.FindShared(handle);
        if (!window) return std::nullopt;
        CollectLayers(table, *window, POINT{0, 0}, window->OwnSurface().Bounds(), layers);
    }
    // The surfaces are the owning thread's, which is the calling one; the layers hold them.
    Surface image = window->OwnSurface();
    for (const Layer& layer : layers) {
        DrawFrame(image, layer);
        CopyClient(image, layer);
    }
    return image;
}

bool HasVisibleChildren(HWND handle) {
    WindowTable& table = Windows();
    std::lock_guard lock(table.Mutex());
    const Window* window = table.Find(handle);
    if (!window) return false;
    for (HWND child : window->children)
        if (const Window* found = table.Find(child); found && (found->style & WS_VISIBLE))
            return true;
    return false;
}

std::optional<TopLevelPlace> PlaceInTopLevel(HWND handle) {
    WindowTable& table = Windows();
    std::lock_guard lock(table.Mutex());
    Window* window = table.Find(handle);
    if (!window) return std::nullopt;
    POINT origin = ClientOriginOnScreen(table, *window);
    Window* top = window;
    while (top->IsChild()) {
        Window* parent = table.Find(top->parent);
        if (!parent) return std::nullopt;
        top = parent;
    }
    const POINT topOrigin = ClientOriginOnScreen(table, *top);
    return TopLevelPlace{top->handle, POINT{origin.x - topOrigin.x, origin.y - topOrigin.y}};
}

} // namespace tessak::platform
