/*
 * Compares two views field by field with exact equality, so even a tiny camera move counts as a
 * change, and a NaN scale never matches, not even itself.
 */
#include "platform/backend/sdl/output_view.h"

namespace engine::sdl {

bool OutputView::samePixels(const OutputView& o) const {
    const ViewMapping &a = mapping, &b = o.mapping;
    return outWidth == o.outWidth && outHeight == o.outHeight && kx == o.kx && ky == o.ky &&
           a.center.x == b.center.x && a.center.y == b.center.y && a.halfHeight == b.halfHeight &&
           a.aspect == b.aspect && a.viewport.x == b.viewport.x && a.viewport.y == b.viewport.y &&
           a.viewport.width == b.viewport.width && a.viewport.height == b.viewport.height;
}

}  // namespace engine::sdl
